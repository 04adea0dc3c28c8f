/*
 * Turns the keys of a print template into the text to print, for the Windows print and the
 * text-mode print, which know different keys and treat captions differently. Constant tables,
 * built on first use, map a variable's key to a rule and a PrintData member, and an item column's
 * key to an ItemColumn member. The tables hold member pointers and no values, so each lookup reads
 * the print data as it stands at that moment, and it has to be filled before. Variables go through
 * resolve, and in text mode also through fitted, which brings them to the field's width; item
 * columns are handed out directly or read by row.
 */
#include "TemplateVariables.h"

#include "shell/AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/UserSettings.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace tavrin::printing {

namespace {

using Member = QString PrintData::*;
using Column = ItemColumn PrintData::*;

// How a key turns into text. The Windows window puts the element's caption in front of most
// values; the text-mode window calls the same thing a prefix.
enum class Rule {
    // Needs a member in its Lookup, as does MemberAlone: resolve dereferences it without a check.
    CaptionAndMember,
    // The caption given by the caller is dropped.
    MemberAlone,
    CaptionAlone,
    // Puts the stored name in place of "<DEFAULT>" within the caption, so a caption without that
    // mark prints exactly as typed. CompanyAddress works the same way.
    CompanyName,
    CompanyAddress,
    Kgst,
    Cst,
    UserName,
    // Comes from the caller's context and not from the print data, since it belongs to the copy
    // being printed.
    CopyLabel,
    Inwords,
};

struct Lookup
{
    Rule rule = Rule::CaptionAlone;
    // Stays null for rules that take their value from elsewhere.
    Member member = nullptr;
};

using Table = QHash<QString, Lookup>;
using Named = std::pair<const char *, Member>;

// The key is the member's own spelling, so renaming a PrintData member listed this way also
// changes the key that templates have to use.
#define SAME(name)                                                                                                     \
    Named                                                                                                              \
    {                                                                                                                  \
#name, &PrintData::name                                                                                        \
    }

// Rows are added top to bottom and the first row naming a key decides, as the tables are read.
void add(Table &table, Rule rule, std::initializer_list<const char *> keys, Member member = nullptr)
{
    for (const char *key : keys) {
        // Inserting into a QHash replaces an existing entry, so the check is what lets the first
        // row win. Moving rows can change the result once two of them name the same key.
        const QString name = QString::fromLatin1(key);
        if (!table.contains(name))
            table.insert(name, Lookup{rule, member});
    }
}

void addFirst(Table &table, Rule rule, std::initializer_list<Named> keys)
{
    for (const Named &key : keys) {
        const QString name = QString::fromLatin1(key.first);
        if (!table.contains(name))
            table.insert(name, Lookup{rule, key.second});
    }
}

// Keys are matched exactly, including case and blanks, which is why several spellings of one key
// stand side by side. A key not listed here makes GetVariableString return the caption.
const Table &windowsTable()
{
    static const Table table = [] {
        Table t;
        constexpr Rule CM = Rule::CaptionAndMember;
        addFirst(t, CM,
                 {SAME(StudentName), SAME(StudentAddress), SAME(AdmissionNo), SAME(StudentPhone), SAME(Class),
                  SAME(Semester), SAME(FeesDate)});
        // The receipt keys read the same members as the InvDate, InvNo and InvTime keys further
        // down, so a document has one number, date and time whichever name its template uses.
        add(t, CM, {"RecDate"}, &PrintData::VchDate);
        add(t, CM, {"RecNo"}, &PrintData::VchNo);
        add(t, CM, {"RecTime"}, &PrintData::VchTime);
        addFirst(t, CM,
                 {SAME(ChequeNo), SAME(ChequeDate), SAME(ChequeCollectedDate), SAME(IssuingBank), SAME(ChequeStatus),
                  SAME(CollectedBank)});
        addFirst(t, CM,
                 {SAME(BillAmount), SAME(OutstandingAmt), SAME(Discount), SAME(ItemDiscount), SAME(OtherExpense),
                  SAME(GrossAmt), SAME(TotalAmount)});
        // Has a rule of its own because the words may have to be broken into lines; resolve reads
        // PrintData::Inwords directly for it.
        add(t, Rule::Inwords, {"Inwords"}, &PrintData::Inwords);
        addFirst(t, CM, {SAME(SalesMan)});
        add(t, CM, {"Narration", "HNarration"}, &PrintData::Narration);
        addFirst(t, CM, {SAME(Narration1), SAME(Narration2), SAME(Narration3)});
        // The keys with F in front are second names for the cheque members above and print the
        // same values.
        addFirst(t, CM,
                 {{"FChequeNo", &PrintData::ChequeNo},
                  {"FChequeDate", &PrintData::ChequeDate},
                  {"FIssuingBank", &PrintData::IssuingBank},
                  {"FChequeStatus", &PrintData::ChequeStatus},
                  {"FCollectedBank", &PrintData::CollectedBank},
                  {"FChequeCollectedDate", &PrintData::ChequeCollectedDate}});
        addFirst(t, CM, {SAME(EmailID)});
        add(t, Rule::Kgst, {"TIN No", "TinNo", "TINNo"});
        add(t, Rule::Cst, {"CST No", "CSTNo"});
        add(t, CM, {"UserNarration"}, &PrintData::Narration);
        addFirst(t, CM, {SAME(SubCurrency)});
        // These print without their caption, unlike most values of this table.
        addFirst(t, Rule::MemberAlone, {SAME(CheQ_Date), SAME(CheQ_Amount), SAME(CheQ_Inwords), SAME(CheQ_Party)});
        add(t, Rule::CompanyName, {"CompanyName"});
        add(t, Rule::CompanyAddress, {"CompanyAddress"});
        addFirst(t, CM, {SAME(Agent), SAME(CashDiscount), SAME(RefNo), SAME(CashPaid), SAME(CardPaid)});
        add(t, CM, {"PartyCode", "DrLedgerCode", "FDrLedgerCode"}, &PrintData::PartyCode);
        add(t, CM, {"PartyName", "DrLedger", "FDrLedger"}, &PrintData::PartyName);
        add(t, CM, {"PhoneNo", "DrLedgerPhone", "FDrLedgerPhone"}, &PrintData::PartyPhone);
        add(t, CM, {"TaxNo", "DrLedgerTaxNo", "FDrLedgerTaxNo"}, &PrintData::PartyTaxNo);
        add(t, CM, {"PartyAddress", "DrLedgerAddress", "FDrLedgerAddress"}, &PrintData::PartyAddress);
        addFirst(
            t, CM,
            {SAME(HCrLedgerTaxNo), SAME(HCrLedgerPhNo), SAME(HCrLedgerAddress), SAME(HCrLedgerCode), SAME(HCrLedger)});
        add(t, Rule::CopyLabel, {"PrintCopy"});
        add(t, Rule::CaptionAlone, {"InvoiceHeader"});
        addFirst(t, CM, {SAME(CashBill), SAME(CostCentre)});
        add(t, CM, {"InvDate", "VchDate"}, &PrintData::VchDate);
        add(t, CM, {"InvNo", "VchNo"}, &PrintData::VchNo);
        add(t, CM, {"InvTime", "VchTime"}, &PrintData::VchTime);
        add(t, CM, {"JobCardNo"}, &PrintData::RefNo);
        // The page drawing has already written "Page n of m" into the caption.
        add(t, Rule::CaptionAlone, {"PageNo"});
        add(t, CM, {"BillAmount2"}, &PrintData::BillAmount);
        add(t, CM, {"NetAmount"}, &PrintData::TotalAmount);
        add(t, Rule::UserName, {"User"});
        add(t, Rule::MemberAlone, {"QtyTotal", "RealisedDate"}, &PrintData::QtyTotal);
        addFirst(t, CM, {SAME(RoundOff)});
        return t;
    }();
    return table;
}

// Differs from the Windows table in rules as well as in keys, so a new key usually needs a
// decision for both. With the caption "To: " and the party "ABC Stores", PartyName gives "To: ABC
// Stores" there and "ABC Stores" here. InvoiceHeader reads a member here but is the bare caption
// there, and the tax number is PartyTaxNo here but TaxNo there.
const Table &textModeTable()
{
    static const Table table = [] {
        Table t;
        constexpr Rule PM = Rule::CaptionAndMember;
        constexpr Rule MA = Rule::MemberAlone;
        addFirst(t, PM,
                 {SAME(StudentName), SAME(StudentAddress), SAME(AdmissionNo), SAME(StudentPhone), SAME(Class),
                  SAME(Semester), SAME(FeesDate)});
        add(t, PM, {"RecDate"}, &PrintData::VchDate);
        add(t, PM, {"RecNo"}, &PrintData::VchNo);
        add(t, PM, {"RecTime"}, &PrintData::VchTime);
        addFirst(t, PM,
                 {SAME(ChequeNo), SAME(ChequeDate), SAME(ChequeCollectedDate), SAME(IssuingBank), SAME(ChequeStatus),
                  SAME(CollectedBank), SAME(CashPaid), SAME(CardPaid), SAME(EmailID), SAME(RegNo)});
        addFirst(t, MA, {SAME(CostCentre)});
        add(t, MA, {"UserNarration"}, &PrintData::Narration);
        addFirst(t, MA, {SAME(Agent), SAME(RefNo), SAME(InvoiceHeader), SAME(PartyCode)});
        addFirst(
            t, PM,
            {SAME(HCrLedgerTaxNo), SAME(HCrLedgerPhNo), SAME(HCrLedgerAddress), SAME(HCrLedgerCode), SAME(HCrLedger)});
        add(t, MA, {"PartyName", "DrLedger", "FDrLedger"}, &PrintData::PartyName);
        add(t, MA, {"DrLedgerCode", "FDrLedgerCode"}, &PrintData::PartyCode);
        add(t, MA, {"PartyAddress", "DrLedgerAddress", "FDrLedgerAddress"}, &PrintData::PartyAddress);
        add(t, MA, {"PartyAddress3", "DrLedgerAddress3", "FDrLedgerAddress3"}, &PrintData::PartyAddress3);
        add(t, MA, {"PartyAddress2", "DrLedgerAddress2", "FDrLedgerAddress2"}, &PrintData::PartyAddress2);
        add(t, MA, {"PartyAddress1", "DrLedgerAddress1", "FDrLedgerAddress1"}, &PrintData::PartyAddress1);
        add(t, MA, {"PartyTaxNo", "DrLedgerTaxNo", "FDrLedgerTaxNo"}, &PrintData::PartyTaxNo);
        add(t, MA, {"PartyPhone", "DrLedgerPhone", "FDrLedgerPhone"}, &PrintData::PartyPhone);
        add(t, Rule::Kgst, {"TIN No", "TinNo", "TINNo"});
        add(t, Rule::Cst, {"CST No", "CSTNo"});
        add(t, MA, {"CashBill", "MOP"}, &PrintData::CashBill);
        add(t, MA, {"InvDate", "VchDate"}, &PrintData::VchDate);
        add(t, MA, {"InvNo", "VchNo"}, &PrintData::VchNo);
        add(t, MA, {"InvTime", "VchTime"}, &PrintData::VchTime);
        add(t, Rule::CaptionAlone, {"PageNo"});
        addFirst(t, PM, {SAME(DeliveryNoteNo)});
        addFirst(t, MA, {SAME(DeliveryNote), SAME(OrderDetails)});
        add(t, MA, {"DespatchDetails", "Notes"}, &PrintData::DespatchDetails);
        add(t, MA, {"Termsofdelivery", "TermsofDelivery", "RealisedBank"}, &PrintData::Termsofdelivery);
        addFirst(t, MA, {SAME(BillAmount), SAME(DisPer), SAME(CashDiscount), SAME(Discount)});
        add(t, MA, {"ItemDiscount", "ItmDisc"}, &PrintData::ItemDiscount);
        addFirst(t, MA, {SAME(OtherExpense)});
        add(t, MA, {"GrAmt", "GrossAmount", "AssAmtTot"}, &PrintData::GrossAmt);
        addFirst(t, MA, {SAME(EDTot), SAME(EDCessTot), SAME(EDCessTot2)});
        add(t, MA, {"NAmt", "TxblT"}, &PrintData::NAmt);
        addFirst(t, MA, {SAME(Savings)});
        add(t, MA, {"TAmt", "TTa"}, &PrintData::TAmt);
        add(t, MA, {"CessOnTax", "CessAmt"}, &PrintData::CessOnTax);
        addFirst(t, MA, {SAME(ServiceTax), SAME(RoundOff), SAME(TotalAmount)});
        add(t, MA, {"TotAmt"}, &PrintData::TotalAmount);
        // Inwords is an ordinary value here: it is not broken into lines, and fitted cuts it to
        // the field's width.
        addFirst(t, MA, {SAME(TotAmtC), SAME(Inwords)});
        add(t, Rule::UserName, {"User"});
        addFirst(t, MA,
                 {SAME(SalesMan), SAME(OutstandingAmt), SAME(BalanceInfo), SAME(CashDesk), SAME(Accounts),
                  SAME(TaxSplit), SAME(MRPTotal), SAME(MRPValue)});
        add(t, MA, {"Narration", "HNarration"}, &PrintData::Narration);
        addFirst(t, MA, {SAME(Narration1), SAME(Narration2), SAME(Narration3)});
        add(t, MA, {"QtyTotal", "QtyTot", "RealisedDate"}, &PrintData::QtyTotal);
        return t;
    }();
    return table;
}

#undef SAME

// The company's name or address as its profile keeps them; the first row, should a company
// ever hold more than one.
QString companyValue(const char *column)
{
    const db::Recordset rs = shell::CompanyConnection().query(
        QStringLiteral("SELECT CompanyName, Address FROM tblCompanyMaster ORDER BY CompanyID"));
    // Without a company row the result is empty, so "<DEFAULT>" simply disappears from the
    // caption.
    if (rs.isEmpty())
        return {};
    const QVariant value = rs.value(0, QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toString();
}

QString companySetting(const char *key)
{
    // Read from the user settings at each use, so a changed number shows in the next print without
    // a restart.
    return sys::GetSetting(shell::globalSettings().SettingsAppName, QStringLiteral("Settings"),
                           QString::fromLatin1(key))
        .trimmed();
}

QString inLines(const QString &words)
{
    QString lines;
    // A break goes before every piece, the first included, so the words begin on the line below
    // the caption. Pieces are cut by character count, even within a word, and trimmed so that a
    // blank at the cut does not indent the next line. If the width were 40, 100 characters would
    // give pieces of 40, 40 and 20. Empty words add no break. The width has to stay above 0 or the
    // loop would not end.
    for (qsizetype from = 0; from < words.size(); from += InwordsLineWidth)
        lines += QString::fromUtf16(VariableLineBreak) + words.mid(from, InwordsLineWidth).trimmed();
    return lines;
}

// Caption (or prefix) and the rule's value.
QString resolve(const Lookup &lookup, const QString &caption, const WindowsVariableContext &context)
{
    const PrintData &data = printData();
    // Each rule returns from its own case, so a new rule needs a case here; without one the value
    // falls through to the bare caption at the end.
    switch (lookup.rule) {
    case Rule::CaptionAndMember: return caption + data.*lookup.member;
    case Rule::MemberAlone: return data.*lookup.member;
    case Rule::CaptionAlone: return caption;
    // The company query runs for each use of the key, even when the caption has no "<DEFAULT>" to
    // replace.
    case Rule::CompanyName: return QString(caption).replace(QStringLiteral("<DEFAULT>"), companyValue("CompanyName"));
    case Rule::CompanyAddress: return QString(caption).replace(QStringLiteral("<DEFAULT>"), companyValue("Address"));
    case Rule::Kgst: return caption + companySetting("KGST");
    case Rule::Cst: return caption + companySetting("CST");
    case Rule::UserName: return caption + shell::globalSettings().UserName;
    case Rule::CopyLabel: return caption + context.copyLabel;
    case Rule::Inwords: return caption + (context.variableItems ? inLines(data.Inwords) : data.Inwords);
    }
    return caption;
}

QString spaces(qsizetype count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

// Half of the free width, a half going to the even neighbour.
qsizetype centreMargin(qsizetype free)
{
    // A free width of 6 gives 3, 5 gives 2 (half of it, 2, is even already) and 7 gives 4 (3 is
    // odd and goes up).
    qsizetype half = free / 2;
    if (free % 2 != 0 && half % 2 != 0)
        ++half;
    return half;
}

// Brings a value to availableLength characters: shorter ones are padded by the alignment, longer
// ones cut at the end. Any alignment other than left or right centres.
QString fitted(const QString &value, int &availableLength, int alignment)
{
    // A text with its own line breaks is neither padded nor cut. Its full size, break characters
    // included, is handed back through availableLength, which is the only case that changes the
    // caller's variable.
    if (value.contains(QLatin1Char('\r'))) {
        availableLength = int(value.size());
        return value;
    }
    if (value.size() < availableLength) {
        const qsizetype free = availableLength - value.size();
        if (alignment == TextAlignLeft)
            return value + spaces(free);
        if (alignment == TextAlignRight)
            return spaces(free) + value;
        // The same margin stands on both sides, so an odd free width cannot come out exactly: 3
        // characters in a field of 10 leave 7 free, get 4 blanks on each side and make 11.
        const QString margin = spaces(centreMargin(free));
        return margin + value + margin;
    }
    // A negative length has to be raised to 0, because left() returns the whole text for a
    // negative count.
    return value.left(qMax(availableLength, 0));
}

using ColumnTable = QHash<QString, Column>;

void addColumns(ColumnTable &table, std::initializer_list<std::pair<const char *, Column>> keys)
{
    // Here a later row replaces an earlier one with the same key, the opposite of the variable
    // tables.
    for (const auto &key : keys)
        table.insert(QString::fromLatin1(key.first), key.second);
}

// As with the variables, the member's name is the template's key, so renaming the member renames
// the key.
#define SAMECOL(name)                                                                                                  \
    std::pair<const char *, Column>                                                                                    \
    {                                                                                                                  \
#name, &PrintData::name                                                                                        \
    }

// The columns both item routines know.
void addSharedColumns(ColumnTable &t)
{
    addColumns(t,
               {SAMECOL(SlNo), SAMECOL(DocumentName), SAMECOL(DocumentID), SAMECOL(Remarks), SAMECOL(FeesHead),
                SAMECOL(Period), SAMECOL(DueDate), SAMECOL(Fine), SAMECOL(FinePaid), SAMECOL(FeeDiscount),
                SAMECOL(ActAmount), SAMECOL(Amount), SAMECOL(Fees), SAMECOL(Installment)});
    // Several keys share one column, so a row can carry only one of their values: ItemName,
    // CrLedger and ServiceName print the same text, and CrLedgerPhNo prints what UNIT holds.
    addColumns(t,
               {{"ItemName", &PrintData::ItemName},
                {"CrLedger", &PrintData::ItemName},
                {"ServiceName", &PrintData::ItemName},
                {"ItemCode", &PrintData::ItemCode},
                {"CrLedgerCode", &PrintData::ItemCode},
                {"Service", &PrintData::ItemCode},
                {"Description", &PrintData::Description},
                {"CrLedgerAddress", &PrintData::Description},
                {"UNIT", &PrintData::UNIT},
                {"CrLedgerPhNo", &PrintData::UNIT}});
}

const ColumnTable &windowsColumns()
{
    static const ColumnTable table = [] {
        ColumnTable t;
        addSharedColumns(t);
        // Added on top of the shared columns. Keys that differ from the member's name are written
        // out as pairs, such as "Regional Language", whose blank no member name could have.
        addColumns(t,
                   {SAMECOL(Concession),
                    SAMECOL(FeesPayable),
                    SAMECOL(ScheduleNo),
                    SAMECOL(MNF),
                    SAMECOL(BatchCode),
                    SAMECOL(Expiry),
                    {"EXPIRY", &PrintData::Expiry},
                    SAMECOL(SerialNumber),
                    SAMECOL(MRP),
                    SAMECOL(SRate),
                    SAMECOL(QTYinBaseUnit),
                    SAMECOL(QTYinAlterUnit),
                    SAMECOL(QTYinAlterUnit2),
                    SAMECOL(TaxPer),
                    SAMECOL(Rate),
                    {"Payment", &PrintData::Description},
                    SAMECOL(Qty),
                    SAMECOL(Weight),
                    SAMECOL(iCF1),
                    SAMECOL(iCF2),
                    SAMECOL(iCF3),
                    SAMECOL(iCF4),
                    SAMECOL(FreeQty),
                    SAMECOL(GrossVal),
                    SAMECOL(DiscAmt),
                    SAMECOL(ItemDisPer),
                    SAMECOL(ItemDiscAmt),
                    SAMECOL(AssValue),
                    SAMECOL(ExciseDuty),
                    SAMECOL(CessOnED),
                    SAMECOL(CessOnED2),
                    SAMECOL(NetVal),
                    SAMECOL(TaxAmt),
                    SAMECOL(Total),
                    SAMECOL(RateINC),
                    SAMECOL(CessPer),
                    SAMECOL(CessAmt),
                    SAMECOL(ISaving),
                    SAMECOL(TotalC),
                    SAMECOL(iServiceAmt),
                    {"Regional Language", &PrintData::RegionalLanguage}});
        return t;
    }();
    return table;
}

// Holds the shared columns alone, so a key such as "Qty" or "Rate", known to the Windows table,
// finds no column here and textModeItemText returns an empty text for it.
const ColumnTable &textModeColumns()
{
    static const ColumnTable table = [] {
        ColumnTable t;
        addSharedColumns(t);
        return t;
    }();
    return table;
}

#undef SAMECOL

const ItemColumn *columnOf(const ColumnTable &table, const PrintData &data, const QString &key)
{
    const auto found = table.constFind(key);
    // Points into the caller's print data and copies nothing, so the pointer is good only as long
    // as that data lives. Null means an unknown key.
    return found == table.constEnd() ? nullptr : &(data.*found.value());
}

} // namespace

// The key is looked up as given, angle brackets included, so the caller passes "InvNo" and not
// "<InvNo>". An unknown key returns the caption unchanged.
QString GetVariableString(const QString &key, const QString &caption, const WindowsVariableContext &context)
{
    const Table &table = windowsTable();
    const auto found = table.constFind(key);
    return found == table.constEnd() ? caption : resolve(found.value(), caption, context);
}

QString GetTextModeVariableString(const QString &key, const QString &prefix, int &availableLength, int alignment)
{
    QString bare = key;
    // Removes every angle bracket, so "<InvNo>" and "InvNo" find the same row. With the number
    // "A12", a length of 6 and right alignment the result is three blanks and "A12", whatever the
    // prefix.
    bare.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    const Table &table = textModeTable();
    const auto found = table.constFind(bare);
    // Registry values and the user's name come without a prefix in text mode.
    QString value;
    // An unknown key prints its prefix, which is still padded or cut to the field. The empty
    // contexts passed below have no effect, since no row of the text-mode table uses the copy
    // label or the broken-up words.
    if (found == table.constEnd())
        value = prefix;
    else if (found->rule == Rule::Kgst || found->rule == Rule::Cst || found->rule == Rule::UserName)
        value = resolve(found.value(), QString(), {});
    else
        value = resolve(found.value(), prefix, {});
    return fitted(value, availableLength, alignment);
}

// For callers that need the column itself or hold their own print data; a null result has to be
// checked before use.
const ItemColumn *windowsItemColumn(const PrintData &data, const QString &key)
{
    return columnOf(windowsColumns(), data, key);
}

const ItemColumn *textModeItemColumn(const PrintData &data, const QString &key)
{
    return columnOf(textModeColumns(), data, key);
}

QString windowsItemText(const QString &key, int row)
{
    // Reads the current print data. An unknown key gives an empty text, unlike a variable, which
    // falls back to its caption, and the row is passed on to the column as given.
    const ItemColumn *column = windowsItemColumn(printData(), key);
    return column ? column->at(row) : QString();
}

QString textModeItemText(const QString &key, int row)
{
    const ItemColumn *column = textModeItemColumn(printData(), key);
    return column ? column->at(row) : QString();
}

} // namespace tavrin::printing

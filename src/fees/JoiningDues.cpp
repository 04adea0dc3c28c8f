/*
 * Works out what a student still owes and lays the result out as grid rows.
 * FillPendingFeesFromJoinings sets up a Reckoning, whose run reads the dues, then the standing
 * receipts, and lets one method per kind of due set payments against charges. The receipts must be
 * read after the opening and extra-fees dues, because those decide which receipt lines stay out of
 * the month and period sums. The kinds add their rows to one shared result in a fixed order, and
 * run then numbers and totals them. FillJoiningDuesGrid copies a finished result into a grid.
 */
#include "JoiningDues.h"

#include "PendingDues.h"

#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "students/DueMonth.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/RowReader.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "shell/helpers/FieldValues.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <QVariant>

#include <algorithm>
#include <optional>
#include <tuple>

namespace tavrin::fees::mdlFees {

namespace {

constexpr qint64 BusHead = 1;
// Monthly dues of the first twenty heads (the bus and the heads kept for it) come only from the
// bus joinings.
constexpr qint64 LastReservedHead = 20;
// Stands for a missing end in both a structure joining's closing date and a bus joining's last
// day, next to a null date.
const QDate NoClosingDate(1900, 1, 1);

// What the student's standing receipts paid against one key: a document's head, a head's due
// month or a head's period.
struct Paid
{
    // A line with Amount 900, Discount 100, pFine 50 and FeesPayable 1000 gives amount 1000, fine
    // 50, fineLeft 1000 - 100 + 50 - 900 = 50 and bus 950. The kinds other than the bus subtract
    // amount less fine, which comes to the same 950.
    double amount = 0;   // Amount + Discount
    double fine = 0;     // pFine
    double fineLeft = 0; // FeesPayable - Discount + pFine - Amount: the fine the counter left unpaid
    double bus = 0;      // Amount + Discount - pFine
};

// A fee document as receipts name it: its voucher type and id, and the head paid.
struct DocumentHead
{
    qint64 vchTypeId = 0;
    qint64 vchId = 0;
    qint64 feesId = 0;
    bool operator==(const DocumentHead &) const = default;
};

// QHash and QSet find this by argument-dependent lookup. It must combine no field that operator==
// leaves out, or equal keys could hash apart and a payment would not be found.
size_t qHash(const DocumentHead &key, size_t seed = 0)
{
    return qHashMulti(seed, key.vchTypeId, key.vchId, key.feesId);
}

// Key of the month and period sums: text is a due month such as "june/2021" in byMonth and a
// period such as "yearly" in byPeriod.
struct HeadText
{
    qint64 feesId = 0;
    QString text; // lower case: the database compares these texts without regard to case
    bool operator==(const HeadText &) const = default;
};

size_t qHash(const HeadText &key, size_t seed = 0)
{
    return qHashMulti(seed, key.feesId, key.text);
}

// The same standing receipt lines summed under three keys. byDocument takes them all, while
// byMonth and byPeriod leave out those that settle an opening or extra-fees document, so the
// totals of the three can differ. Each kind of due looks in just one of them, and a key that no
// receipt names reads as a Paid of zeros.
struct Receipts
{
    QHash<DocumentHead, Paid> byDocument;
    QHash<HeadText, Paid> byMonth;
    QHash<HeadText, Paid> byPeriod;
};

// The fee head's columns every kind shows.
struct Head
{
    qint64 feesId = 0;
    QString name;
    // Null when the head has no ledger; write tells that apart from a ledger id of 0.
    QVariant ledgerId;
    qint64 ccId = 0;
    bool showInPrint = false;
    qint64 sortOrder = 0;
    QString collectionPeriod;
    bool fineChargeable = false;
};

// An opening or extra-fees voucher's lines of one head.
struct DocumentDue
{
    qint64 vchId = 0;
    qint64 vchTypeId = 0;
    qint64 classId = 0;
    QDate vchDate;
    double amount = 0;
    Head head;
};

// One line of a joined structure.
struct StructureDue
{
    qint64 vchId = 0;
    qint64 vchTypeId = 0;
    qint64 fsId = 0;
    qint64 classId = 0;
    QDate vchDate;
    QDate fjDate;
    // Only its month counts in monthly: a joining from 15 June owes June in full.
    QDate fromDate;
    QDate closingDate;
    double concessionPer = 0;
    double concessionAmt = 0;
    qint64 concessionId = 0;
    QString period;
    QDate month; // invalid for a line whose month no calendar knows
    double amount = 0;
    // False when the left join found no tblFeesStructure row. Such a line is skipped by monthly
    // but still charged by firstTime and yearly.
    bool hasStructure = false;
    // Day of the due month from which the late fine runs. A day that the month does not have means
    // no fine.
    int fineDay = 0;
    double fine = 0;
    Head head;
};

// Holds one monthly fee and a span of dates; bus turns it into a due for each month it steps
// through.
struct BusJoining
{
    qint64 vchId = 0;
    qint64 classId = 0;
    QDate vchDate;
    double fees = 0;
    QDate fromDate;
    QDate toDate;
    int fineDay = 0;
    double fine = 0;
    double concessionPer = 0;
    double concessionAmt = 0;
    qint64 concessionId = 0;
    qint64 ccId = 0;
    qint64 sortOrder = 0;
};

// Trims the stored text and ignores case, so " yearly" counts as Yearly.
bool isPeriod(const QString &period, const char *name)
{
    return period.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// monthly and bus put this text in lower case to look up byMonth, so it must keep the same form as
// the text that paidMonth builds.
QString dueMonthText(const QDate &month)
{
    return students::DueMonth::of(month).text();
}

QString lower(const QString &text)
{
    return text.trimmed().toLower();
}

// A receipt line pays the month its due-month text names, in whichever form it names it
// ("Jun/2021" pays June as "June/2021" does); a text that names none is matched as it stands.
QString paidMonth(const QString &dueText)
{
    const students::DueMonth month = students::DueMonth::parse(dueText);
    return month.isValid() ? lower(month.text()) : lower(dueText);
}

// first is the position where HeadColumns begins in the caller's SELECT: 5 for document dues, 18
// for structure lines and 0 for the bus head. A column added before it in a query must move that
// number too.
Head readHead(const db::RowReader &row, int first)
{
    Head head;
    head.feesId = row.integer(first);
    head.name = row.text(first + 1);
    head.ledgerId = row.isNull(first + 2) ? QVariant() : QVariant(row.integer(first + 2));
    head.ccId = row.integer(first + 3);
    head.showInPrint = row.integer(first + 4) != 0;
    head.sortOrder = row.integer(first + 5);
    head.collectionPeriod = row.text(first + 6);
    head.fineChargeable = row.integer(first + 7) != 0;
    return head;
}

// readHead takes these eight columns by position, so their order must change in both places
// together. A query that uses them has to call tblFees f.
const QString HeadColumns = QStringLiteral(
    "f.FeesID, f.FeesName, f.LedgerID, f.CCID, f.ShowInPrint, f.SortOrder, f.CollectionPeriod, f.FineChargeable");

// An opening or extra-fees voucher's lines of one head make one due: its receipts name the
// voucher and the head, not the line.
QList<DocumentDue> readDocumentDues(db::Connection &company, const QString &table, qint64 studentId,
                                    const QDate &cutOff, int decimals)
{
    // An invalid cutOff drops the date condition. The second parameter is added under the same
    // test as the second placeholder, so their counts agree.
    const bool dated = cutOff.isValid();
    QVariantList params{studentId};
    if (dated)
        params << cutOff;
    // table is one of two fixed names.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT d.VchID, d.VchtypeID, d.ClassID, d.VchDate, d.Amount, %1 FROM %2 d"
                       " INNER JOIN tblFees f ON f.FeesID = d.FeesID"
                       " INNER JOIN tblStudent s ON s.StudentID = d.StudentID"
                       " WHERE d.StudentID = ?%3 ORDER BY f.SortOrder, f.FeesName, d.VchID")
            .arg(HeadColumns, table, dated ? QStringLiteral(" AND d.VchDate <= ?") : QString()),
        params);
    QList<DocumentDue> dues;
    QHash<DocumentHead, qsizetype> at;
    while (row.next()) {
        const Head head = readHead(row, 5);
        // The key takes the voucher type first, while the query selects the voucher id first,
        // hence columns 1 and then 0.
        const DocumentHead key{row.integer(1), row.integer(0), head.feesId};
        const double amount = shell::roundAmount(row.number(4), decimals);
        const auto found = at.constFind(key);
        // The map holds positions in dues and not pointers, since appending may move the items.
        // Two lines of 300 and 200 for one voucher and head become a single due of 500, which
        // keeps the place, date and class of the first line.
        if (found != at.cend()) {
            DocumentDue &due = dues[*found];
            due.amount = shell::roundAmount(due.amount + amount, decimals);
            continue;
        }
        at.insert(key, dues.size());
        dues.append({.vchId = key.vchId,
                     .vchTypeId = key.vchTypeId,
                     .classId = row.integer(2),
                     .vchDate = row.date(3),
                     .amount = amount,
                     .head = head});
    }
    return dues;
}

// Gives one item per structure line of a joined head, so a head with twelve monthly lines yields
// twelve items that repeat the joining's dates and concession. Neither the period nor the cut-off
// is tested here: firstTime, yearly and monthly each pick their own lines out of the same list.
QList<StructureDue> readStructureDues(db::Connection &company, qint64 studentId, int decimals)
{
    db::RowReader row = company.reader(
        QStringLiteral("SELECT j.VchID, j.VchtypeID, j.FSID, j.ClassID, j.VchDate, j.FJDate, j.FromDate, j.ClosingDate,"
                       " j.ConcessionPer, j.ConcessionAmt, j.ConcessionID, d.Period, d.Month, d.Year, d.Amount,"
                       " s.FSID, s.FineDate, s.Fine, %1"
                       " FROM tblFeesJoining j"
                       " INNER JOIN tblFeesStructureDetails d ON d.FSID = j.FSID AND d.FeesID = j.FeesID"
                       " INNER JOIN tblFees f ON f.FeesID = j.FeesID"
                       " LEFT JOIN tblFeesStructure s ON s.FSID = j.FSID"
                       " WHERE j.StudentID = ? ORDER BY f.SortOrder, f.FeesName, j.VchID")
            .arg(HeadColumns),
        {studentId});
    QList<StructureDue> dues;
    while (row.next()) {
        StructureDue due;
        due.vchId = row.integer(0);
        due.vchTypeId = row.integer(1);
        due.fsId = row.integer(2);
        due.classId = row.integer(3);
        due.vchDate = row.date(4);
        due.fjDate = row.date(5);
        due.fromDate = row.date(6);
        due.closingDate = row.date(7);
        due.concessionPer = row.number(8);
        due.concessionAmt = shell::roundAmount(row.number(9), decimals);
        due.concessionId = row.integer(10);
        due.period = row.text(11).trimmed();
        // Brings the stored month and year to the first day of that month, so that monthly can
        // compare and sort due months as dates.
        due.month =
            students::DueMonth::parse(students::DueMonth::structureText(row.text(12), row.integer(13))).firstDay();
        due.amount = shell::roundAmount(row.number(14), decimals);
        // Column 15 is the structure's own FSID. The join matches on it, so it is null only when
        // no structure row was found.
        due.hasStructure = !row.isNull(15);
        due.fineDay = int(row.integer(16));
        due.fine = shell::roundAmount(row.number(17), decimals);
        due.head = readHead(row, 18);
        dues.append(due);
    }
    return dues;
}

// The order by start date matters, because bus carries an excess from one joining into the next.
// Joinings that begin after the cut-off are left out here and so do not count as found in run
// either.
QList<BusJoining> readBusJoinings(db::Connection &company, qint64 studentId, const QDate &cutOff, int decimals)
{
    db::RowReader row = company.reader(
        QStringLiteral("SELECT b.VchID, b.ClassID, b.VchDate, b.Fees, b.FromDate, b.ToDate, b.FineDate, b.Fine,"
                       " b.ConcessionPer, b.ConcessionAmt, b.ConcessionID, f.CCID, f.SortOrder"
                       " FROM tblBusJoining b INNER JOIN tblFees f ON f.FeesID = b.FeesID"
                       " INNER JOIN tblStudent s ON s.StudentID = b.StudentID"
                       " WHERE b.FeesID = ? AND b.StudentID = ? AND b.FromDate <= ? ORDER BY b.FromDate, b.VchID"),
        {BusHead, studentId, cutOff});
    QList<BusJoining> joinings;
    while (row.next()) {
        BusJoining joining{.vchId = row.integer(0),
                           .classId = row.integer(1),
                           .vchDate = row.date(2),
                           .fees = shell::roundAmount(row.number(3), decimals),
                           .fromDate = row.date(4),
                           .toDate = row.date(5),
                           .fineDay = int(row.integer(6)),
                           .fine = shell::roundAmount(row.number(7), decimals),
                           .concessionPer = row.number(8),
                           .concessionAmt = shell::roundAmount(row.number(9), decimals),
                           .concessionId = row.integer(10),
                           .ccId = row.integer(11),
                           .sortOrder = row.integer(12)};
        // A joining of no fee charges nothing, and is not one of the student's joinings here.
        if (!shell::isZeroAmount(joining.fees, decimals))
            joinings.append(joining);
    }
    return joinings;
}

// Gives nothing when tblFees has no row for the bus; bus then leaves the name and period blank and
// charges no fine.
std::optional<Head> readBusHead(db::Connection &company)
{
    db::RowReader row = company.reader(QStringLiteral("SELECT %1 FROM tblFees f WHERE f.FeesID = ?").arg(HeadColumns),
                                       {BusHead});
    if (!row.next())
        return std::nullopt;
    return readHead(row, 0);
}

// The student's standing receipts, read once. A line that settles one of the given opening or
// extra-fees documents is that document's payment only: receipts write the head's collection
// period and the due month on it too, and it must not pay a joining's due of the same head and
// month a second time.
Receipts readReceipts(db::Connection &company, qint64 studentId, const QSet<DocumentHead> &ownDocuments, int decimals)
{
    // COALESCE lets a receipt whose Cancelled is null count as standing.
    db::RowReader row = company.reader(
        QStringLiteral("SELECT d.FeesID, d.FJVchtypeID, d.FeesJID, d.Period, d.DueDate, d.Amount, d.Discount,"
                       " d.pFine, d.FeesPayable FROM tblFeesReceiptDetails d"
                       " INNER JOIN tblFeesReceipt r ON r.VchID = d.VchID"
                       " WHERE r.StudentID = ? AND COALESCE(r.Cancelled, 0) = ?"),
        {studentId, 0});
    Receipts receipts;
    // Adds one receipt line to one key's sums, rounding after each addition so that binary
    // fractions do not build up over many receipts.
    const auto add = [decimals](Paid &paid, double amount, double discount, double fine, double payable) {
        paid.amount = shell::roundAmount(paid.amount + amount + discount, decimals);
        paid.fine = shell::roundAmount(paid.fine + fine, decimals);
        paid.fineLeft = shell::roundAmount(paid.fineLeft + payable - discount + fine - amount, decimals);
        paid.bus = shell::roundAmount(paid.bus + amount + discount - fine, decimals);
    };
    while (row.next()) {
        const qint64 feesId = row.integer(0);
        const DocumentHead document{row.integer(1), row.integer(2), feesId};
        const QString period = row.text(3);
        const double amount = shell::roundAmount(row.number(5), decimals);
        const double discount = shell::roundAmount(row.number(6), decimals);
        const double fine = shell::roundAmount(row.number(7), decimals);
        const double payable = shell::roundAmount(row.number(8), decimals);
        // Comes before the test below, because openings and extraFees find their payments here and
        // nowhere else.
        add(receipts.byDocument[document], amount, discount, fine, payable);
        // A line marked Opening is kept out of the month and period sums even when it names none
        // of the given documents.
        if (ownDocuments.contains(document) || isPeriod(period, "Opening"))
            continue;
        add(receipts.byMonth[{feesId, paidMonth(row.text(4))}], amount, discount, fine, payable);
        add(receipts.byPeriod[{feesId, lower(period)}], amount, discount, fine, payable);
    }
    return receipts;
}

// The late fine of a due month at the fine date: each month begun since the fine day of the due
// month, the due month itself included.
double lateFine(int fineDay, const QDate &dueMonth, double finePerMonth, const QDate &fineDate, int decimals)
{
    // With fine day 10, due month June 2021 and 50 a month, a fine date of 9 June gives 0 and 20
    // June gives 50. For 5 August the count is 1 + 2 = 3, less one because the 5th comes before
    // the 10th, so 100; on 10 August it is 150.
    const QDate due(dueMonth.year(), dueMonth.month(), fineDay);
    // A fine day such as 0, or 31 in June, makes an invalid date and ends here with no fine. So
    // does a missing fine date.
    if (!due.isValid() || !fineDate.isValid() || due > fineDate)
        return 0;
    if (due.year() == fineDate.year() && due.month() == fineDate.month())
        return finePerMonth;
    int months = 1 + (fineDate.year() - due.year()) * 12 + fineDate.month() - due.month();
    if (fineDate.day() < due.day())
        --months;
    return shell::roundAmount(months * finePerMonth, decimals);
}

// A fixed concession wins over a percentage. On 1000, a fixed 150 beside 10 per cent gives 150;
// without the fixed amount the result is 100.
double concessionOn(double amount, double concessionAmt, double concessionPer, int decimals)
{
    if (!shell::isZeroAmount(concessionAmt, decimals))
        return concessionAmt;
    if (!shell::isZeroAmount(concessionPer, decimals))
        return shell::roundAmount(amount * concessionPer / 100, decimals);
    return 0;
}

// A kind's running balance: an overpaid due lists nothing and its excess goes to the next due of
// the same kind, whatever its head; the excess left at the end of the kind is lost.
class Balance
{
public:
    explicit Balance(int decimals) : m_decimals(decimals) {}
    // A due of 500 paid with 700 leaves -200. The next due of 500 brings the value to 300, and
    // that is what its row lists.
    void add(double pending) { m_value = shell::roundAmount(m_value + pending, m_decimals); }
    double value() const { return m_value; }
    bool negative() const { return shell::compareAmount(m_value, 0, m_decimals) < 0; }
    bool positive() const { return shell::compareAmount(m_value, 0, m_decimals) > 0; }
    bool zero() const { return shell::isZeroAmount(m_value, m_decimals); }
    // Called once a row has been written, or the amount just listed would be added to the next due
    // as well.
    void reset() { m_value = 0; }

private:
    int m_decimals;
    double m_value = 0;
};

// Good for one run: m_result is appended to and not cleared, so a second run on the same object
// would repeat the rows and add to the totals.
class Reckoning
{
public:
    Reckoning(qint64 studentId, const QDate &cutOff, const QDate &fineDate, int decimals)
        : m_studentId(studentId)
        , m_cutOff(cutOff)
        , m_fineDate(fineDate)
        , m_decimals(decimals)
        , m_mask(vouchertypes::companyAmountMask())
    {}

    JoiningDues run(db::Connection &company);

private:
    // One row as a kind of due describes it, before write turns it into cells. Texts that a kind
    // does not set stay empty, as the fine, concession and gross do for an opening.
    struct Row
    {
        qint64 feesId = 0;
        bool showInPrint = false;
        QVariant ledgerId;
        // bus sets this to false, so that a missing ledger shows as 0 and does not raise
        // headWithoutLedger.
        bool ledgerFromQuery = true;
        QString name, period, dueMonth;
        QString fine, concession, gross, withFine;
        double fineValue = 0;
        double balance = 0;
        qint64 col13 = 0, col14 = 0, ccId = 0;
        QString col16, col17;
        qint64 sortOrder = 0;
        QDate col19;
        QString col20;
    };

    QString amount(double value) const { return shell::formatWithMask(value, m_mask); }
    double round(double value) const { return shell::roundAmount(value, m_decimals); }
    bool zero(double value) const { return shell::isZeroAmount(value, m_decimals); }
    void write(const Row &row);
    Row headRow(const Head &head) const;

    void openings(const QList<DocumentDue> &dues);
    void firstTime(const QList<StructureDue> &lines);
    void yearly(const QList<StructureDue> &lines);
    void extraFees(const QList<DocumentDue> &dues);
    void monthly(const QList<StructureDue> &lines);
    void bus(const QList<BusJoining> &joinings, const std::optional<Head> &head);

    qint64 m_studentId;
    QDate m_cutOff;
    QDate m_fineDate;
    int m_decimals;
    QString m_mask;
    // Filled by run before the first kind is called; the kinds only look things up in it, so no
    // payment is used up between them.
    Receipts m_receipts;
    JoiningDues m_result;
};

// Fills in what comes from the fee head alone and leaves the period, amounts and ids to the
// caller. bus does without it, since its cost centre and sort order columns are read with the
// joining.
Reckoning::Row Reckoning::headRow(const Head &head) const
{
    Row row;
    row.feesId = head.feesId;
    row.name = head.name;
    row.showInPrint = head.showInPrint;
    row.ledgerId = head.ledgerId;
    row.ccId = head.ccId;
    row.sortOrder = head.sortOrder;
    return row;
}

// Adds one due to the result. A balance of 450 with a fine of 50 gives a total of 500 in cell 9,
// next to 450 in cell 10. Cell 0 is left for run, which numbers the rows once they are all there,
// and cell 5 is not set.
void Reckoning::write(const Row &row)
{
    JoiningDue due;
    due.feesId = row.feesId;
    due.amountDue = row.balance;
    due.total = round(row.balance + row.fineValue);
    due.showInPrint = row.showInPrint;
    auto &cells = due.cells;
    cells[1] = row.name;
    cells[2] = row.period;
    cells[3] = row.dueMonth;
    cells[4] = row.fine;
    cells[6] = row.concession;
    cells[7] = row.gross;
    cells[8] = row.withFine;
    cells[9] = amount(due.total);
    cells[10] = amount(row.balance);
    cells[11] = row.showInPrint ? QStringLiteral("1") : QStringLiteral("0");
    if (row.ledgerId.isNull()) {
        cells[12] = row.ledgerFromQuery ? QString() : QStringLiteral("0");
        if (row.ledgerFromQuery)
            m_result.headWithoutLedger = true;
    } else {
        cells[12] = QString::number(row.ledgerId.toLongLong());
    }
    cells[13] = QString::number(row.col13);
    cells[14] = QString::number(row.col14);
    cells[15] = QString::number(row.ccId);
    cells[16] = row.col16;
    cells[17] = row.col17;
    cells[18] = QString::number(row.sortOrder);
    cells[19] = shell::DateText(row.col19);
    cells[20] = row.col20;
    m_result.rows.append(due);
}

// Payments are matched by voucher and head, so one opening helps another only through an excess in
// the balance. The fine within a payment does not reduce the due: an opening of 1000 with 450
// paid, 50 of it fine, leaves 1000 - (450 - 50) = 600.
void Reckoning::openings(const QList<DocumentDue> &dues)
{
    Balance balance(m_decimals);
    for (const DocumentDue &due : dues) {
        const Paid paid = m_receipts.byDocument.value({due.vchTypeId, due.vchId, due.head.feesId});
        balance.add(due.amount - (paid.amount - paid.fine));
        // The negative value is kept on purpose of the carry: a reset here would lose the excess
        // before the next due could use it.
        if (balance.negative())
            continue;
        // A balance of zero is passed over only if this due has payments of its own. A due without
        // them is still listed, at 0.
        if (!zero(paid.amount) && balance.zero())
            continue;
        Row row = headRow(due.head);
        row.period = QStringLiteral("Opening");
        row.balance = balance.value();
        // No structure stands behind an opening, so the voucher's id fills both id columns;
        // structure rows put the FSID in the first and the joining in the second.
        row.col13 = row.col14 = due.vchId;
        row.col16 = row.col17 = QStringLiteral("0");
        row.col19 = shell::globalSettings().FinYearStart;
        row.col20 = QStringLiteral("0");
        write(row);
        balance.reset();
    }
}

void Reckoning::firstTime(const QList<StructureDue> &lines)
{
    // A joining's first-time lines of one head are one due, paid by the receipts that name the
    // joining: a second joining's admission fee is not paid by the first's.
    struct Due
    {
        // Points into lines, which must not change while dues is in use. It is the first line of
        // the group, and the row takes its dates, ids and concession from there.
        const StructureDue *line;
        double amount;
    };
    QList<Due> dues;
    QHash<DocumentHead, qsizetype> at;
    for (const StructureDue &line : lines) {
        if (!isPeriod(line.period, "FirstTime"))
            continue;
        const DocumentHead key{line.vchTypeId, line.vchId, line.head.feesId};
        const auto found = at.constFind(key);
        if (found != at.cend()) {
            dues[*found].amount = round(dues[*found].amount + line.amount);
            continue;
        }
        at.insert(key, dues.size());
        dues.append({&line, line.amount});
    }
    Balance balance(m_decimals);
    for (const Due &due : dues) {
        const StructureDue &line = *due.line;
        const Paid paid = m_receipts.byDocument.value({line.vchTypeId, line.vchId, line.head.feesId});
        // Worked out on the merged amount, so a fixed concession comes off once per due and not
        // once per line: lines of 600 and 400 with a fixed 100 leave 900.
        const double concession = concessionOn(due.amount, line.concessionAmt, line.concessionPer, m_decimals);
        balance.add(due.amount - concession - (paid.amount - paid.fine));
        if (balance.negative())
            continue;
        if (!zero(paid.amount) && balance.zero())
            continue;
        Row row = headRow(line.head);
        row.period = line.period;
        row.concession = amount(concession);
        row.gross = amount(due.amount);
        row.balance = balance.value();
        row.withFine = amount(row.balance);
        row.col13 = line.fsId;
        row.col14 = line.vchId;
        row.col16 = QString::number(line.concessionPer);
        row.col17 = QString::number(line.concessionId);
        row.col19 = line.vchDate;
        row.col20 = QString::number(line.classId);
        write(row);
        balance.reset();
    }
}

// Receipts of a yearly head are known by head and period, not by line. Take two lines of 1000
// without concession and 1500 paid: the first has 1000 - 1500 = -500 pending, lists nothing and
// leaves 500 unallocated; the second then lists 1000 - 500 = 500.
void Reckoning::yearly(const QList<StructureDue> &lines)
{
    // What the head's yearly receipts paid is shared out over its lines in order.
    Balance balance(m_decimals);
    qint64 lastHead = -1;
    double unallocated = 0;
    double finePaid = 0;
    for (const StructureDue &line : lines) {
        if (!isPeriod(line.period, "Yearly"))
            continue;
        // A new head starts with its own payments, and what the last head had left is dropped.
        // This relies on the lines of a head standing together, for which the query sorts by sort
        // order and name.
        if (line.head.feesId != lastHead) {
            lastHead = line.head.feesId;
            // The key is written in lower case because readReceipts stores its periods that way.
            const Paid paid = m_receipts.byPeriod.value({line.head.feesId, QStringLiteral("yearly")});
            unallocated = paid.amount;
            finePaid = paid.fine;
        }
        const double concession = concessionOn(line.amount, line.concessionAmt, line.concessionPer, m_decimals);
        const double pending = round(line.amount - concession - (unallocated - finePaid));
        if (!zero(unallocated))
            unallocated = round(unallocated - line.amount);
        // An overpaid line adds nothing to the balance. Its excess stays in unallocated and so
        // reaches only later lines of the same head, unlike the other kinds, where it passes to
        // the next due of any head.
        if (shell::compareAmount(pending, 0, m_decimals) > 0)
            balance.add(pending);
        if (shell::compareAmount(unallocated, 0, m_decimals) >= 0 && balance.zero())
            continue;
        Row row = headRow(line.head);
        row.period = line.period;
        row.concession = amount(concession);
        row.gross = amount(line.amount);
        row.balance = balance.value();
        row.withFine = amount(row.balance);
        row.col13 = line.fsId;
        row.col14 = line.vchId;
        row.col16 = QStringLiteral("0");
        row.col19 = line.vchDate;
        row.col20 = QString::number(line.classId);
        write(row);
        // The fine paid has been taken out of the payments for the row just written; counting it
        // again would raise what the head's next line owes.
        finePaid = 0;
        balance.reset();
        // A shortfall just listed must not stay behind as a negative: with -500 left over, a next
        // line of 1000 would show 1500.
        unallocated = std::max(unallocated, 0.0);
    }
}

void Reckoning::extraFees(const QList<DocumentDue> &dues)
{
    // Starts anew and not from the openings' balance, so an overpaid opening does not lower an
    // extra fee.
    Balance balance(m_decimals);
    for (const DocumentDue &due : dues) {
        const Paid paid = m_receipts.byDocument.value({due.vchTypeId, due.vchId, due.head.feesId});
        balance.add(due.amount - (paid.amount - paid.fine));
        if (balance.negative())
            continue;
        if (!zero(paid.amount) && balance.zero())
            continue;
        // The voucher's own month serves as the due month in the row. It plays no part in finding
        // payments, which go by voucher and head as in openings.
        const QDate month(due.vchDate.year(), due.vchDate.month(), 1);
        Row row = headRow(due.head);
        row.period = QStringLiteral("ExtraFees");
        row.dueMonth = due.vchDate.isValid() ? dueMonthText(month) : QString();
        row.fineValue = round(0 - paid.fine);
        row.fine = amount(row.fineValue);
        row.gross = amount(0);
        row.balance = balance.value();
        row.withFine = amount(round(row.balance + row.fineValue));
        row.col13 = row.col14 = due.vchId;
        row.col19 = month;
        row.col20 = QString::number(due.classId);
        write(row);
        balance.reset();
    }
}

// Keeps the lines that fall due between the joining's first month and the cut-off, puts them in
// order of head and month, and sets the receipts for the same head and month against each. The
// filter is repeated in run, where it decides the message, so the two must change together.
void Reckoning::monthly(const QList<StructureDue> &all)
{
    QList<const StructureDue *> lines;
    for (const StructureDue &line : all) {
        if (!isPeriod(line.period, "Monthly") || line.head.feesId <= LastReservedHead || !line.hasStructure)
            continue;
        // The line's month is a first day, so a cut-off of 5 June already takes in the whole of
        // June.
        if (!line.month.isValid() || !line.fromDate.isValid() || line.month > m_cutOff)
            continue;
        // Compares with the first of the starting month; against 15 June itself, the due of 1 June
        // would be lost.
        if (line.month < QDate(line.fromDate.year(), line.fromDate.month(), 1))
            continue;
        lines.append(&line);
    }
    // The heads' order was read; within a head, the months in order.
    std::stable_sort(lines.begin(), lines.end(), [](const StructureDue *a, const StructureDue *b) {
        // Lines equal in all three keep the order of the query, which is by joining voucher,
        // because the sort is stable.
        return std::tie(a->head.sortOrder, a->head.name, a->month)
            < std::tie(b->head.sortOrder, b->head.name, b->month);
    });

    // Shared by all the monthly heads, so an excess on the last month of one head lowers the first
    // due of the next head.
    Balance balance(m_decimals);
    for (const StructureDue *line : lines) {
        const QString dueMonth = dueMonthText(line->month);
        const Paid paid = m_receipts.byMonth.value({line->head.feesId, dueMonth.toLower()});
        double fine = line->head.fineChargeable
            ? lateFine(line->fineDay, line->month, line->fine, m_fineDate, m_decimals)
            : 0;
        // Take a due of 1000 with a late fine of 50 and one receipt with Amount 600, pFine 50,
        // FeesPayable 550 and no discount. fineLeft is 550 + 50 - 600 = 0, so the fine here is 50,
        // and taking off the 50 paid further down leaves 0. The balance is 1000 - (600 - 50) =
        // 450.
        fine = round(fine + paid.fineLeft);
        const double concession = concessionOn(line->amount, line->concessionAmt, line->concessionPer, m_decimals);
        balance.add(line->amount - concession - (paid.amount - paid.fine));
        if (balance.negative())
            continue;
        if (balance.zero() && !zero(paid.amount))
            continue;
        // Stored without a closing date (null, or the first of January 1900), a joining is open.
        const bool open = !line->closingDate.isValid() || line->closingDate == NoClosingDate;
        // The test is on the first of the month: a joining closed on 1 June drops June, one closed
        // on 15 June still lists it. The reset keeps the dropped amount from reaching a later due.
        // An excess never gets this far, so it carries on even from a month past the closing date.
        if (!open && line->month >= line->closingDate) {
            balance.reset();
            continue;
        }
        Row row = headRow(line->head);
        row.period = line->head.collectionPeriod;
        row.dueMonth = dueMonth;
        row.fineValue = line->head.fineChargeable ? round(fine - paid.fine) : fine;
        row.fine = amount(row.fineValue);
        row.concession = amount(concession);
        row.gross = amount(line->amount);
        row.balance = balance.value();
        row.withFine = amount(round(row.balance + row.fineValue));
        row.col13 = line->fsId;
        row.col14 = line->vchId;
        row.col16 = QString::number(line->concessionPer);
        row.col17 = QString::number(line->concessionId);
        row.col19 = line->month;
        row.col20 = QString::number(line->classId);
        write(row);
        balance.reset();
    }
}

// Charges each joining its fee for every month stepped through and writes a row where something is
// left to pay. A fee of 800 with 1000 paid in June leaves -200, so an unpaid July lists 600.
void Reckoning::bus(const QList<BusJoining> &joinings, const std::optional<Head> &head)
{
    // One balance over all the bus joinings, carried from month to month.
    Balance balance(m_decimals);
    for (const BusJoining &joining : joinings) {
        // A joining stored without an end runs to the cut-off date.
        const bool ends = joining.toDate.isValid() && joining.toDate != NoClosingDate;
        // Steps from the starting day and tests that day, not its month: 15 June to 10 August
        // charges June and July, since 15 August is past the end. From 31 January addMonths goes
        // to the last day of February, so a short month is not skipped.
        for (QDate day = joining.fromDate; day.isValid() && day <= m_cutOff && (!ends || day <= joining.toDate);
             day = day.addMonths(1)) {
            const QDate month(day.year(), day.month(), 1);
            const QString dueMonth = dueMonthText(month);
            const Paid paid = m_receipts.byMonth.value({BusHead, dueMonth.toLower()});
            const double concession = concessionOn(joining.fees, joining.concessionAmt, joining.concessionPer,
                                                   m_decimals);
            // paid.bus already leaves out the fine, so a fine paid does not count towards the fee.
            balance.add(joining.fees - concession - paid.bus);
            // Stricter than the other kinds: a balance of zero lists nothing here, whether or not
            // the month has a payment. A negative one stays for the next month or joining.
            if (!balance.positive())
                continue;
            const double fine = head && head->fineChargeable
                ? lateFine(joining.fineDay, month, joining.fine, m_fineDate, m_decimals)
                : 0;
            Row row;
            row.feesId = BusHead;
            if (head) {
                row.name = head->name;
                row.period = head->collectionPeriod;
                row.showInPrint = head->showInPrint;
                row.ledgerId = head->ledgerId;
            }
            row.ledgerFromQuery = false;
            row.dueMonth = dueMonth;
            row.fineValue = fine;
            row.fine = amount(fine);
            row.concession = amount(concession);
            row.gross = amount(joining.fees);
            row.balance = balance.value();
            row.withFine = amount(row.balance);
            row.col13 = row.col14 = joining.vchId;
            row.ccId = joining.ccId;
            row.col16 = QString::number(joining.concessionPer);
            row.col17 = QString::number(joining.concessionId);
            row.sortOrder = joining.sortOrder;
            row.col19 = month;
            row.col20 = QString::number(joining.classId);
            write(row);
            balance.reset();
        }
    }
}

JoiningDues Reckoning::run(db::Connection &company)
{
    // The invalid date lifts the cut-off: an opening is owed whatever its voucher date.
    const QList<DocumentDue> openingDues = readDocumentDues(company, QStringLiteral("tblOpening"), m_studentId, QDate(),
                                                            m_decimals);
    const QList<DocumentDue> extraDues = readDocumentDues(company, QStringLiteral("tblExtraFees"), m_studentId,
                                                          m_cutOff, m_decimals);
    const QList<StructureDue> structureDues = readStructureDues(company, m_studentId, m_decimals);
    const QList<BusJoining> busJoinings = readBusJoinings(company, m_studentId, m_cutOff, m_decimals);

    // Joinings are not put in this set. Their receipt lines have to reach the month and period
    // sums, where yearly, monthly and bus look for them.
    QSet<DocumentHead> documents;
    for (const QList<DocumentDue> *kind : {&openingDues, &extraDues})
        for (const DocumentDue &due : *kind)
            documents.insert({due.vchTypeId, due.vchId, due.head.feesId});
    m_receipts = readReceipts(company, m_studentId, documents, m_decimals);

    // The order of these calls is the order of the rows in the grid, since write appends and
    // nothing sorts the rows afterwards.
    openings(openingDues);
    firstTime(structureDues);
    yearly(structureDues);
    extraFees(extraDues);
    monthly(structureDues);
    if (!busJoinings.isEmpty())
        bus(busJoinings, readBusHead(company));

    // Tells a student whose dues are all paid from one who has none. Extra fees and bus joinings
    // were already limited to the cut-off when read, but the structure lines were not, so the
    // conditions of monthly are tested again here.
    const bool found = !openingDues.isEmpty() || !extraDues.isEmpty() || !busJoinings.isEmpty()
        || std::any_of(structureDues.begin(), structureDues.end(), [this](const StructureDue &line) {
               if (isPeriod(line.period, "FirstTime") || isPeriod(line.period, "Yearly"))
                   return true;
               return isPeriod(line.period, "Monthly") && line.head.feesId > LastReservedHead && line.hasStructure
                   && line.month.isValid() && line.fromDate.isValid() && line.month <= m_cutOff
                   && line.month >= QDate(line.fromDate.year(), line.fromDate.month(), 1);
           });
    if (m_result.rows.isEmpty())
        m_result.message = QString::fromLatin1(found ? NoFeesPendingText : NoJoiningText);

    // Numbers start at 1 and can be given only now that all kinds have added their rows. With
    // totals of 500 and 300, of which only the first is shown in print, pendingTotal is 800 and
    // printableTotal 500.
    for (qsizetype i = 0; i < m_result.rows.size(); ++i) {
        JoiningDue &due = m_result.rows[i];
        due.cells[0] = QString::number(i + 1);
        m_result.pendingTotal = round(m_result.pendingTotal + due.total);
        if (due.showInPrint)
            m_result.printableTotal = round(m_result.printableTotal + due.total);
    }
    return m_result;
}

} // namespace

// An id below 1 returns just the message, without a query. The number of decimals is fetched once
// here, so that reading, comparing and summing in one run round alike.
JoiningDues FillPendingFeesFromJoinings(db::Connection &company, qint64 studentId, const QDate &cutOff,
                                        const QDate &fineDate)
{
    if (studentId < 1)
        return {.message = QString::fromLatin1(SelectStudentText)};
    return Reckoning(studentId, cutOff, fineDate, vouchertypes::amountDecimals()).run(company);
}

void FillJoiningDuesGrid(ui::FlexGrid &grid, const JoiningDues &dues)
{
    if (grid.cols() != JoiningDueColumns)
        grid.setCols(JoiningDueColumns);
    // The dues go in from row 1, so row 0 has to exist first.
    if (grid.rows() < 1)
        grid.setRows(1);
    // The rows are built apart from the grid and handed over in a single call.
    ui::GridRows rows(JoiningDueColumns);
    rows.reserve(int(dues.rows.size()) + 1);
    for (const JoiningDue &due : dues.rows) {
        const int row = rows.append();
        // Ties the row to its fee head, whose id has no cell of its own.
        rows.setRowData(row, due.feesId);
        for (int col = 0; col < JoiningDueColumns; ++col)
            rows.setText(row, col, due.cells[size_t(col)]);
    }
    // A blank row ends the list, even when there are no dues; the reserve above counts it.
    rows.append();
    grid.setRowsFrom(1, std::move(rows));
}

} // namespace tavrin::fees::mdlFees

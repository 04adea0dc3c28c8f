/*
 * Turns a parent kind's number into a branch, and the branch into the pages, option entries and
 * column rows of one layout. The lists behind it are constant and built on first use, so calls
 * share no changing state. Around them stand the conversions between an option and its line of
 * text, and the answers to keys typed into the settings list and the width grid. Database work
 * goes through the connection the caller passes in, and its errors leave these functions unless
 * the caller wraps the call in a catalogue step, which retries and then reports.
 */
#include "VoucherTypeCatalogue.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"

#include <QVariantMap>

#include <exception>

namespace tavrin::vouchertypes {

namespace {

// Wide enough that the key never shows in the list's visible width.
constexpr int EntryPadding = 120;

OptionEntry entry(const char *key, const char *caption)
{
    return {QString::fromLatin1(key), QString::fromLatin1(caption)};
}

const QList<OptionEntry> &accountsOptions()
{
    // Built on the first call and then returned by reference for the rest of the run. The keys
    // differ in letter case, and that case goes into the list text and comes back out unchanged.
    static const QList<OptionEntry> options{
        entry("BLNPRINTIMMEDIATELY", "Print Immediately After Save"),
        entry("BLNSHOWPREVIEW", "Show Preview Before Print"),
        entry("BLNREFNO", "Reference No"),
        entry("BLNCHEQUEDETAILS", "Cheque Details"),
        entry("BLNCHEQUEPRINTING", "ChequePrinting"),
        entry("BLNSHOWLEDGERBALANCES", "Show Ledger Balances"),
        entry("BLNDuplicateGridEntry", "Allow Duplicate Grid Entry"),
    };
    return options;
}

const QList<OptionEntry> &feeReceiptOptions()
{
    // BLNPARTYDETAILS reads "Show Student Details" here and "Party Details" in the general list,
    // so an option is identified by its key and not by its caption.
    static const QList<OptionEntry> options{
        entry("BLNPRINTIMMEDIATELY", "Print Immediately After Save"),
        entry("BLNSHOWPREVIEW", "Show Preview Before Print"),
        entry("BLNPARTYDETAILS", "Show Student Details"),
        entry("BLNSUBWINDOW", "Show Item Sub Window"),
        entry("BLNREJECTZEROVALUEVOUCHER", "Reject Zero Value Voucher"),
        entry("BLNREJECTZEROVALUEITEMENTRY", "Reject Zero Value Item Entry"),
        entry("BLNDisableDateEditing", "DisableChangingVoucherDate"),
    };
    return options;
}

const QList<OptionEntry> &generalOptions()
{
    static const QList<OptionEntry> options{
        entry("BLNPRINTIMMEDIATELY", "Print Immediately After Save"),
        entry("BLNSHOWPREVIEW", "Show Preview Before Print"),
        entry("BLNREFNO", "Reference No"),
        entry("BLNPARTYDETAILS", "Party Details"),
        entry("BLNSALESSTAFF", "Sales Staff"),
        entry("BLNEXTRACHARGE", "Extra Charge on Bill"),
        entry("BLNROUNDOFF", "Round off"),
        entry("BLNPACK", "Pack"),
        entry("BLNEDITBATCHDET", "Edit Batch details"),
        entry("BLNPIECESFORTEXTILES", "Pieces for Textiles"),
        entry("BLNFREE", "Free"),
        entry("BLNITEMDISCOUNTPERCENT", "Item Discount %"),
        entry("BLNITEMDISCOUNTAMOUNT", "Item Discount Amount"),
        entry("BLNREJECTZEROVALUEVOUCHER", "Reject Zero Value Voucher"),
    };
    return options;
}

// The item grid of a fee receipt, column by column, with the widths it starts with.
const QList<ColumnWidthRow> &feeReceiptColumns()
{
    static const QList<ColumnWidthRow> columns{
        {QStringLiteral("CItemCode"), 2000},       {QStringLiteral("CItemname"), 2000},
        {QStringLiteral("CustomField1"), 2000},    {QStringLiteral("CustomField2"), 2000},
        {QStringLiteral("Unit"), 1500},            {QStringLiteral("MRP"), 1000},
        {QStringLiteral("Qty"), 1000},             {QStringLiteral("Weight"), 1000},
        {QStringLiteral("Free"), 1000},            {QStringLiteral("Rate"), 1200},
        {QStringLiteral("CustomField3"), 2000},    {QStringLiteral("CustomField4"), 2000},
        {QStringLiteral("ItemDiscountPer"), 1000}, {QStringLiteral("ItemDiscount"), 1500},
        {QStringLiteral("Amount"), 1800},          {QStringLiteral("BillDisc"), 1800},
        {QStringLiteral("TaxPer"), 1000},          {QStringLiteral("TaxableAmt"), 2000},
        {QStringLiteral("Taxamount"), 2000},       {QStringLiteral("CessAmt"), 2000},
        {QStringLiteral("iCessPer"), 800},         {QStringLiteral("FreeTax"), 2000},
        {QStringLiteral("NetAmount"), 2000},
    };
    return columns;
}

} // namespace

CatalogueBranch CatalogueBranchOf(qint64 parentKind)
{
    // Both ends belong to the range: 7 and 10 are Accounts, while 11 falls through to General. A
    // number known nowhere, 0 included, is no error and also gets General.
    if (parentKind >= 7 && parentKind <= 10)
        return CatalogueBranch::Accounts;
    if (parentKind == 24)
        return CatalogueBranch::FeeReceipt;
    return CatalogueBranch::General;
}

QString SettingsEntryText(const OptionEntry &entry)
{
    // The key BLNFREE with the caption "Free" gives "Free", the blanks, then "_BLNFREE".
    // SettingsEntryKey splits at the same character, so the two must change together.
    return entry.caption + QString(EntryPadding, QLatin1Char(' ')) + QLatin1Char('_') + entry.key;
}

QString SettingsEntryKey(const QString &entryText)
{
    // The search takes the first mark, so a key may itself hold underscores and still comes back
    // whole. Text without a mark gives an empty key.
    const qsizetype mark = entryText.indexOf(QLatin1Char('_'));
    return mark < 0 ? QString() : entryText.mid(mark + 1);
}

QList<int> PagesShownByParentKind(qint64 parentKind)
{
    // An explicit set, not a range: 23, 24 and 26 are in it and 25 is not. For 7 to 10 and 24,
    // LoadCustomisationDet replaces these pages with its own, so there the answer holds only until
    // the catalogue runs.
    static const QList<qint64> withItemPages{7, 8, 9, 10, 23, 24, 26, 27, 30, 31, 38, 40};
    if (withItemPages.contains(parentKind))
        return {PageGeneral, PageItemClass, PageCustomFields, PageDefaultValues, PageAccounts, PageColumnWidth};
    return {PageGeneral, PageAccountGroups};
}

KindLayout LoadCustomisationDet(qint64 parentKind)
{
    KindLayout layout;
    layout.branch = CatalogueBranchOf(parentKind);
    // The accounts and general cases leave columnWidths empty, which tells the window to keep the
    // grid rows it has.
    switch (layout.branch) {
    case CatalogueBranch::Accounts:
        layout.pages = {PageGeneral, PageAccountGroups};
        layout.options = accountsOptions();
        break;
    case CatalogueBranch::FeeReceipt:
        layout.pages = {PageGeneral, PageDefaultValues};
        layout.options = feeReceiptOptions();
        layout.defaultSelectors = true;
        layout.columnWidths = feeReceiptColumns();
        break;
    case CatalogueBranch::General:
        // Pages 1 to 5 are hidden before the branch; the column-width page stays as the
        // parent list's click left it.
        layout.pages = {PageGeneral};
        // Kind 23 ends with pages 0 and 6, kind 11 with page 0 alone. Appending keeps the index
        // order because the column-width page has the highest index.
        if (PagesShownByParentKind(parentKind).contains(PageColumnWidth))
            layout.pages.append(PageColumnWidth);
        layout.options = generalOptions();
        break;
    }
    return layout;
}

const QStringList &ItemClasses()
{
    // The position is the item data, so an entry inserted anywhere but at the end would shift the
    // number of every class after it.
    static const QStringList classes{
        QStringLiteral("STOCK ITEM"),     QStringLiteral("STOCK ITEM - II"),
        QStringLiteral("STOCK ITEM - III"), QStringLiteral("STOCK ITEM - IV"),
        QStringLiteral("NON-STOCK ITEM"), QStringLiteral("SERVICE -I"),
        QStringLiteral("SERVICE -II"),    QStringLiteral("SERVICE -III"),
        QStringLiteral("SERVICE -IV"),    QStringLiteral("RETURNABLE PACKING MATERIAL"),
    };
    return classes;
}

std::optional<QList<PrintSchemeChoice>> PrintSchemeChoices(db::Connection &company, qint64 vchTypeId)
{
    // No list differs from a short one: a saved type without any scheme still gets a list, holding
    // just the last-entered choice.
    if (vchTypeId == 0)
        return std::nullopt;
    // DISTINCT covers both columns, so one name stored under two BlnDoS values comes back as two
    // rows.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT BlnDoS, SchemeName FROM tblPrintScheme WHERE VchTypeID = ? ORDER BY SchemeName"),
        {vchTypeId});
    QList<PrintSchemeChoice> choices;
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QVariant name = rows.value(row, QStringLiteral("SchemeName"));
        // A list box skips a record without text, as every filled list does.
        if (name.isNull())
            continue;
        // Any value other than 0 is folded to 1, which keeps -1 free for the last-entered choice
        // added below.
        choices.append({name.toString(), rows.value(row, QStringLiteral("BlnDoS")).toInt() != 0 ? 1 : 0});
    }
    choices.append({QString::fromLatin1(LastEnteredScheme), -1});
    return choices;
}

bool RunCatalogueStep(const std::function<void()> &step)
{
    // A second try gets past a passing fault (a lock let go, a busy server); a third would
    // only keep the window waiting on the same error.
    constexpr int Tries = 2;
    // A failed step is run again from its beginning, so it must bear repeating: one that appended
    // rows before it threw would append them twice unless it clears them first. Attempt 1 fails
    // and loops at once; attempt 2 fails, shows the error and returns false. Only exceptions
    // derived from std::exception are handled, and others pass to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return true;
        } catch (const std::exception &error) {
            if (attempt < Tries)
                continue;
            shell::ShowUserError(error);
            return false;
        }
    }
}

bool RunCatalogueSteps(const QList<std::function<void()>> &steps)
{
    bool all = true;
    // The call stands left of && on purpose: with the operands swapped, the first failure would
    // short-circuit and every later step would be skipped.
    for (const auto &step : steps)
        all = RunCatalogueStep(step) && all;
    return all;
}

int SettingsEnterPage(int currentPage, const QList<int> &shownPages)
{
    int selected = currentPage;
    // From page 0 with pages 0 and 4 shown, the walk selects 0, then 4, and returns 4. Pages
    // before the current one are not looked at, and when none from there on is shown the current
    // page is returned. The order of shownPages does not matter.
    for (int page = currentPage; page < VoucherTypePageCount; ++page) {
        if (shownPages.contains(page))
            selected = page;
    }
    return selected;
}

std::optional<QString> ColumnWidthTyped(const QString &cellText, QChar typed)
{
    if (typed == QLatin1Char('\b')) {
        if (cellText.isEmpty())
            return std::nullopt;
        // "1200" becomes "120", and "5" becomes an empty text, which is still a new value for the
        // cell, unlike the empty optional that leaves it alone.
        return cellText.left(cellText.size() - 1);
    }
    // Compared with the ASCII range because QChar::isDigit would also accept the decimal digits of
    // other scripts.
    if (typed >= QLatin1Char('0') && typed <= QLatin1Char('9'))
        return cellText + typed;
    return std::nullopt;
}

bool RestoreColumnWidths(db::Connection &company, qint64 vchTypeId)
{
    // The restore writes at once, outside any save, so it asks for the same right a save does.
    if (!shell::CheckRight(shell::RightUpdate, QStringLiteral("VoucherType")))
        return false;
    if (ui::MsgBox(QString::fromLatin1(RestoreColumnWidthsQuestion), ui::MsgYesNo + ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return false;
    // Reached only after the right and the Yes, and limited to the row of this voucher type. If
    // the update throws, true is not returned, so the caller does not take the widths as cleared.
    db::updateRow(company, QStringLiteral("tblVchType"), {{QStringLiteral("ColwidthStr"), QString()}},
                  db::Where().eq(QStringLiteral("VchTypeID"), vchTypeId));
    return true;
}

const QList<QPair<QString, qint64>> &DefaultPostingLedgers()
{
    // Ledger ids repeat, 23 under three selectors and 14 under two, so an entry can be looked up
    // by its selector name but not by its ledger.
    static const QList<QPair<QString, qint64>> ledgers{
        {QStringLiteral("cboLedger"), 43},          {QStringLiteral("cboLCess"), 237},
        {QStringLiteral("cboExciseDuty"), 23},      {QStringLiteral("cboLOtherExpense"), 23},
        {QStringLiteral("cboLCashDiscount"), 52},   {QStringLiteral("cboLRoundOff"), 51},
        {QStringLiteral("cboLItemField1"), 14},     {QStringLiteral("cboLItemField2"), 246},
        {QStringLiteral("cboLDetailField1"), 23},   {QStringLiteral("cboLDetailField2"), 247},
        {QStringLiteral("cboLServiceTax"), 14},     {QStringLiteral("cboLServiceAmt"), 13},
    };
    return ledgers;
}

} // namespace tavrin::vouchertypes

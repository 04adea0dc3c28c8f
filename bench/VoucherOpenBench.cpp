// Opening a stored receipt in the accounts voucher window and moving on to the next receipt
// with the window's up-down arrows, each by the window's own road, in a company of 10,000
// voucher lines and in one of 1,000,000: alike times in the two show that neither grows with
// the books. The raw side runs the same SELECTs with the same values through the bare Qt
// driver and keeps their rows. On SQLite the statements of both sides, values bound in, are
// traced once before the timing and must be the same ones in the same order.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "accounting/frmReceipt.h"
#include "companydb/CompanyDatabases.h"
#include "companydb/SystemDatabase.h"
#include "shell/AppContext.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace tavrin::bench {

namespace {

using accounting::frmReceipt;

constexpr qint64 Receipt = 7;
constexpr qint64 CashLedger = 3;
// Each voucher is four rows of tblNotes, each row posted as two voucher lines; the vouchers
// take turns among receipt, payment, contra and journal, one in five names a bank.
constexpr int RowsPerVoucher = 4;
constexpr int Kinds = 4;
const QDate YearStart(2025, 4, 1);

struct Books
{
    int voucherLines;
    const char *catalog;
    int vouchers() const { return voucherLines / 2 / RowsPerVoucher; }
    // A receipt halfway through the year, and the next receipt after it.
    qint64 opened() const { return qint64(vouchers() / 2 / Kinds * Kinds + 1); }
    qint64 next() const { return opened() + Kinds; }
};
constexpr Books TenThousand{10000, "VoucherOpen10000"};
constexpr Books OneMillion{1000000, "VoucherOpen1000000"};

[[noreturn]] void failWith(const QString &text)
{
    throw db::DbError(db::ErrorKind::Unknown, text);
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    failWith(q.lastQuery() + QStringLiteral(": ") + q.lastError().text());
}

void dropIfThere(db::DatabaseServer &server, const QString &catalog)
{
    if (server.exists(catalog))
        server.drop(catalog);
}

// --- the company ---

// Voucher v, row r of it as p = v * 4 + r: the SQL of each column over p (and s, the side of a
// voucher line), the same on both engines but for the date.
struct FillColumns
{
    QString voucher = QStringLiteral("(p / 4)");
    QString kind = QStringLiteral("(7 + (p / 4) % 4)");
    QString number = QStringLiteral("((p / 4) / 4 + 1)");
    QString amount = QStringLiteral("(((p * 37) % 1000) * 0.25 + 1)");
    QString lineLedger = QStringLiteral("(10 + p % 30)");
    QString bank = QStringLiteral(
        "CASE WHEN (p / 4) % 5 = 0 THEN CASE WHEN (p / 4) % 3 = 0 THEN 'bank of ' ELSE 'BANK OF ' END "
        "|| CAST((p / 20) % 30 AS TEXT) WHEN (p / 4) % 5 = 1 THEN NULL ELSE '' END");
    QString chequeNo = QStringLiteral("CASE WHEN (p / 4) % 5 = 0 THEN CAST(100000 + p / 4 AS TEXT) ELSE '' END");
};

QString dateOf(const BenchDatabase &database, const Books &books)
{
    const QString day = QStringLiteral("((p / 4) * 365 / %1)").arg(books.vouchers());
    return database.onPostgres() ? QStringLiteral("DATE '2025-04-01' + CAST(%1 AS INTEGER)").arg(day)
                                 : QStringLiteral("date('2025-04-01', '+' || %1 || ' days')").arg(day);
}

// INSERT ... SELECT over p from 0 to last (and s 0 and 1 where asked), made by the server.
QString generated(const BenchDatabase &database, const QString &insert, const QString &select, qint64 last,
                  bool bothSides)
{
    const QString sides = bothSides ? QStringLiteral("x / 2 AS p, x % 2 AS s") : QStringLiteral("x AS p");
    if (database.onPostgres())
        return QStringLiteral("%1 %2 FROM (SELECT %3 FROM generate_series(0, %4) AS g(x)) AS n")
            .arg(insert, select, sides)
            .arg(last);
    return QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %4) "
                          "%1 %2 FROM (SELECT %3 FROM g) AS n")
        .arg(insert, select, sides)
        .arg(last);
}

void fillBooks(BenchDatabase &database, db::Connection &cn, const Books &books)
{
    const FillColumns c;
    const QString date = dateOf(database, books);
    const qint64 rows = qint64(books.voucherLines) / 2;
    db::Transaction transaction(cn);
    cn.execute(generated(
        database,
        QStringLiteral("INSERT INTO tblNotes (VchID, VchNo, VchDate, DrLid, CrLid, Amount, Narration, ChequeNo, "
                       "BankName, ChequeStatus, Notes, AutoNum, VchTypeID, VchType, CCID, Cancelled, StudentID, "
                       "BillWiseDetail, UserID, BlnWaitForAuthorisation, UserIDAuth, TDSLID, TDSPer, TDSAmount, "
                       "DrCr, RefNo, Reason, SalesManID, ChequeDate, CurrencyID)"),
        QStringLiteral("SELECT %1 + 1, %2, %3, %4, %5, %6, 'Fees', %7, %8, 'Collected', '', %2, %9, 'Receipt', 1, "
                       "0, 0, '', 1, 0, 0, 0, 0, 0, 'Dr', '', '', 0, %3, 1")
            .arg(c.voucher, c.number, date, QString::number(CashLedger), c.lineLedger, c.amount, c.chequeNo, c.bank,
                 c.kind),
        rows - 1, false));
    cn.execute(generated(
        database,
        QStringLiteral("INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, "
                       "Narration, AmountD, AmountC, UserNarration, SortOrder, SalesManID, Optional, CCID, "
                       "currencyID, Conversion, Reconciled, StudentID, ChequeNo)"),
        QStringLiteral("SELECT p + 1, p + 1, '', %1, %2, CASE WHEN s = 0 THEN %3 ELSE %4 END, "
                       "CASE WHEN s = 0 THEN %4 ELSE %3 END, CAST(%5 + 1 AS TEXT), CAST(%6 AS TEXT), "
                       "CASE WHEN s = 0 THEN %7 ELSE 0 END, CASE WHEN s = 0 THEN 0 ELSE %7 END, 'Fees', 0, 0, 0, 1, "
                       "1, 1, 0, 0, %8")
            .arg(c.kind, date, QString::number(CashLedger), c.lineLedger, c.voucher, c.number, c.amount, c.chequeNo),
        2 * rows - 1, true));
    transaction.commit();
    cn.execute(database.onPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// A company made from the model, its books filled. The model is made for it when the server
// has none, and what that made is dropped again once copied.
std::unique_ptr<db::Connection> makeCompany(BenchDatabase &database, const Books &books)
{
    db::DatabaseServer &server = database.server();
    const QString catalog = QString::fromLatin1(books.catalog);
    const QString model = QString::fromLatin1(companydb::ModelCatalog);
    QStringList madeHere;
    if (!server.exists(model)) {
        for (const char *name : {companydb::SystemCatalog, companydb::ModelCatalog, companydb::DemoCatalog})
            if (!server.exists(QString::fromLatin1(name)))
                madeHere << QString::fromLatin1(name);
        companydb::createFirstRunDatabases(server, YearStart);
    }
    dropIfThere(server, catalog);
    server.copy(model, catalog);
    for (const QString &made : std::as_const(madeHere))
        dropIfThere(server, made);
    std::unique_ptr<db::Connection> cn = server.open(catalog);
    fillBooks(database, *cn, books);
    return cn;
}

// --- what the window shows ---

// Questions and warnings would stop the run behind a modal box: each is kept and answered
// "OK", and a run that met one fails its check.
class KeptMessages : public ui::MessageService
{
public:
    ui::MsgResult msgBox(const QString &text, int, const QString &) override
    {
        shown << text;
        return ui::MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &, const QString &) override
    {
        shown << prompt;
        return std::nullopt;
    }
    QStringList shown;
};

// What both sides end on: the next receipt's number, its rows and their total, the issuing
// banks offered.
struct Landing
{
    QString number;
    int rows = 0;
    double total = 0;
    int banks = 0;
    bool operator==(const Landing &) const = default;
};

Landing expectedLanding(const Books &books, int bankLedgers)
{
    const qint64 voucher = books.next() - 1;
    Landing landing;
    landing.number = QString::number(voucher / Kinds + 1);
    landing.rows = RowsPerVoucher;
    for (qint64 p = voucher * RowsPerVoucher; p < (voucher + 1) * RowsPerVoucher; ++p)
        landing.total += double((p * 37) % 1000) * 0.25 + 1;
    // Thirty names written in two spellings, one entry each; the bank ledgers follow.
    landing.banks = 30 + bankLedgers;
    return landing;
}

Landing windowLanding(const frmReceipt &window)
{
    Landing landing;
    landing.number = window.txtVchNo->text();
    landing.total = 0;
    for (int row = 1; row < window.msg->rows(); ++row) {
        if (window.msg->rowData(row) == 0)
            continue;
        ++landing.rows;
        landing.total += window.msg->textMatrix(row, frmReceipt::ColAmount).toDouble();
    }
    landing.banks = window.cboBank->count() - 1; // "<UNKNOWN BANK>" first
    return landing;
}

// --- the raw side ---

// What a read tells the check, where it tells it anything.
enum class Tells { Nothing, WrittenBanks, BankLedgers, VoucherRows, NextVoucher };

// One statement of the load with the values it binds.
struct Read
{
    QString sql;
    QVariantList values;
    Tells tells = Tells::Nothing;
};

// The reads of opening receipt vchId, in the window's order: the voucher type, its settings,
// the lists (staff, header ledgers limited to the type's bank and cash groups, students, the
// issuing banks, print and cheque schemes), then the voucher's rows and its reconcile date.
QList<Read> openingReads(qint64 vchId)
{
    constexpr int Active = 1;
    constexpr int SalesStaff = 1;
    constexpr int BankAccounts = 16;
    constexpr int CashInHand = 17;
    return {
        {QStringLiteral("SELECT VchTypeID, ParentID, VchType FROM tblVchType WHERE VchTypeID = ?"), {Receipt}},
        {QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"), {Receipt}},
        {QStringLiteral("SELECT EmpID, Name FROM tblEmployee WHERE Active = ? AND blnSalesstaff = ? ORDER BY Name, "
                        "EmpID"),
         {Active, SalesStaff}},
        {QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE LID NOT IN (45, 46, 47, 48) AND ActiveStatus = ? "
                        "AND AccountGroupID IN (?, ?) ORDER BY LAliasName"),
         {Active, BankAccounts, CashInHand}},
        {QStringLiteral("SELECT l.LID, COALESCE(s.StudentName, '') || ' ' || COALESCE(s.MiddleName, '') || ' ' || "
                        "COALESCE(s.LastName, '') || ' (' || COALESCE(s.AdmissionNo, '') || ')' AS FullName FROM "
                        "tblLedger l JOIN tblStudent s ON l.LID = s.LedgerID ORDER BY FullName, l.LID"),
         {}},
        {QStringLiteral("WITH RECURSIVE banks (Step, BankName) AS (SELECT 1, (SELECT n.BankName FROM tblNotes n "
                        "WHERE n.BankName > '' ORDER BY n.BankName LIMIT 1) UNION ALL SELECT b.Step + 1, (SELECT "
                        "n.BankName FROM tblNotes n WHERE n.BankName > b.BankName ORDER BY n.BankName LIMIT 1) FROM "
                        "banks b WHERE b.BankName IS NOT NULL) SELECT BankName FROM banks WHERE BankName IS NOT NULL "
                        "ORDER BY Step"),
         {},
         Tells::WrittenBanks},
        {QStringLiteral("SELECT LAliasName FROM tblLedger WHERE AccountGroupID = ? ORDER BY LAliasName"),
         {BankAccounts},
         Tells::BankLedgers},
        {QStringLiteral("SELECT DISTINCT BlnDoS, SchemeName FROM tblPrintScheme WHERE VchTypeID = ? ORDER BY "
                        "SchemeName, BlnDoS"),
         {Receipt}},
        {QStringLiteral("SELECT DISTINCT BlnDoS, SchemeName FROM tblPrintScheme WHERE VchTypeID = ? ORDER BY "
                        "SchemeName, BlnDoS"),
         {-Receipt}},
        {QStringLiteral("SELECT n.*, L.LAliasName, Lc.LAliasName AS lAliasNamec, COALESCE(L.blnBillWise, 0) AS "
                        "blnBillWiseD, COALESCE(Lc.blnBillWise, 0) AS blnBillWiseC FROM tblNotes n JOIN tblLedger L "
                        "ON L.LID = n.CrLid JOIN tblLedger Lc ON Lc.LID = n.DrLid WHERE n.VchID = ? ORDER BY n.ID"),
         {vchId},
         Tells::VoucherRows},
        {QStringLiteral("SELECT ReconcileDate FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? ORDER BY "
                        "MainID"),
         {Receipt, QString::number(vchId)}},
    };
}

// The up arrow on a stored receipt: the type's next voucher after it.
QList<Read> moveReads(qint64 from)
{
    return {
        {QStringLiteral("SELECT MIN(VchID) FROM tblNotes WHERE VchTypeID = ? AND VchID > ?"),
         {Receipt, from},
         Tells::NextVoucher},
    };
}

class RawReads
{
public:
    explicit RawReads(db::Connection &cn) : m_db(cn.database()) {}

    // Every row of every read, kept as the window keeps a recordset.
    std::vector<std::vector<QVariantList>> run(const QList<Read> &reads)
    {
        std::vector<std::vector<QVariantList>> results;
        results.reserve(reads.size());
        for (const Read &read : reads) {
            QSqlQuery &q = prepared(read.sql);
            for (int i = 0; i < read.values.size(); ++i)
                q.bindValue(i, read.values[i]);
            if (!q.exec())
                fail(q);
            std::vector<QVariantList> rows;
            const int columns = q.record().count();
            if (m_columns.size() < reads.size())
                m_columns.append(fieldNames(q.record()));
            while (q.next()) {
                QVariantList row;
                row.reserve(columns);
                for (int col = 0; col < columns; ++col)
                    row.append(q.value(col));
                rows.push_back(std::move(row));
            }
            q.finish();
            results.push_back(std::move(rows));
        }
        return results;
    }

    // The names of the columns of the read at that place, once the reads have run.
    QStringList columns(qsizetype read) const { return m_columns.value(read); }

private:
    static QStringList fieldNames(const QSqlRecord &record)
    {
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }

    QSqlQuery &prepared(const QString &sql)
    {
        auto found = m_queries.find(sql);
        if (found == m_queries.end()) {
            auto q = std::make_unique<QSqlQuery>(m_db);
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                fail(*q);
            found = m_queries.emplace(sql, std::move(q)).first;
        }
        return *found->second;
    }

    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_queries;
    QList<QStringList> m_columns;
};

// --- SQLite: the statements each side runs, values bound in ---

class StatementTrace
{
public:
    explicit StatementTrace(db::Connection &cn)
    {
        const QVariant handle = cn.database().driver()->handle();
        m_db = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
        if (!m_db)
            failWith(QStringLiteral("no SQLite handle to trace"));
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTrace::record, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    QStringList statements;

private:
    static int record(unsigned, void *context, void *statement, void *)
    {
        auto *self = static_cast<StatementTrace *>(context);
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql)
            self->statements << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    }

    sqlite3 *m_db = nullptr;
};

// --- the comparison ---

// PostgreSQL names the columns in lower case.
qsizetype indexOfColumn(const QStringList &columns, const QString &name)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// What the raw side ends on, from the rows its reads kept: the last opening's voucher and
// banks, and the voucher the move found.
Landing rawLanding(const RawReads &raw, const QList<Read> &reads, const std::vector<std::vector<QVariantList>> &rows,
                   qint64 *found)
{
    Landing landing;
    if (rows.size() != std::size_t(reads.size()))
        return landing;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const std::vector<QVariantList> &result = rows[std::size_t(i)];
        switch (reads[i].tells) {
        case Tells::WrittenBanks: landing.banks = int(result.size()); break;
        case Tells::BankLedgers: landing.banks += int(result.size()); break;
        case Tells::NextVoucher: *found = result.empty() ? 0 : result.front().value(0).toLongLong(); break;
        case Tells::VoucherRows: {
            const QStringList columns = raw.columns(i);
            const qsizetype number = indexOfColumn(columns, QStringLiteral("VchNo"));
            const qsizetype amount = indexOfColumn(columns, QStringLiteral("Amount"));
            landing.rows = int(result.size());
            landing.number = result.empty() ? QString() : result.front().value(number).toString();
            landing.total = 0;
            for (const QVariantList &row : result)
                landing.total += row.value(amount).toDouble();
            break;
        }
        case Tells::Nothing: break;
        }
    }
    return landing;
}

QString describe(const Landing &landing)
{
    return QStringLiteral("voucher %1 of %2 rows, %3 in all, %4 banks")
        .arg(landing.number)
        .arg(landing.rows)
        .arg(landing.total)
        .arg(landing.banks);
}

// The program as a login leaves it, on the company: its connection, an administrator, the
// working date inside the year of the books. The window reads the user's settings: those of
// this run, never the settings of whoever runs it.
void logIn(shell::AppContext &context, std::unique_ptr<db::Connection> company, const QString &catalog)
{
    if (qEnvironmentVariableIsEmpty("TAVRIN_CONFIG"))
        qputenv("TAVRIN_CONFIG",
                QFile::encodeName(BenchDatabase::current().scratchFolder() + QStringLiteral("/config")));
    context.company = std::move(company);
    context.CompanyCatalog = catalog;
    shell::GlobalSettings &settings = context.settings;
    settings.CompanyCode = catalog;
    settings.SettingsAppName = catalog;
    settings.UserName = QStringLiteral("ADMIN");
    settings.IsAdmin = true;
    settings.AmountFormat = QStringLiteral("#0.00");
    settings.WorkingDate = YearStart.addDays(200);
    settings.FinYearStart = YearStart;
}

// On SQLite: the two sides must run the same statements with the same values, in one order.
void requireSameStatements(db::Connection &cn, const std::function<void()> &layer, const std::function<void()> &raw)
{
    QStringList layerStatements;
    QStringList rawStatements;
    {
        StatementTrace trace(cn);
        layer();
        layerStatements = trace.statements;
    }
    {
        StatementTrace trace(cn);
        raw();
        rawStatements = trace.statements;
    }
    if (layerStatements != rawStatements)
        failWith(QStringLiteral("the sides run different statements:\nlayer:\n%1\nraw:\n%2")
                     .arg(layerStatements.join(u'\n'), rawStatements.join(u'\n')));
}

void openVoucher(benchmark::State &state, const Books &books)
{
    BenchDatabase &database = BenchDatabase::current();
    shell::AppContext &context = shell::app();
    KeptMessages messages;
    ui::MessageService *previousMessages = &ui::messages();
    ui::setMessageService(&messages);
    std::unique_ptr<frmReceipt> window;
    try {
        logIn(context, makeCompany(database, books), QString::fromLatin1(books.catalog));
        db::Connection &cn = *context.company;
        const int bankLedgers =
            cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE AccountGroupID = 16")).toInt();
        const Landing expected = expectedLanding(books, bankLedgers);

        // The window stays open, as the shared edit window does between vouchers.
        window = std::make_unique<frmReceipt>();
        const auto layer = [&] {
            window->LoadWindow(QStringLiteral("Receipt"), true, books.opened(), {}, false, Receipt, Receipt);
            window->UpDInvoice->stepUp();
        };
        RawReads raw(cn);
        const QList<Read> reads = openingReads(books.opened()) + moveReads(books.opened()) + openingReads(books.next());
        std::vector<std::vector<QVariantList>> rawRows;
        const auto rawSide = [&] { rawRows = raw.run(reads); };
        const auto check = [&] {
            if (!messages.shown.isEmpty())
                failWith(QStringLiteral("the window said: ") + messages.shown.join(u'\n'));
            const Landing shown = windowLanding(*window);
            if (!(shown == expected) || !window->EditMode())
                failWith(QStringLiteral("the window shows %1, not %2").arg(describe(shown), describe(expected)));
            qint64 found = 0;
            const Landing read = rawLanding(raw, reads, rawRows, &found);
            if (!(read == expected) || found != books.next())
                failWith(QStringLiteral("the raw reads found %1 (next %2), not %3")
                             .arg(describe(read))
                             .arg(found)
                             .arg(describe(expected)));
        };

        // Once each before the trace, so that neither side's first statements (the catalogue,
        // the window's first settings) are taken for the load's.
        layer();
        rawSide();
        if (!database.onPostgres())
            requireSameStatements(cn, layer, rawSide);
        runInterleaved(state, {.prepare = {}, .layer = layer, .raw = rawSide, .check = check});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    window.reset();
    ui::setMessageService(previousMessages);
    context.company.reset();
    context.settings = {};
    context.CompanyCatalog.clear();
    try {
        dropIfThere(database.server(), QString::fromLatin1(books.catalog));
    } catch (const db::DbError &) {
    }
}

const bool Registered = [] {
    registerComparison({"a stored receipt opened in the voucher window and the next one, 10000 voucher lines",
                        "OpenVoucherIn10000Lines", 2, 2},
                       20, [](benchmark::State &state) { openVoucher(state, TenThousand); });
    registerComparison({"a stored receipt opened in the voucher window and the next one, 1000000 voucher lines",
                        "OpenVoucherIn1000000Lines", 2, 2},
                       20, [](benchmark::State &state) { openVoucher(state, OneMillion); });
    return true;
}();

} // namespace

} // namespace tavrin::bench

/*
 * Runs advanced searches end to end against a real company database. SearchRows gives a kind's
 * fields, a test fills in values, BuildSearchFilter turns them into SQL text with ? markers and
 * parameters, and VoucherListing or MasterListing wraps that filter into the query whose ids are
 * compared. The company is opened once and shared by the tests, so the expected ids rest on the
 * rows that initTestCase inserts. The later tests drive the same path through AdvancedSearchGrid,
 * where typed cells become the filter, and check how Enter moves through its cells.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AdvancedSearch.h"
#include "shell/AdvancedSearchGrid.h"
#include "shell/EditLists.h"

#include "companydb/CompanySchema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QSet>

#include <algorithm>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The ids the kind's listing gives, in order, for one filled search row.
QList<qint64> found(db::Connection &cn, const QString &kind, int parentKind, const QString &field, const QString &value)
{
    // No working date is passed. Rows other than the named one keep whatever value SearchRows
    // gives them.
    std::vector<SearchRow> rows = SearchRows(kind, parentKind, {});
    bool named = false;
    for (SearchRow &row : rows) {
        if (row.field.name == field) {
            row.value = value;
            named = true;
        }
    }
    // A misspelt field name would leave the search unfilled and the listing unnarrowed, so it ends
    // the test here instead of showing up as a puzzling list of ids.
    if (!named)
        throw std::logic_error("no such search field");
    // The dialect comes from the open connection, so the same test data serves whichever engine
    // the company runs on.
    const SearchFilter filter = BuildSearchFilter(rows, cn.dialect());
    const ListingFilter listingFilter{filter.text, filter.params};
    // A parent kind above 0 selects the voucher listing, such as 34 for "Mark List"; 0 selects the
    // master listing by name. The kind must be one that has a listing.
    const std::optional<Listing> listing = parentKind > 0
                                               ? VoucherListing(parentKind, parentKind, listingFilter, false, {}, {}, true)
                                               : MasterListing(kind, listingFilter, {}, {});
    const db::Recordset rs = cn.query(listing->sql, listing->params);
    QList<qint64> ids;
    // The id is read from the first column of the listing, whatever the kind.
    for (int i = 0; i < rs.recordCount(); ++i)
        ids.append(rs.row(i).at(0).toLongLong());
    // Sorting by id makes the expected lists independent of the listing's own order, which
    // searchNarrowsTheListing checks separately.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Kinds searched with parent kind 0. Each name is passed to SearchRows and MasterListing and also
// becomes the tag of its data row, so a kind has to be added here to be covered.
const QStringList MasterKinds = {"Admission", "Student Category", "Fees Head", "Fees Structure", "Concession Template",
                                 "Subject", "Accredited University", "Document", "CourseCategory", "Course", "Semester",
                                 "Department", "Bus Stop", "Bus Route", "Carrier", "Question Classification",
                                 "Question", "Certificate Template", "Area", "Category", "Ledger", "Employee",
                                 "EmployeeCategory", "Account Group", "CostCentre", "VoucherType", "SmsScheme", "User Group", "User",
                                 "Activity Monitor"};
// Parent kinds searched through VoucherListing. 31 and 39 are absent because SearchRows gives no
// rows for them, which would fail the check that a kind has fields.
const QList<int> VoucherKinds = {7, 8, 9, 10, 23, 24, 25, 26, 27, 29, 30, 32, 33, 34, 35, 36, 37, 38, 40, 50, 51};

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, with the other slots in the order they
// are declared. The tests leave the seeded subjects, mark lists and bus stops as they are; only
// the student table gains rows on the way.
class AdvancedSearchTest : public test::TestCase
{
    Q_OBJECT

    test::SharedCompany company;
    // Usable only between initTestCase, which opens the company, and cleanupTestCase, which closes
    // it.
    db::Connection &cn() { return *company; }

private Q_SLOTS:
    void initTestCase()
    {
        company.open(QStringLiteral("Search"));
        // Subject 2 is the near miss: "1000" and "aXb" would match "100%" and "a_b" if % and _
        // acted as wildcards. Priorities 12 and 120 tell equality from a match on the leading
        // digits, and 0 is what a text without a number is read as.
        const QList<QVariantList> subjects = {
            {1, "O'Brien 100% a_b", 12},
            {2, "OBrien 1000 aXb", 120},
            {3, "o'brien", 3},
            {4, "back\\slash", 0},
        };
        for (const QVariantList &s : subjects)
            db::insertRow(cn(), QStringLiteral("tblSubject"),
                          {{"SubjectID", s.at(0)}, {"SubjectName", s.at(1)}, {"SubjectCode", QStringLiteral("S%1").arg(s.at(0).toInt())},
                           {"SubjectPriority", s.at(2)}});
        // Dates whose dd-MMM-yyyy texts sort otherwise than the dates do.
        const QList<QVariantList> lists = {
            {1, QDate(2021, 1, 20)}, {2, QDate(2021, 1, 31)}, {3, QDate(2021, 2, 5)}, {4, QDate(2020, 3, 1)},
            {5, QDate(2021, 1, 1)},
        };
        // Type 34 is the parent kind the date tests pass. Compared as text, the range 01-Jan-2021
        // to 31-Jan-2021 would take in all five lists, "05-Feb-2021" and "01-Mar-2020" included;
        // compared as dates it holds only 1, 2 and 5.
        for (const QVariantList &l : lists)
            db::insertRow(cn(), QStringLiteral("tblMarkList"),
                          {{"VchID", l.at(0)}, {"VchNo", l.at(0)}, {"VchDate", l.at(1)}, {"VchtypeID", 34}});
        // Fees of 12.5 and 12.0 show whether a decimal column is compared with its fraction or cut
        // to a whole number.
        db::insertRow(cn(), QStringLiteral("tblBusStop"), {{"StopID", 1}, {"StopName", "Gate"}, {"Fees", 12.5}});
        db::insertRow(cn(), QStringLiteral("tblBusStop"), {{"StopID", 2}, {"StopName", "Hill"}, {"Fees", 12.0}});
    }
    void cleanupTestCase() { company.close(); }

    // What a user types is matched as typed: a quote, a percent sign, an underscore and the
    // escape character itself stand for themselves, and case does not matter.
    void textIsFoundLiterally_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        // Subject 2 has no quote and stays out, while subject 3 is found although its case differs
        // from subject 1.
        QTest::newRow("quote") << "o'b" << QList<qint64>{1, 3};
        // As a wildcard, the percent sign would also let in "1000" of subject 2.
        QTest::newRow("percent") << "100%" << QList<qint64>{1};
        QTest::newRow("underscore") << "a_b" << QList<qint64>{1};
        QTest::newRow("all three") << "O'Brien 100% a_b" << QList<qint64>{1};
        // The C++ literal stands for k\s, which occurs in "back\slash". An unescaped backslash
        // would change the meaning of the character after it in the pattern.
        QTest::newRow("escape character") << "k\\s" << QList<qint64>{4};
        // Taken as a wildcard, this would return all four subjects.
        QTest::newRow("lone percent") << "%" << QList<qint64>{1};
        // An empty result proves that the condition was applied; a dropped condition would list
        // every subject.
        QTest::newRow("no match") << "zz" << QList<qint64>{};
    }
    void textIsFoundLiterally()
    {
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(found(cn(), "Subject", 0, "SubjectName", value), ids);
    }

    // Dates are compared as dates: a range between two dates, one date as both bounds, "to"
    // in any case; a value that is no date adds no condition.
    void dateRangeFiltersByDate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        // Both bounds are inclusive: list 5 lies on the first day and list 2 on the last.
        QTest::newRow("range") << "01-Jan-2021 To 31-Jan-2021" << QList<qint64>{1, 2, 5};
        // List 5, dated 1 January, falls just before the lower bound, and list 3 lies exactly on
        // the upper one.
        QTest::newRow("range, lower case, slashes") << "02/jan/2021 to 05/Feb/2021" << QList<qint64>{1, 2, 3};
        QTest::newRow("across a year") << "01-Mar-2020 TO 01-Jan-2021" << QList<qint64>{4, 5};
        // One date serves as lower and upper bound, so only that day's list remains.
        QTest::newRow("single date") << "31-Jan-2021" << QList<qint64>{2};
        QTest::newRow("iso date") << "2021-02-05" << QList<qint64>{3};
        // The bounds are not swapped: no date is both on or after 31 January and on or before 1
        // January.
        QTest::newRow("reversed range") << "31-Jan-2021 to 01-Jan-2021" << QList<qint64>{};
        QTest::newRow("no date") << "January" << QList<qint64>{1, 2, 3, 4, 5};
        // One unreadable bound drops the whole condition. A half-open range from 1 January 2021
        // would have left out list 4.
        QTest::newRow("one bound missing") << "01-Jan-2021 to soon" << QList<qint64>{1, 2, 3, 4, 5};
        // The day is not carried over into March; the text counts as no date and the listing stays
        // unfiltered.
        QTest::newRow("impossible date") << "31-Feb-2021" << QList<qint64>{1, 2, 3, 4, 5};
    }
    void dateRangeFiltersByDate()
    {
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        // Parent kind 34 sends the search through the voucher listing, unlike the text and number
        // tests, which pass 0.
        QCOMPARE(found(cn(), "Mark List", 34, "VchDate", value), ids);
    }

    // Numbers compare as numbers, read as far as the text is one.
    void numbersCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        // Subject 2 with priority 120 must stay out, so this is equality and not a match on the
        // first digits.
        QTest::newRow("whole") << "Subject" << "SubjectPriority" << "12" << QList<qint64>{1};
        QTest::newRow("trailing letters") << "Subject" << "SubjectPriority" << "12abc"
                                          << QList<qint64>{1};
        // Text without a leading number is read as 0, and subject 4 has priority 0. The condition
        // is not dropped, as it is for an unreadable date.
        QTest::newRow("no number is zero") << "Subject" << "SubjectPriority" << "abc"
                                           << QList<qint64>{4};
        // The fraction is neither cut nor rounded to fit the whole-number column, so priority 12
        // does not match 12.5.
        QTest::newRow("fraction against whole numbers") << "Subject" << "SubjectPriority"
                                                        << "12.5" << QList<qint64>{};
        QTest::newRow("decimal") << "Bus Stop" << "Fees" << "12.5" << QList<qint64>{1};
        // The leading blank is skipped, and 12 equals the stored 12.0 but not 12.5.
        QTest::newRow("decimal as whole") << "Bus Stop" << "Fees" << " 12" << QList<qint64>{2};
    }
    void numbersCompareAsNumbers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(found(cn(), kind, 0, field, value), ids);
    }

    // Every kind's fields are columns of the tables they name, searched by the type the
    // column holds, and a search with every row filled runs on both engines.
    void everyKindSearchesItsOwnColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("parentKind");
        // The view whose columns are checked for fields that name no table. It stays empty for
        // kinds whose fields all have one.
        QTest::addColumn<QString>("view");
        for (const QString &kind : MasterKinds)
            QTest::newRow(qPrintable(kind)) << kind << 0 << (kind == u"Ledger" ? QStringLiteral("LEDGER") : QString());
        // The kind text is "Type" for each of these, so only the number can decide which fields
        // come back. Parent kinds 7 to 10 look up their fields without a table in AccVouchers.
        for (const int parent : VoucherKinds)
            QTest::newRow(qPrintable(QString::number(parent)))
                << QStringLiteral("Type") << parent << (parent <= 10 ? QStringLiteral("AccVouchers") : QString());
    }
    void everyKindSearchesItsOwnColumns()
    {
        QFETCH(QString, kind);
        QFETCH(int, parentKind);
        QFETCH(QString, view);
        std::vector<SearchRow> rows = SearchRows(kind, parentKind, QDate(2021, 1, 1));
        // Without rows the loop below would check nothing and the test would pass for no reason.
        QVERIFY(!rows.empty());
        // Wrong fields are collected and reported together, so one run shows all the mismatches of
        // a kind.
        QStringList wrong;
        for (SearchRow &row : rows) {
            const SearchField &field = row.field;
            // A field without a table is looked up in the view, where only its existence is
            // checked, not its type.
            if (field.table.isEmpty()) {
                if (!cn().hasColumn(view, field.name))
                    wrong.append(field.name);
            } else {
                const db::ColumnType type = companydb::companyColumn(field.table, field.name).type;
                // Date and DateTime columns need the Date type and Text columns the Text type;
                // every other column type counts as Numeric.
                const SearchType expected = type == db::ColumnType::Date || type == db::ColumnType::DateTime
                                                ? SearchType::Date
                                                : type == db::ColumnType::Text ? SearchType::Text : SearchType::Numeric;
                if (field.type != expected)
                    wrong.append(field.table + u'.' + field.name);
            }
            // The value has to fit the type: "1" in a date field would be no date and add no
            // condition, and the parameter count below would fall short.
            row.value = field.type == SearchType::Date ? QStringLiteral("01-Jan-2021 to 02-Jan-2021")
                                                       : QStringLiteral("1");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
        const SearchFilter filter = BuildSearchFilter(rows, cn().dialect());
        // Values travel as parameters, so the text holds exactly one ? for each of them. A surplus
        // on either side would break the query.
        QCOMPARE(filter.text.count(u'?'), filter.params.size());
        // Every filled row must add at least one parameter. The comparison is not for equality
        // because a date range has two bounds.
        QVERIFY(filter.params.size() >= qsizetype(rows.size()));
        // Inside the kind's own listing, as the edit window runs it.
        const ListingFilter listingFilter{filter.text, filter.params};
        const QDate day(2021, 1, 1);
        const std::optional<Listing> listing = parentKind > 0
                                                   ? VoucherListing(parentKind, parentKind, listingFilter, false, day,
                                                                    day, true)
                                                   : MasterListing(kind, listingFilter, day, day);
        QVERIFY(listing);
        // The rows are not looked at. The test is that the engine accepts the statement with every
        // condition in it, which it would not with an unknown or ambiguous column name.
        cn().query(listing->sql, listing->params);
    }

    // A search reaches the listing's rows through the names the listing gives its tables,
    // a column named with a reserved word included.
    void searchNarrowsTheListing()
    {
        // The two admission numbers differ where "A_" matters: as a wildcard it would match both
        // "A_1" and "A21". Both admission dates lie in the January range given to the listing
        // below.
        db::insertRow(cn(), QStringLiteral("tblStudent"),
                      {{"StudentID", 1}, {"AdmissionNo", "A_1"}, {"StudentName", "Asha"}, {"Cast", "X"},
                       {"AdmissionDate", QDate(2021, 1, 5)}});
        db::insertRow(cn(), QStringLiteral("tblStudent"),
                      {{"StudentID", 2}, {"AdmissionNo", "A21"}, {"StudentName", "Ravi"}, {"Cast", "Y"},
                       {"AdmissionDate", QDate(2021, 1, 6)}});
        // Unlike found, this passes a date range to the listing and returns the ids in the
        // listing's own order, which the last check needs.
        const auto ids = [&](const QString &field, const QString &value) {
            std::vector<SearchRow> rows = SearchRows(QStringLiteral("Admission"), 0, {});
            for (SearchRow &row : rows)
                if (row.field.name == field)
                    row.value = value;
            const SearchFilter filter = BuildSearchFilter(rows, cn().dialect());
            const std::optional<Listing> listing = MasterListing(
                QStringLiteral("Admission"), {filter.text, filter.params}, QDate(2021, 1, 1), QDate(2021, 1, 31));
            const db::Recordset rs = cn().query(listing->sql, listing->params);
            QList<qint64> result;
            for (int i = 0; i < rs.recordCount(); ++i)
                result.append(rs.row(i).at(0).toLongLong());
            return result;
        };
        QCOMPARE(ids(QStringLiteral("AdmissionNo"), QStringLiteral("A_")), QList<qint64>{1});
        // Cast is the column named with a reserved word, so this fails if the filter leaves the
        // name unquoted. The lower-case y also has to find "Y".
        QCOMPARE(ids(QStringLiteral("Cast"), QStringLiteral("y")), QList<qint64>{2});
        QCOMPARE(ids(QStringLiteral("StudentID"), QStringLiteral("2")), QList<qint64>{2});
        // An empty value adds no condition, so both students come back, "A21" ahead of "A_1".
        QCOMPARE(ids(QStringLiteral("StudentName"), QString()), (QList<qint64>{2, 1})); // by admission number
    }

    // A fresh grid: the fields in the kind's order, a voucher date from the working date to
    // itself, every other value empty; kinds without a listing have no search.
    void freshRowsStartFromTheWorkingDate()
    {
        const std::vector<SearchRow> marks = SearchRows(QStringLiteral("Mark List"), 34, QDate(2021, 3, 9));
        // QCOMPARE leaves the test on a mismatch, so the indexes 0 to 2 used below are in range.
        QCOMPARE(marks.size(), size_t(3));
        QCOMPARE(marks.at(0).field.name, QStringLiteral("VchID"));
        QCOMPARE(marks.at(2).value, QStringLiteral("09-Mar-2021 To 09-Mar-2021"));
        QVERIFY(marks.at(0).value.isEmpty());
        QCOMPARE(SearchTypeText(marks.at(2).field.type), QStringLiteral("Date"));

        const std::vector<SearchRow> fees = SearchRows(QStringLiteral("Fees Structure"), 0, QDate(2021, 3, 9));
        QCOMPARE(fees.at(2).field.name, QStringLiteral("FromDate"));
        // Only a voucher date is filled from the working date; FromDate of this master kind stays
        // empty although a date was passed.
        QVERIFY(fees.at(2).value.isEmpty());

        // Two voucher kinds without a listing and an unknown name all give an empty list rather
        // than an exception.
        QVERIFY(SearchRows(QStringLiteral("Time Table"), 31, QDate(2021, 3, 9)).empty());
        QVERIFY(SearchRows(QStringLiteral("Class Shifting"), 39, QDate(2021, 3, 9)).empty());
        QVERIFY(SearchRows(QStringLiteral("No Such Kind"), 0, QDate(2021, 3, 9)).empty());
    }

    // A name that is not a plain identifier never reaches the SQL text.
    void aForeignFieldNameIsRefused()
    {
        // The row carries a value so that it asks for a condition, and its name would close the
        // bracket and add a term if it were copied into the text.
        const std::vector<SearchRow> rows = {{{QStringLiteral("x) or (1=1"), SearchType::Text, {}}, QStringLiteral("a")}};
        try {
            BuildSearchFilter(rows, cn().dialect());
            QFAIL("built a filter on a foreign name");
        } catch (const db::DbError &e) {
            // The error kind is checked as well, so that some other database error does not pass
            // for the refusal.
            QCOMPARE(e.kind(), db::ErrorKind::InvalidIdentifier);
        }
    }

    // The grid as the user meets it: the heading, a row per field with its type, the voucher
    // date filled, an empty row at the end, the editor over the first value.
    void gridShowsTheKindsFields()
    {
        AdvancedSearchGrid grid;
        grid.resize(600, 300);
        // The grid has to be shown, because isVisible on the editor is true only when its parents
        // are visible too.
        grid.show();
        QVERIFY(grid.BuildSearchFields(QStringLiteral("Mark List"), 34, QDate(2021, 1, 31)));
        // The heading, the three fields of the kind and the empty row at the end.
        QCOMPARE(grid.rows(), 5);
        // The heading is compared character for character, trailing blanks included.
        QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("Filed Name      "));
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("VchID"));
        QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("Numeric"));
        QCOMPARE(grid.textMatrix(3, 1), QStringLiteral("Date"));
        QCOMPARE(grid.textMatrix(3, 2), QStringLiteral("31-Jan-2021 To 31-Jan-2021"));
        QVERIFY(grid.textMatrix(4, 0).isEmpty());
        // The cursor starts on the first field's value: column 0 holds the name, 1 the type and 2
        // the value.
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 2);
        QVERIFY(grid.txtFloat->isVisible());
        // The working date's own documents, then none of the other kinds' fields.
        QCOMPARE(found(cn(), "Mark List", 34, "VchDate", grid.textMatrix(3, 2)), QList<qint64>{2});
        QVERIFY(!grid.BuildSearchFields(QStringLiteral("Time Table"), 31, QDate(2021, 1, 31)));
        // A kind without a search clears the previous fields and leaves just the heading and one
        // empty row.
        QCOMPARE(grid.rows(), 2);
    }

    // Typing in the editor writes the value cell and asks for the search again, whose filter
    // then narrows the listing; Enter and Shift+Enter move through the cells; building the
    // same kind again keeps what was typed, another kind starts afresh.
    void typingSearchesAgain()
    {
        AdvancedSearchGrid grid;
        grid.resize(600, 300);
        grid.show();
        // Keys are sent to the real widgets, so the window has to be on screen before the first
        // one.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.BuildSearchFields(QStringLiteral("Subject"), 0, QDate(2021, 1, 31));
        // The spy is attached after the build, so it counts only what the keys below set off.
        QSignalSpy changed(&grid, &AdvancedSearchGrid::searchChanged);

        // Down to the name's value: Enter from a value goes to the next row's type, then on.
        QTest::keyClick(grid.txtFloat, Qt::Key_Return);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.col(), 1);
        // The editor shows only over the value column. With the cursor on a type it is hidden, and
        // the next key has to go to the grid itself.
        QVERIFY(!grid.txtFloat->isVisible());
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.col(), 2);
        QVERIFY(grid.txtFloat->isVisible());
        QTest::keyClick(grid.txtFloat, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.row(), 3);
        QCOMPARE(grid.col(), 2);
        QVERIFY(grid.txtFloat->isVisible());
        QTest::keyClicks(grid.txtFloat, QStringLiteral("a_b"));
        QCOMPARE(grid.textMatrix(3, 2), QStringLiteral("a_b"));
        // One signal for each of the three characters typed; moving between the cells sent none.
        QCOMPARE(changed.count(), 3);

        // The filter is built from the cells as they stand now, so the typed text alone narrows
        // the listing to subject 1.
        const SearchFilter filter = grid.filter(cn().dialect());
        const std::optional<Listing> listing =
            MasterListing(QStringLiteral("Subject"), {filter.text, filter.params}, {}, {});
        const db::Recordset rs = cn().query(listing->sql, listing->params);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.row(0).at(0).toLongLong(), 1);

        // Backwards the cursor stops at the type and the name, then goes to the value of the row
        // above. Forwards it skips the name: Enter on a value leads straight to the next row's
        // type.
        QTest::keyClick(grid.txtFloat, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(grid.col(), 1);
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(grid.col(), 0);
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.col(), 2);
        QVERIFY(grid.txtFloat->isVisible());

        grid.BuildSearchFields(QStringLiteral("Subject"), 0, QDate(2021, 1, 31));
        QCOMPARE(grid.textMatrix(3, 2), QStringLiteral("a_b"));
        // Row 3 held "a_b" for the previous kind; a new kind must not inherit it by position.
        grid.BuildSearchFields(QStringLiteral("Course"), 0, QDate(2021, 1, 31));
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("CourseID"));
        QVERIFY(grid.textMatrix(3, 2).isEmpty());
    }

    // Enter at the last cell adds a row only when asked to; Shift+Enter never reaches the
    // heading.
    void navigationAtTheEdges()
    {
        // A plain grid is enough here, since NavigateCtrl works on FlexGrid. Its arguments are the
        // Shift state, the grid and whether a row may be added at the end.
        ui::FlexGrid grid;
        grid.setFormatString(QStringLiteral("a|b|c"));
        grid.setRows(3);
        grid.setRow(2);
        grid.setCol(2);
        NavigateCtrl(false, grid, false);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.row(), 2);
        // The new row is entered at column 1, not 0, as with Enter between existing rows.
        NavigateCtrl(false, grid, true);
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.row(), 3);
        QCOMPARE(grid.col(), 1);
        grid.setRow(1);
        grid.setCol(0);
        // Row 1 is the first below the heading, so moving back from its first column leaves the
        // cursor where it is.
        NavigateCtrl(true, grid, false);
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 0);
        // The column is still 0, so moving back wraps to the last column of row 1.
        grid.setRow(2);
        NavigateCtrl(true, grid, false);
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 2);
    }
};

// The class has Q_OBJECT inside a source file, so its generated moc code is included after the
// class definition.
TAVRIN_REGISTER_TEST(AdvancedSearchTest)
#include "tst_advancedsearch.moc"

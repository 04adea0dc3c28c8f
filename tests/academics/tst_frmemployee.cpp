/*
 * Drives the frmEmployee staff window against a test company and checks its boxes, the tblEmployee
 * columns behind them, its photo and ledger handling and its links to other windows. The table in
 * everyBox() is the backbone: fill() puts its values into the window, save() presses F5, and
 * storedText() and shown() read the results back from the database and from a reopened window. The
 * tests build their own ShellFixture and log in before a window is made, and add lists or set
 * dates before the window loads, because loading reads them. Messages are collected by the
 * fixture, so an empty list means a silent success.
 */
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "academics/staff/Staff.h"
#include "academics/staff/frmEmployee.h"
#include "vouchertypes/frmVoucherType.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/Clock.h"
#include "shell/AppContext.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/frmUsers.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using academics::frmEmployee;

namespace {

// These texts are compared whole with what the window shows, so a change of wording there has to
// be made here too.
const QString NoName = QStringLiteral("Please Enter valid name");
const QString Exists = QStringLiteral("The Employee already exists.");
const QString NoEmployeeName = QStringLiteral("Please enter Employee Name and Proceed.");
const QString BadExpiry = QStringLiteral("Not a valid Expiry Date");

// The order must follow the pages of tabEmployee, since the values are used as its page indexes,
// and one test reaches the page before by subtracting 1.
enum Tab { General, Official, PayTerms, PersonalI, PersonalII, Subjects };

// A category that sorts after the model's GENERAL, and one before it.
constexpr qint64 Teaching = 2;
// Its id is higher than Teaching's although its name sorts first, so ordering by id and ordering
// by name cannot be mistaken for each other.
constexpr qint64 Accounts = 3;
// The next id, Course + 1, is taken as well, by the second course that prepareLists() adds.
constexpr qint64 Course = 7;

// A box of the window, what the user puts in it, the column it is saved in and what the
// column then holds.
struct Entry
{
    // The object name of the control, by which control() finds it; a misspelt name ends the run.
    const char *box;
    QVariant typed;
    const char *column;
    // Compared through asText(), so a tick may be given as 1 and an amount as 1200.0 whatever type
    // the database returns.
    QVariant stored;
    // What the box shows when the member is opened again, where it is not what was typed.
    QVariant reshown = {};
};

// One member with every box filled; each value differs from what an empty box saves.
const QList<Entry> &everyBox()
{
    // Built once and shared by the tests. txtFirstName is listed twice because it is saved in two
    // columns; filling it twice does no harm, as fill() clears the line first. chkDeactivate is
    // the inverse case: ticked, it stores Active 0. For txtOtherAllowance the typed "300 per
    // month" is stored as the number 300 and comes back as "300", which is why that entry has a
    // reshown value. TEACHING and BSc Physics are stored as ids, so prepareLists() has to have
    // added them before the window loads.
    static const QList<Entry> entries{
        {"txtFirstName", QStringLiteral("Anita"), "FirstName", QStringLiteral("Anita")},
        {"txtFirstName", QStringLiteral("Anita"), "Name", QStringLiteral("Anita")},
        {"txtMiddleName", QStringLiteral("Rose"), "MIddleName", QStringLiteral("Rose")},
        {"txtLastName", QStringLiteral("D'Souza"), "LastName", QStringLiteral("D'Souza")},
        {"txtEmpCode", QStringLiteral("T-17"), "EmpCode", QStringLiteral("T-17")},
        {"cboCategory", QStringLiteral("TEACHING"), "categoryid", Teaching},
        {"txtDesignation", QStringLiteral("Lecturer"), "designation", QStringLiteral("Lecturer")},
        {"txtAddress", QStringLiteral("12 Hill Road\nNorth Gate"), "address", QStringLiteral("12 Hill Road\nNorth Gate")},
        {"txtCity", QStringLiteral("Kollam"), "City", QStringLiteral("Kollam")},
        {"txtState", QStringLiteral("Kerala"), "State", QStringLiteral("Kerala")},
        {"txtPostalCode", QStringLiteral("691001"), "Pincode", QStringLiteral("691001")},
        {"txtSTDCode", QStringLiteral("0474"), "STDCode", QStringLiteral("0474")},
        {"txtLandLine", QStringLiteral("2745001"), "LandLine", QStringLiteral("2745001")},
        {"txtMobile", QStringLiteral("9847000001"), "Mobile", QStringLiteral("9847000001")},
        {"txtEmail", QStringLiteral("anita@school.test"), "Email", QStringLiteral("anita@school.test")},
        {"txtFaxPhone", QStringLiteral("2745002"), "FaxPhone", QStringLiteral("2745002")},
        {"txtReligion", QStringLiteral("R1"), "Religion", QStringLiteral("R1")},
        {"txtCaste", QStringLiteral("C1"), "Caste", QStringLiteral("C1")},
        {"cboSex", QStringLiteral("Female"), "sex", QStringLiteral("Female")},
        {"chkblnSalesStaff", true, "blnSalesstaff", 1},
        {"chkDeactivate", true, "Active", 0},
        {"cboAppType", QStringLiteral("Permanent"), "AppointmentType", QStringLiteral("Permanent")},
        {"cboProgramme", QStringLiteral("Day"), "Programme", QStringLiteral("Day")},
        {"cboCourse", QStringLiteral("BSc Physics"), "CourseID", Course},
        {"txtLICPolicyNo", QStringLiteral("P-881"), "licpolicyno", QStringLiteral("P-881")},
        {"txtLICMonthlyPremium", QStringLiteral("250.75"), "licmonthlypremium", 250.75},
        {"txtInsCompany", QStringLiteral("Life Assurance"), "InsCompany", QStringLiteral("Life Assurance")},
        {"dtpLICDateofMaturity", QDate(2035, 6, 30), "licdateofmaturity", QDate(2035, 6, 30)},
        {"txtGISaccNo", QStringLiteral("GIS-1"), "GISAccNo", QStringLiteral("GIS-1")},
        {"txtGSLIAccNo", QStringLiteral("GSLI-1"), "gsliaccno", QStringLiteral("GSLI-1")},
        {"txtGPFAccNo", QStringLiteral("GPF-1"), "gpfaccno", QStringLiteral("GPF-1")},
        {"txtPensionAccNo", QStringLiteral("PEN-1"), "pensionaccno", QStringLiteral("PEN-1")},
        {"txtPANNo", QStringLiteral("ABCDE1234F"), "PANNo", QStringLiteral("ABCDE1234F")},
        {"txtBankName", QStringLiteral("First Bank"), "BankName", QStringLiteral("First Bank")},
        {"txtBBranchName", QStringLiteral("Main Road"), "BankBranch", QStringLiteral("Main Road")},
        {"txtBankAccNo", QStringLiteral("000123456"), "BankAccNo", QStringLiteral("000123456")},
        {"txtIFSCCode", QStringLiteral("FBNK0001"), "IFSCCode", QStringLiteral("FBNK0001")},
        {"dtpDOB", QDate(1980, 4, 2), "dob", QDate(1980, 4, 2)},
        {"dtpDOJ", QDate(2005, 6, 1), "doj", QDate(2005, 6, 1)},
        {"dtpDOI", QDate(2006, 6, 1), "doi", QDate(2006, 6, 1)},
        {"dtpPromotion", QDate(2026, 1, 1), "dateofpromotion", QDate(2026, 1, 1)},
        {"dtpRetirement", QDate(2040, 4, 30), "dateofretirement", QDate(2040, 4, 30)},
        {"txtDA", QStringLiteral("12.5"), "DA", 12.5},
        {"cboAppFTPT", QStringLiteral("FT"), "AppointmentFTPT", QStringLiteral("FT")},
        {"cboFacultyType", QStringLiteral("Science"), "FacultyType", QStringLiteral("Science")},
        {"cboSalaryMode", QStringLiteral("Bank"), "SalaryMode", QStringLiteral("Bank")},
        {"txtBasicPay", QStringLiteral("15000.5"), "Basic", 15000.5},
        {"txtHRAinRs", QStringLiteral("1200"), "HRA", 1200.0},
        {"txtGrosspay", QStringLiteral("18000"), "GrossPay", 18000.0},
        {"cboPayScale", QStringLiteral("Scale B"), "PayScale", QStringLiteral("Scale B")},
        {"txtOtherAllowance", QStringLiteral("300 per month"), "OtherAllowance", 300.0, QStringLiteral("300")},
        {"txtBloodGroup", QStringLiteral("O+"), "bloodgroup", QStringLiteral("O+")},
        {"txtNameOfFather", QStringLiteral("Joseph"), "nameoffather", QStringLiteral("Joseph")},
        {"txtMotherName", QStringLiteral("Mary"), "MotherName", QStringLiteral("Mary")},
        {"cboMaritialStatus", QStringLiteral("Married"), "maritialstatus", QStringLiteral("Married")},
        {"txtSpouse", QStringLiteral("Tom"), "spouse", QStringLiteral("Tom")},
        {"chkSpouseEmployed", true, "spouseemployed", 1},
        {"txtNoOfFamilyMembers", QStringLiteral("4"), "NoOfFamilyMembers", 4},
        {"txtNameOFNominee", QStringLiteral("Tom"), "nameofnominee", QStringLiteral("Tom")},
        {"chkOwnerOfResidence", true, "ownerofresidence", 1},
        {"cboUGDegree", QStringLiteral("BSc"), "UGDegree", QStringLiteral("BSc")},
        {"cboPGDegree", QStringLiteral("MSc"), "PGDegree", QStringLiteral("MSc")},
        {"cboOtherQualifications", QStringLiteral("BEd"), "qualification", QStringLiteral("BEd")},
        {"cboSpecialization", QStringLiteral("Optics"), "Specialization", QStringLiteral("Optics")},
        {"txtTeachingExp", QStringLiteral("12"), "TeachingExpYrs", QStringLiteral("12")},
        {"txtResearchExp", QStringLiteral("3"), "ResearchExpYrs", QStringLiteral("3")},
        {"txttotexp", QStringLiteral("15"), "TotExp", QStringLiteral("15")},
        {"txtNationalPublishs", QStringLiteral("4"), "NationalPublis", QStringLiteral("4")},
        {"txtInternationalPubli", QStringLiteral("2"), "InternationalPublis", QStringLiteral("2")},
        {"txtBooksPublish", QStringLiteral("1"), "NoBooksPublis", QStringLiteral("1")},
        {"txtPatents", QStringLiteral("0 so far"), "Patents", QStringLiteral("0 so far")},
        {"txtPGProjects", QStringLiteral("6"), "NoPGProjects", QStringLiteral("6")},
        {"chkFYT", true, "FYTeacher", 1},
        {"chkDoctrateDgr", true, "DoctrateDegree", 1},
        {"txtFYCS", QStringLiteral("English"), "FYCommSub", QStringLiteral("English")},
        {"txtFYCST", QStringLiteral("Ravi"), "FYCommSubTeacher", QStringLiteral("Ravi")},
        {"txtDocProjectGuided", QStringLiteral("2"), "NoDoctorateStud", QStringLiteral("2")},
        {"chkMinority", true, "Minority", 1},
        {"chkPhysicallyHandi", true, "IsPH", 1},
        {"chkExpertMember", true, "ExpertMember", 1},
        {"chkAICTEgrants", true, "AICTEgrants", 1},
        {"txtDrvLicNo", QStringLiteral("KL02-2001"), "DrivingLicenseNo", QStringLiteral("KL02-2001")},
        {"txtDrvLicExpiry", QStringLiteral("05/Mar/2027"), "DrivingLicenseExpiry", QStringLiteral("05/Mar/2027")},
        {"txtPassportNo", QStringLiteral("M1234567"), "PassportNo", QStringLiteral("M1234567")},
        {"txtPassportExpiry", QStringLiteral("31/Jan/2028"), "PassportExpiry", QStringLiteral("31/Jan/2028")},
    };
    return entries;
}

template <class Control>
Control *control(QWidget &window, const char *name)
{
    // Looks through all descendants of the window, so the tab a box sits on does not matter. A
    // missing control is a mistake in the test, not a result, so it aborts the run and the callers
    // need no null check.
    auto *found = window.findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Puts the value into the box as the user would: types it, picks it, ticks it.
void fill(frmEmployee &window, const char *box, const QVariant &value)
{
    // Found as a plain QWidget first, because the table does not say what kind of control a name
    // belongs to; the casts below settle that. A control of some other kind is left untouched.
    QWidget *widget = control<QWidget>(window, box);
    if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        check->setChecked(value.toBool());
    } else if (auto *picker = qobject_cast<QDateEdit *>(widget)) {
        picker->setDate(value.toDate());
    } else if (auto *list = qobject_cast<QComboBox *>(widget)) {
        // A text the list holds is picked by its index, so that the id kept with the item is
        // chosen along with it. Other texts are typed, which needs an editable list.
        const int index = list->findText(value.toString());
        if (index >= 0) {
            list->setCurrentIndex(index);
        } else {
            // On failure this marks the running test as failed but returns from fill() alone; the
            // calling test carries on.
            QVERIFY2(list->isEditable(), box);
            list->setEditText(value.toString());
        }
    } else if (auto *lines = qobject_cast<QPlainTextEdit *>(widget)) {
        // Set as a whole rather than typed: the line break in "12 Hill Road\nNorth Gate" would
        // otherwise arrive as an Enter key, which the window handles in its own way.
        lines->setPlainText(value.toString());
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // Cleared first, because some boxes open with a value such as 0. The text is then sent as
        // keys, so it passes whatever the box does with typed input.
        line->clear();
        QTest::keyClicks(line, value.toString());
    }
}

// What the box shows, in the kind of value the table types.
QVariant shown(frmEmployee &window, const char *box)
{
    QWidget *widget = control<QWidget>(window, box);
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return check->isChecked();
    // A picker standing at its minimum date counts as holding no date and gives an invalid QDate.
    if (auto *picker = qobject_cast<QDateEdit *>(widget))
        return picker->date() == picker->minimumDate() ? QVariant(QDate()) : QVariant(picker->date());
    if (auto *list = qobject_cast<QComboBox *>(widget))
        return list->currentText();
    if (auto *lines = qobject_cast<QPlainTextEdit *>(widget))
        return lines->toPlainText();
    // The last case goes through control(), so a box of an unexpected kind aborts here instead of
    // reading as empty.
    return control<QLineEdit>(window, box)->text();
}

// A stored value as text, one way for both engines: dates as ISO, numbers as numbers.
QString asText(const QVariant &value)
{
    // NULL gets a text of its own, so that it cannot pass for an empty string.
    if (value.isNull())
        return QStringLiteral("<null>");
    // The time of day is dropped, so a column that comes back as a date with time equals the plain
    // date in the table: both give 2035-06-30.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate().toString(Qt::ISODate);
    // Integers, ticks and doubles all end in one form: 1, true and 1.0 give "1", and 15000.5 stays
    // "15000.5". Strings are kept out even where they look like numbers, because "0474" or
    // "000123456" would lose their leading zeros.
    bool number = false;
    const double figure = value.toDouble(&number);
    if (number && value.typeId() != QMetaType::QString)
        return QString::number(figure, 'g', 15);
    return value.toString();
}

QString storedText(db::Connection &company, qint64 id, const char *column)
{
    // A column name cannot be a bound parameter, so it is put into the statement through
    // sqlName(), while the id is bound.
    return asText(company.scalar(QStringLiteral("SELECT %1 FROM tblEmployee WHERE EmpID = ?")
                                     .arg(db::Connection::sqlName(QString::fromLatin1(column))),
                                 {id}));
}

qint64 idNamed(db::Connection &company, const QString &firstName)
{
    // Gives 0 when no member has that first name, which the tests use as the sign that nothing was
    // saved. It suits names that occur once in the test.
    return company.scalar(QStringLiteral("SELECT EmpID FROM tblEmployee WHERE FirstName = ?"), {firstName}).toLongLong();
}

void addCategory(db::Connection &company, qint64 id, const QString &name)
{
    company.execute(QStringLiteral("INSERT INTO tblPayCategories (CategoryID, Category, Remarks, blnTeachingStaff) "
                                   "VALUES (?, ?, '', 1)"),
                    {id, name});
}

void prepareLists(db::Connection &company)
{
    // Has to run before a window is loaded, or the category and the course in the table would not
    // be among its choices.
    addCategory(company, Teaching, QStringLiteral("TEACHING"));
    // The course chosen is not the first of the list, which a member without one gets.
    company.execute(QStringLiteral("INSERT INTO tblCourse (CourseID, CourseName) VALUES (?, ?), (?, ?)"),
                    {Course, QStringLiteral("BSc Physics"), Course + 1, QStringLiteral("Arts")});
}

std::unique_ptr<frmEmployee> newEntry()
{
    // The window is loaded as a new entry but not shown. Tests that look at the focus open it with
    // openRecordWindow() instead.
    auto window = std::make_unique<frmEmployee>();
    window->LoadWindow(0, false);
    return window;
}

void fillEveryBox(frmEmployee &window)
{
    for (const Entry &entry : everyBox())
        fill(window, entry.box, entry.typed);
}

void save(frmEmployee &window)
{
    // The key goes to the first name box whichever box has the focus, and saves the same way for a
    // new entry and an edit.
    QTest::keyClick(window.txtFirstName, Qt::Key_F5);
}

QString expiry(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd/MMM/yyyy"));
}

bool hasPicture(const QLabel *label)
{
    // A label that was not given a picture and one whose picture was cleared both return a null
    // pixmap.
    return !label->pixmap().isNull();
}

// Unlike a shared fixture, the one declared at the top of a test is destroyed after the windows
// declared below it, so they can still use the company while they close.
class FrmEmployeeTest : public test::TestCase
{
    Q_OBJECT

protected:
    // Makes the window known by name, which the tests need that reach it through another window.
    void setUp() override { academics::registerEmployeeWindow(); }

private Q_SLOTS:
    // Every box goes into its column and comes back into the same box on reopening; the first
    // name fills both name columns and "Deactivate" stores Active 0.
    void everyBoxIsSavedAndComesBack()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        prepareLists(company);
        auto window = newEntry();
        fillEveryBox(*window);
        save(*window);
        // Checked before the database, so that a refused save is reported with its message and not
        // as a missing row.
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
        const qint64 id = idNamed(company, QStringLiteral("Anita"));
        // The database comes with two members, so the new one must have an id beyond theirs.
        QVERIFY(id > 2);
        for (const Entry &entry : everyBox())
            QVERIFY2(storedText(company, id, entry.column) == asText(entry.stored),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(entry.column),
                                                              storedText(company, id, entry.column))));
        // The window is ready for the next member.
        QCOMPARE(window->txtFirstName->text(), QString());

        // A second window is used, so that values left in the first cannot pass for loaded ones.
        auto reopened = std::make_unique<frmEmployee>();
        QVERIFY(reopened->LoadWindow(id, true));
        // The typed value is expected back unless the entry names another; the other allowance
        // alone does, typed as "300 per month" and shown as "300".
        for (const Entry &entry : everyBox())
            QVERIFY2(shown(*reopened, entry.box) == (entry.reshown.isValid() ? entry.reshown : entry.typed),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(entry.box),
                                                              shown(*reopened, entry.box).toString())));
        // The ledger box belongs to new members and is hidden in an edit.
        QVERIFY(reopened->chkCreateLedger->isHidden());
    }

    // Saved unchanged, an edited member keeps every column as it was.
    void anEditSavedUnchangedKeepsTheMember()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        prepareLists(company);
        auto window = newEntry();
        fillEveryBox(*window);
        save(*window);
        const qint64 id = idNamed(company, QStringLiteral("Anita"));

        auto edit = std::make_unique<frmEmployee>();
        QVERIFY(edit->LoadWindow(id, true));
        // Shown on purpose: without this the later check that the window is no longer visible
        // would prove nothing.
        edit->show();
        save(*edit);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
        QVERIFY(!edit->isVisible());
        // Two members from the start and the one added here; a fourth would mean that the edit was
        // stored as a new member.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblEmployee")), qint64(3));
        // Catches values that change on the way through a box, such as an account number that
        // loses its zeros or an inverted tick that flips.
        for (const Entry &entry : everyBox())
            QVERIFY2(storedText(company, id, entry.column) == asText(entry.stored), entry.column);
    }

    // A member opened right after another, whose columns are NULL, shows none of the other's
    // values, and saving him unchanged stores none of them.
    void aMemberOpenedAfterAnotherShowsNothingOfHim()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        prepareLists(company);
        auto first = newEntry();
        fillEveryBox(*first);
        save(*first);
        const qint64 anita = idNamed(company, QStringLiteral("Anita"));
        // An id given by hand, well clear of those already used. The row names two columns besides
        // its id and leaves the others without a value.
        constexpr qint64 bina = 40;
        company.execute(QStringLiteral("INSERT INTO tblEmployee (EmpID, Name, FirstName) VALUES (?, 'Bina', 'Bina')"),
                        {bina});

        // One window is loaded twice on purpose: what is tested is whether the second load clears
        // what the first one left.
        frmEmployee window;
        QVERIFY(window.LoadWindow(anita, true));
        // Makes sure that the first member's values really were in the boxes; otherwise finding
        // them empty later would show nothing.
        QCOMPARE(window.txtBankAccNo->text(), QStringLiteral("000123456"));
        QVERIFY(window.LoadWindow(bina, true));
        QCOMPARE(window.txtFirstName->text(), QStringLiteral("Bina"));
        for (QLineEdit *box : {window.txtGISaccNo, window.txtBankAccNo, window.txtEmpCode, window.txtInsCompany,
                               window.txtDrvLicNo, window.txtPassportNo, window.txttotexp, window.txtLandLine,
                               window.txtMiddleName, window.txtDrvLicExpiry, window.txtPassportExpiry})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        // An amount without a value shows as 0 and not as an empty box.
        QCOMPARE(window.txtBasicPay->text(), QStringLiteral("0"));
        QCOMPARE(window.cboPayScale->currentText(), QString());
        QVERIFY(!window.chkblnSalesStaff->isChecked());

        window.show();
        save(window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
        // Active is left out: a NULL Active reads as not active, as Anita was made.
        for (const Entry &entry : everyBox()) {
            if (QLatin1String(entry.column) == QLatin1String("Active"))
                continue;
            // Tests for difference, not for a given value. This works because the values in the
            // table differ from what an empty box saves, so an equal column means something of
            // Anita's was carried over.
            QVERIFY2(storedText(company, bina, entry.column) != storedText(company, anita, entry.column),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(entry.column),
                                                              storedText(company, bina, entry.column))));
        }
    }

    void aBlankFirstNameIsRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        auto window = newEntry();
        // Blanks are typed instead of leaving the box empty, so the check has to look past them.
        fill(*window, "txtFirstName", QStringLiteral("   "));
        // Starts from another tab, so that the refusal has to bring the tab with the name box to
        // the front.
        window->tabEmployee->setCurrentIndex(Official);
        save(*window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{NoName});
        QCOMPARE(window->tabEmployee->currentIndex(), int(General));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblEmployee")), qint64(2));
    }

    // Lists left without a choice take their first entry: the category first by name.
    void aMemberSavedWithoutACategoryGetsTheFirst()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Sorts before the GENERAL that is already there, so it must become the first entry of the
        // list.
        addCategory(company, Accounts, QStringLiteral("ACCOUNTS"));
        auto window = newEntry();
        // Nothing is chosen when the window opens; the first entry is taken by the save, not by
        // the display.
        QCOMPARE(window->cboCategory->currentIndex(), -1);
        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        save(*window);
        const qint64 id = idNamed(company, QStringLiteral("Anita"));
        // The id 3 of ACCOUNTS is stored although the clerk chose nothing.
        QCOMPARE(storedText(company, id, "categoryid"), QString::number(Accounts));
        // This test adds no course, and with nothing to take the column gets 0.
        QCOMPARE(storedText(company, id, "CourseID"), QStringLiteral("0"));
    }

    void withNoCategoryTheListOffersSalesStaff()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // Emptied before the window is made, because the list is filled when it loads.
        fixture.company().execute(QStringLiteral("DELETE FROM tblPayCategories"));
        auto window = newEntry();
        QCOMPARE(window->cboCategory->count(), 1);
        QCOMPARE(window->cboCategory->itemText(0), QStringLiteral("SalesStaff"));
        QCOMPARE(window->cboCategory->itemData(0).toLongLong(), 1);
    }

    // The lists offer what other staff hold and every subject; the subjects are not stored.
    void theListsOfferWhatIsStored()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // The values are given to a member already there, and the window made afterwards has to
        // offer them.
        company.execute(QStringLiteral("UPDATE tblEmployee SET PayScale = 'Scale A', UGDegree = 'BA' WHERE EmpID = 2"));
        // The ids run against the alphabet: Zoology has the lower one. Algebra standing first in
        // the lists can therefore come only from sorting by name.
        company.execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectName) VALUES (901, 'Zoology'), "
                                       "(902, 'Algebra')"));
        auto window = newEntry();
        QVERIFY(window->cboPayScale->findText(QStringLiteral("Scale A")) >= 0);
        QVERIFY(window->cboUGDegree->findText(QStringLiteral("BA")) >= 0);
        // Offered is not chosen: the pay scale of another member must not be preset for a new one.
        QCOMPARE(window->cboPayScale->currentIndex(), -1);
        // Both lists are held to the same contents and order.
        for (QListWidget *subjects : {window->lstMainSubjects, window->lstAuxiliary}) {
            const QList<QListWidgetItem *> algebra = subjects->findItems(QStringLiteral("Algebra"), Qt::MatchExactly);
            const QList<QListWidgetItem *> zoology = subjects->findItems(QStringLiteral("Zoology"), Qt::MatchExactly);
            QCOMPARE(algebra.size(), 1);
            QCOMPARE(zoology.size(), 1);
            QVERIFY(subjects->row(algebra.first()) < subjects->row(zoology.first()));
        }
    }

    // After a save the next entry shows the working date in the four pickers and a year on
    // in both expiries, and keeps the boxes of the scheme the clerk is entering.
    void theNextEntryKeepsTheSchemeBoxes()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        const QDate today(2024, 2, 10);
        // Set before the window opens, since the opening fills the dates from it.
        sys::setTodayForTests(today);
        // Opened through the shell helper and not by newEntry(), because the focus is checked at
        // the end.
        auto window = test::openRecordWindow<frmEmployee>();
        QVERIFY(window);
        // Counted from the working date: retirement is proposed ten years on, and promotion two
        // years on in the next check.
        QCOMPARE(window->dtpRetirement->date(), QDate(2034, 2, 10));
        QCOMPARE(window->dtpPromotion->date(), QDate(2026, 2, 10));
        // Category and course are passed over because prepareLists() is not called here, so their
        // lists lack the entries the table names.
        for (const Entry &entry : everyBox())
            if (QLatin1String(entry.box) != QLatin1String("cboCategory")
                && QLatin1String(entry.box) != QLatin1String("cboCourse"))
                fill(*window, entry.box, entry.typed);
        save(*window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});

        // These pickers held other dates from the table, so the working date shows that they were
        // set anew.
        for (QDateEdit *picker : {window->dtpDOB, window->dtpDOI, window->dtpDOJ, window->dtpLICDateofMaturity})
            QCOMPARE(picker->date(), today);
        // One year on less a day: from 10 February 2024 the expiry is 9 February 2025.
        QCOMPARE(window->txtDrvLicExpiry->text(), QStringLiteral("09/Feb/2025"));
        QCOMPARE(window->txtPassportExpiry->text(), QStringLiteral("09/Feb/2025"));
        // Kept as they were typed.
        QCOMPARE(window->txtBasicPay->text(), QStringLiteral("15000.5"));
        QCOMPARE(window->txtGISaccNo->text(), QStringLiteral("GIS-1"));
        QCOMPARE(window->txtBankAccNo->text(), QStringLiteral("000123456"));
        QVERIFY(window->chkblnSalesStaff->isChecked());
        // The typed retirement date stays, unlike the four pickers above, and is not worked out
        // again from the working date.
        QCOMPARE(window->dtpRetirement->date(), QDate(2040, 4, 30));
        // Emptied.
        for (QLineEdit *box : {window->txtFirstName, window->txtMiddleName, window->txtEmpCode, window->txtHRAinRs,
                               window->txtDrvLicNo})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY(window->txtAddress->toPlainText().isEmpty());
        QVERIFY(!window->chkSpouseEmployed->isChecked());
        QVERIFY(!window->chkDeactivate->isChecked());
        QCOMPARE(window->cboPayScale->currentText(), QString());
        // These two lists return to a preset choice, while the category goes back to none.
        QCOMPARE(window->cboSex->currentText(), QStringLiteral("Male"));
        QCOMPARE(window->cboMaritialStatus->currentText(), QStringLiteral("Single"));
        QCOMPARE(window->cboCategory->currentIndex(), -1);
        QCOMPARE(window->tabEmployee->currentIndex(), int(General));
        QCOMPARE(QApplication::focusWidget(), window->txtFirstName);
        // The id is 0 and the window is not in edit mode, so a further save makes another member.
        QVERIFY(window->RecordId() == 0 && !window->EditMode());
    }

    // The expiry columns as kept show as kept; an empty one shows the working date.
    void storedExpiriesAreShownAsKept_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // Five kinds of stored text: one already in the shown form stays, an ISO date is turned
        // into that form, an empty text gives the working date, NULL gives an empty box, and a
        // text that is no date is shown untouched.
        QTest::newRow("kept") << QVariant(QStringLiteral("05/Mar/2027")) << QStringLiteral("05/Mar/2027");
        QTest::newRow("ISO") << QVariant(QStringLiteral("2027-03-05")) << QStringLiteral("05/Mar/2027");
        QTest::newRow("empty") << QVariant(QString()) << QStringLiteral("15/Nov/2021");
        QTest::newRow("NULL") << QVariant() << QString();
        QTest::newRow("no date") << QVariant(QStringLiteral("soon")) << QStringLiteral("soon");
    }
    void storedExpiriesAreShownAsKept()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        // Set after the fixture is built and before the load, because the load reads it for the
        // empty case.
        shell::globalSettings().WorkingDate = QDate(2021, 11, 15);
        // The same value goes into both columns, so the two boxes must follow the same rule.
        fixture.company().execute(
            QStringLiteral("UPDATE tblEmployee SET DrivingLicenseExpiry = ?, PassportExpiry = ? WHERE EmpID = 2"),
            {stored, stored});
        frmEmployee window;
        QVERIFY(window.LoadWindow(2, true));
        QCOMPARE(window.txtDrvLicExpiry->text(), shown);
        QCOMPARE(window.txtPassportExpiry->text(), shown);
    }

    // Leaving the licence expiry with no date in it is told and gives the working date.
    void aLicenceExpiryThatIsNoDateIsRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        sys::setTodayForTests(QDate(2021, 11, 15));
        auto window = test::openRecordWindow<frmEmployee>();
        QVERIFY(window);
        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        window->tabEmployee->setCurrentIndex(PersonalII);
        // Has the shape of a date but no real month.
        test::typeOver(window->txtDrvLicExpiry, QStringLiteral("31/Foo/2020"));
        // Leaving the box by Tab is what sets off the check.
        QTest::keyClick(window->txtDrvLicExpiry, Qt::Key_Tab);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{BadExpiry});
        QCOMPARE(window->txtDrvLicExpiry->text(), QStringLiteral("15/Nov/2021"));

        // Saved straight from the box, the same check stops the save.
        test::typeOver(window->txtDrvLicExpiry, QStringLiteral("later"));
        // The focus has not left the box, so the save has to make the check itself; it tells the
        // clerk and stores nothing.
        save(*window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{BadExpiry});
        QCOMPARE(idNamed(company, QStringLiteral("Anita")), qint64(0));
        // The second save passes without retyping, because the refusal has already replaced
        // "later" with the working date, and that date is what gets stored.
        save(*window);
        QCOMPARE(storedText(company, idNamed(company, QStringLiteral("Anita")), "DrivingLicenseExpiry"),
                 QStringLiteral("15/Nov/2021"));
    }

    // The photo shows when its file is there; a path whose file is gone shows without one.
    void aPhotoShowsOnlyWhenItsFileIsThere()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("anita.bmp"));
        // A real picture is written, since the window loads it from the file. The temporary folder
        // and its contents go at the end of the test.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        const QString gone = folder.filePath(QStringLiteral("gone.jpg"));
        company.execute(QStringLiteral("UPDATE tblEmployee SET PhotoPath = ? WHERE EmpID = 1"), {picture});
        company.execute(QStringLiteral("UPDATE tblEmployee SET PhotoPath = ? WHERE EmpID = 2"), {gone});

        frmEmployee window;
        QVERIFY(window.LoadWindow(1, true));
        QCOMPARE(window.lblphotopath->text(), picture);
        QVERIFY(hasPicture(window.photo));
        // Loaded into the window that still shows the first member's picture: the path of the
        // missing file is kept on the label, but the old picture must go.
        QVERIFY(window.LoadWindow(2, true));
        QCOMPARE(window.lblphotopath->text(), gone);
        QVERIFY(!hasPicture(window.photo));
    }

    // A photo chosen through the file dialog shows at once and is copied by the save under
    // the member's id.
    void aChosenPhotoIsCopiedUnderTheMembersId()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("anita.bmp"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(picture));

        auto window = newEntry();
        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        // The answer has to be set before the click, because the dialog is run and answered during
        // it.
        fixture.dialogs.answer(picture);
        QTest::mouseClick(window->cmdbrowse, Qt::LeftButton);
        // Until the save, the label gives the place the photo was chosen from.
        QCOMPARE(window->lblphotopath->text(), picture);
        QVERIFY(hasPicture(window->photo));
        save(*window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
        // The picture is taken off again so that it is not passed on to the next member.
        QVERIFY(!hasPicture(window->photo));
        const qint64 id = idNamed(company, QStringLiteral("Anita"));
        const QString copy = storedText(company, id, "PhotoPath");
        // The copy is named after the id and keeps the file's extension, as in 3.bmp for a member
        // with the id 3.
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("%1.bmp").arg(id));
        QVERIFY(QFileInfo::exists(copy));

        frmEmployee reopened;
        QVERIFY(reopened.LoadWindow(id, true));
        QCOMPARE(reopened.lblphotopath->text(), copy);
        QVERIFY(hasPicture(reopened.photo));
    }

    // Ticked for a new member, the box makes him one ledger of the staff group; an edit has
    // no such box.
    void aTickedLedgerBoxMakesOneLedger()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Counts by name within one account group, so a ledger of the same name in another group
        // would not satisfy the test.
        const auto ledgersNamed = [&](const QString &name) {
            return test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LName = ? AND "
                                                         "AccountGroupID = 20"),
                                 {name});
        };
        auto window = newEntry();
        // isHidden() tells whether the box itself was hidden. isVisible() would be false here in
        // any case, as the window is not shown.
        QVERIFY(!window->chkCreateLedger->isHidden());
        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        window->chkCreateLedger->setChecked(true);
        save(*window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
        QCOMPARE(ledgersNamed(QStringLiteral("Anita")), qint64(1));
        // The box keeps its tick for the next member; cleared, no ledger.
        QVERIFY(window->chkCreateLedger->isChecked());
        // The same window is used for the second member, so clearing the tick has to take effect
        // on an entry that follows one with a ledger.
        fill(*window, "txtFirstName", QStringLiteral("Bina"));
        window->chkCreateLedger->setChecked(false);
        save(*window);
        QCOMPARE(ledgersNamed(QStringLiteral("Bina")), qint64(0));

        frmEmployee edit;
        QVERIFY(edit.LoadWindow(idNamed(company, QStringLiteral("Anita")), true));
        QVERIFY(edit.chkCreateLedger->isHidden());
        // The box is unticked as well as hidden, so an edit cannot make a second ledger unseen.
        QVERIFY(!edit.chkCreateLedger->isChecked());
    }

    // A save the database refuses leaves nothing stored and the window as typed.
    void aFailedSaveKeepsWhatWasTyped()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        auto window = newEntry();
        window->show();
        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        fill(*window, "txtBankAccNo", QStringLiteral("000123456"));
        // Ticked so that the save has a second thing to write; the ledger count below shows that
        // it was not left behind.
        window->chkCreateLedger->setChecked(true);
        // Counted beforehand, because the database already has ledgers of its own.
        const qint64 ledgers = test::rowCount(company, QStringLiteral("tblLedger"));
        {
            // Fails the insert of this one member until the end of the block, so the save after it
            // goes through.
            auto failure = test::InjectedFailure::whenRow(company, QStringLiteral("tblEmployee"),
                                                          QStringLiteral("NEW.FirstName = 'Anita'"));
            save(*window);
            // Taken here, so that the empty list expected after the second save is not spoilt by
            // this message.
            QCOMPARE(fixture.messages.takeTexts().size(), 1);
        }
        QCOMPARE(idNamed(company, QStringLiteral("Anita")), qint64(0));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblLedger")), ledgers);
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(window->txtFirstName->text(), QStringLiteral("Anita"));
        QCOMPARE(window->txtBankAccNo->text(), QStringLiteral("000123456"));
        QVERIFY(window->chkCreateLedger->isChecked());
        // Saves what is still in the window, which shows that the failed attempt left it usable.
        save(*window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
        QVERIFY(idNamed(company, QStringLiteral("Anita")) > 0);
    }

    // A key the database holds once refuses a second member with the Employee message.
    void aTakenKeyIsToldAsAnExistingEmployee()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // The test adds the key itself, on the Name column. The first name is saved there too, so
        // a second SALES runs into it.
        company.execute(QStringLiteral("CREATE UNIQUE INDEX UX_test_EmployeeName ON tblEmployee (Name)"));
        auto window = newEntry();
        fill(*window, "txtFirstName", QStringLiteral("SALES"));
        save(*window);
        // The count and the icon are read before takeTexts(), which empties the list.
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
        QCOMPARE(fixture.messages.takeTexts(), QStringList{Exists});
        // The refused name stays in its box to be corrected.
        QCOMPARE(window->txtFirstName->text(), QStringLiteral("SALES"));
    }

    // Saving asks the right to create a member, or to change one, on "Employee".
    void saveAsksTheRightOfItsKind_data()
    {
        // A member of 0 stands for a new entry; any other value is the id to edit.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<qint64>("member");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new") << QStringLiteral("Employee|N|><") << qint64(0)
                             << QStringLiteral("User Permission denied for Creating New.");
        QTest::newRow("edit") << QStringLiteral("Employee|E|><") << qint64(2)
                              << QStringLiteral("User Permission denied for Updation.");
    }
    void saveAsksTheRightOfItsKind()
    {
        QFETCH(QString, rights);
        QFETCH(qint64, member);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        test::logInAsClerk(rights);
        db::Connection &company = fixture.company();
        frmEmployee window;
        // The window loads even without the right to save, so the refusal is expected from the
        // save.
        QVERIFY(window.LoadWindow(member, member != 0));
        fill(window, "txtFirstName", QStringLiteral("Anita"));
        save(window);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{refusal});
        // For the edit this means that the existing member was not renamed; for the new entry,
        // that none was added.
        QCOMPARE(idNamed(company, QStringLiteral("Anita")), qint64(0));
    }

    // A photo that cannot be copied is told once the member is saved, without it.
    void aPhotoThatCannotBeCopiedIsToldAfterTheSave()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("anita.bmp"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        // A file where the folder of the copies should be.
        QFile blocker(academics::Staff::ImagesFolder());
        // With a plain file of that name in place, the folder for the copies cannot be made, so
        // the copying must fail. Opening for writing creates the file.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        auto window = newEntry();
        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        fixture.dialogs.answer(picture);
        QTest::mouseClick(window->cmdbrowse, Qt::LeftButton);
        save(*window);
        QCOMPARE(fixture.messages.shown().size(), 1);
        // An exclamation and not the critical icon: the member is stored and only the photo is
        // missing.
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        fixture.messages.takeTexts();
        const qint64 id = idNamed(company, QStringLiteral("Anita"));
        QVERIFY(id > 0);
        // The path is left empty and does not point at the file that was chosen.
        QCOMPARE(storedText(company, id, "PhotoPath"), QString());
        // The window goes on to the next entry, as after any other successful save.
        QVERIFY(window->txtFirstName->text().isEmpty());
    }

    void aMissingMemberIsNotOpened()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        frmEmployee window;
        // An unknown id makes the load return false and tell the user, so a caller can give up the
        // window.
        QVERIFY(!window.LoadWindow(999, true));
        QCOMPARE(fixture.messages.takeTexts(),
                 QStringList{QStringLiteral("This Employee does not exist; nothing was loaded.")});
    }

    // F3 on the voucher type's salesman list, then a save: the member is added there, chosen,
    // and the staff window closes.
    void theSalesmanListGetsTheSavedMember()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        auto *voucherType = new vouchertypes::frmVoucherType;
        QVERIFY(voucherType->LoadWindow(0, false));
        main.AddChild(voucherType);
        // Counted before F3, since the list may already offer members.
        const int before = voucherType->cboSalesMan->count();

        voucherType->cboSalesMan->setFocus();
        QTest::keyClick(voucherType->cboSalesMan, Qt::Key_F3);
        // Fetched by name from the main window, because F3 returns nothing to the test. The
        // QPointer turns null if the window is deleted on closing.
        QPointer<frmEmployee> staff = qobject_cast<frmEmployee *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowEmployee)));
        QVERIFY(staff);
        fill(*staff, "txtFirstName", QStringLiteral("Anita"));
        // Called directly instead of by key, so that the test sees the result of the save.
        QVERIFY(staff->cmdSave_Click());

        const qint64 id = idNamed(company, QStringLiteral("Anita"));
        QCOMPARE(voucherType->cboSalesMan->count(), before + 1);
        QCOMPARE(voucherType->cboSalesMan->currentText(), QStringLiteral("Anita"));
        // The item carries the new member's id, which shows that more than the name was handed
        // back.
        QCOMPARE(voucherType->cboSalesMan->currentData().toLongLong(), id);
        QVERIFY(!staff || !staff->isVisible());
    }

    // "Create User Account" opens the login of the member's first name, or a new one named so.
    void createUserAccountOpensTheLoginOfTheName()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Takes the first user the database holds, so the test does not depend on a particular
        // login name.
        const db::Recordset users = company.query(
            QStringLiteral("SELECT UserID, UserName FROM tblUserMaster ORDER BY UserID"));
        QVERIFY(users.recordCount() > 0);
        const qint64 userId = users.value(0, QStringLiteral("UserID")).toLongLong();
        const QString userName = users.value(0, QStringLiteral("UserName")).toString();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        auto *window = new frmEmployee;
        QVERIFY(window->LoadWindow(0, false));
        main.AddChild(window);
        // Looks the window up anew at each use, since it is opened, closed and opened again; a
        // kept pointer would go stale.
        const auto usersWindow = [&] {
            return qobject_cast<shell::frmUsers *>(shell::SharedWindow(main, QString::fromLatin1(shell::WindowUsers)));
        };

        // With the name box still empty there is no login to look for, so the click is refused and
        // no window opens.
        QTest::mouseClick(window->lblUserAccount, Qt::LeftButton);
        QCOMPARE(fixture.messages.takeTexts(), QStringList{NoEmployeeName});
        QVERIFY(!usersWindow());

        fill(*window, "txtFirstName", userName);
        QTest::mouseClick(window->lblUserAccount, Qt::LeftButton);
        QVERIFY(usersWindow());
        // A name that exists opens that user for editing, with his own id, and not a new entry of
        // the same name.
        QVERIFY(usersWindow()->EditMode());
        QCOMPARE(usersWindow()->RecordId(), userId);
        QCOMPARE(usersWindow()->txtUserName->text(), userName);
        // Closed so that the next click has to open the window afresh and cannot find the old one.
        shell::UnloadWindow(usersWindow());

        fill(*window, "txtFirstName", QStringLiteral("Anita"));
        QTest::mouseClick(window->lblUserAccount, Qt::LeftButton);
        QVERIFY(usersWindow());
        // No user has this name, so the window opens as a new entry with the name already filled
        // in.
        QVERIFY(!usersWindow()->EditMode());
        QCOMPARE(usersWindow()->txtUserName->text(), QStringLiteral("Anita"));
        QCOMPARE(fixture.messages.takeTexts(), QStringList{});
    }

    // Enter on the last field of a tab goes on to the first field of the next one.
    void enterOnTheLastFieldOfATabOpensTheNext_data()
    {
        // The tab column gives the page Enter should lead to; the test starts on the one before
        // it. The other two names are object names of controls.
        QTest::addColumn<qint64>("member");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("tab");
        QTest::newRow("General") << qint64(0) << QStringLiteral("chkCreateLedger") << QStringLiteral("cboAppType")
                                 << int(Official);
        // An edit hides "Create staff Ledger": "SalesMan" is the last of the tab.
        QTest::newRow("General, edited") << qint64(2) << QStringLiteral("chkblnSalesStaff")
                                         << QStringLiteral("cboAppType") << int(Official);
        QTest::newRow("Official") << qint64(0) << QStringLiteral("txtIFSCCode") << QStringLiteral("txtDA")
                                  << int(PayTerms);
        QTest::newRow("Pay Terms") << qint64(0) << QStringLiteral("txtOtherAllowance")
                                   << QStringLiteral("txtBloodGroup") << int(PersonalI);
        QTest::newRow("Personal I") << qint64(0) << QStringLiteral("chkDoctrateDgr") << QStringLiteral("txtFYCS")
                                    << int(PersonalII);
    }
    void enterOnTheLastFieldOfATabOpensTheNext()
    {
        QFETCH(qint64, member);
        QFETCH(QString, last);
        QFETCH(QString, next);
        QFETCH(int, tab);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = test::openRecordWindow<frmEmployee>(member);
        QVERIFY(window);
        auto *from = window->findChild<QWidget *>(last);
        // The page has to be in front before setFocus(), because a control on a hidden page cannot
        // take the focus.
        window->tabEmployee->setCurrentIndex(tab - 1);
        from->setFocus();
        // Makes sure of the starting point; otherwise a wrong start could look like a wrong move.
        QCOMPARE(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key_Return);
        QCOMPARE(window->tabEmployee->currentIndex(), tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }

    // In a new entry Enter on "SalesMan" goes on to "Create staff Ledger", on the same tab.
    void enterOnSalesManGoesToTheLedgerBoxOfANewEntry()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = test::openRecordWindow<frmEmployee>();
        QVERIFY(window);
        // The same box ends the tab in an edit, as the case "General, edited" above has it; here
        // the ledger box is visible and comes in between.
        window->chkblnSalesStaff->setFocus();
        QTest::keyClick(window->chkblnSalesStaff, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->chkCreateLedger);
        QCOMPARE(window->tabEmployee->currentIndex(), int(General));
    }

    // Within a tab Enter moves on; the address takes Enter as a new line, up to ten lines.
    void enterMovesOnAndTheAddressTakesTenLines()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = test::openRecordWindow<frmEmployee>();
        QVERIFY(window);
        window->txtFirstName->setFocus();
        QTest::keyClick(window->txtFirstName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtMiddleName);
        // Shift+Enter goes back to the box before.
        QTest::keyClick(window->txtMiddleName, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window->txtFirstName);

        // Ten line breaks, as the box's limit counts them; the next Enter goes on to the city.
        window->txtAddress->setFocus();
        for (int line = 1; line <= 10; ++line) {
            QTest::keyClicks(window->txtAddress, QStringLiteral("L%1").arg(line));
            QTest::keyClick(window->txtAddress, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), window->txtAddress);
        }
        // Text is typed on the eleventh line first, so that Enter is pressed on a filled line and
        // moves on because of the limit, not because the line is empty.
        QTest::keyClicks(window->txtAddress, QStringLiteral("L11"));
        QTest::keyClick(window->txtAddress, Qt::Key_Return);
        // The last Enter added no line break: still the ten from the loop.
        QCOMPARE(window->txtAddress->toPlainText().count(u'\n'), 10);
        QCOMPARE(QApplication::focusWidget(), window->txtCity);
    }

    // The premium, commission and target boxes take numbers only.
    void theAmountBoxesTakeNumbersOnly()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        auto window = newEntry();
        for (QLineEdit *box : {window->txtLICMonthlyPremium, window->txtCommission, window->txtCommissionAmt}) {
            box->clear();
            // The letters are dropped and the point is kept, so the keys 12a.5x leave 12.5.
            QTest::keyClicks(box, QStringLiteral("12a.5x"));
            QVERIFY2(box->text() == QStringLiteral("12.5"), qPrintable(box->objectName() + u':' + box->text()));
        }
    }
};

} // namespace

// Registered in this file because the class is in an unnamed namespace and cannot be named from
// another one.
TAVRIN_REGISTER_TEST(FrmEmployeeTest)

#include "tst_frmemployee.moc"

#include "ExamSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Users.h"
#include "Workstations.h"

#include "academics/exams/ExamTemplates.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
namespace ExamTemplates = tavrin::academics::ExamTemplates;
using ExamTemplates::SubjectRow;
using ExamTemplates::TemplateRecord;

namespace {

// Each row of a template as "VchID:VchNo:VchDate:name:course:semester:CCID:subject:date:time:
// type:pass:max:type id", in the order written; a null shows as "-".
QStringList rowsOf(db::Connection &company, qint64 vchId)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT VchID, VchNo, VchDate, ExamTemplate, CourseID, SemesterID, CCID, "
                                         "SubjectID, ExamDate, ExamTime, ExamType, PassMark, MaximumMark, VchtypeID "
                                         "FROM tblExamTemplate WHERE VchID = ? ORDER BY ID"),
                          {vchId});
}

TemplateRecord midTerm(qint64 vchId = 0)
{
    return {.vchId = vchId,
            .vchNo = 4,
            .vchDate = QDate(2021, 10, 1),
            .name = QStringLiteral("Mid-term 'A'"),
            .courseId = BSc,
            .semesterId = Sem1,
            .ccId = Annexe,
            .vchTypeId = TemplateType,
            .subjects = {{.subjectId = Physics,
                          .examDate = QDate(2021, 10, 5),
                          .examTime = QStringLiteral("10:30"),
                          .examType = QStringLiteral("Writ'n"),
                          .passMark = 35,
                          .maximumMark = 100},
                         {.subjectId = Chemistry}}};
}

qint64 save(db::Connection &company, const TemplateRecord &record)
{
    db::Transaction transaction(company);
    const qint64 vchId = ExamTemplates::SaveTemplate(transaction, record);
    transaction.commit();
    return vchId;
}

} // namespace

class ExamTemplatesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("EXAMTEMPLATES"));
        test::logInAsAdmin();
        test::examschool::fill(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // A new template takes the next VchID of the whole table, one row per subject in order,
    // each value as given: quotes kept, an empty date and time stored as NULL, marks of an
    // empty cell 0. Read back it is the template that was saved, with its subjects' names.
    void aTemplateIsStoredAsGivenAndReadBack()
    {
        addTemplate(company(), {.vchId = 7, .vchNo = 1, .name = "Other", .subjects = {{Maths, 20, 50}}});

        const qint64 vchId = save(company(), midTerm());

        QCOMPARE(vchId, qint64(8));
        QCOMPARE(rowsOf(company(), vchId),
                 (QStringList{"8:4:2021-10-01:Mid-term 'A':1:1:2:5:2021-10-05:10:30:Writ'n:35:100:33",
                              "8:4:2021-10-01:Mid-term 'A':1:1:2:51:-:-::0:0:33"}));
        const std::optional<ExamTemplates::StoredTemplate> stored = ExamTemplates::ReadTemplate(company(), vchId);
        QVERIFY(stored);
        QCOMPARE(stored->vchNo, qint64(4));
        QCOMPARE(stored->vchDate, QDate(2021, 10, 1));
        QCOMPARE(stored->name, QStringLiteral("Mid-term 'A'"));
        QCOMPARE(stored->courseId, BSc);
        QCOMPARE(stored->semesterId, Sem1);
        QCOMPARE(stored->ccId, Annexe);
        QCOMPARE(stored->subjects.size(), 2);
        QCOMPARE(stored->subjects.at(0).row, midTerm().subjects.at(0));
        QCOMPARE(stored->subjects.at(0).subjectName, QStringLiteral("Physics"));
        QCOMPARE(stored->subjects.at(1).row, midTerm().subjects.at(1));
        QCOMPARE(stored->subjects.at(1).subjectName, QStringLiteral("Chemistry"));
        QVERIFY(!ExamTemplates::ReadTemplate(company(), 9));
    }

    // An edit replaces the template's rows under its own VchID, however many it had; other
    // templates keep theirs.
    void anEditRewritesEveryRowUnderTheSameId()
    {
        addTemplate(company(), {.vchId = 3, .vchNo = 1, .name = "Old", .subjects = {{Physics, 1, 2}, {Chemistry, 1, 2},
                                                                                       {Maths, 1, 2}}});
        addTemplate(company(), {.vchId = 4, .vchNo = 2, .name = "Kept", .subjects = {{Maths, 20, 50}}});
        const QStringList kept = rowsOf(company(), 4);

        TemplateRecord edited = midTerm(3);
        edited.subjects[1].passMark = 18;
        QCOMPARE(save(company(), edited), qint64(3));

        QCOMPARE(rowsOf(company(), 3),
                 (QStringList{"3:4:2021-10-01:Mid-term 'A':1:1:2:5:2021-10-05:10:30:Writ'n:35:100:33",
                              "3:4:2021-10-01:Mid-term 'A':1:1:2:51:-:-::18:0:33"}));
        QCOMPARE(rowsOf(company(), 4), kept);
    }

    // The lists the window offers: subjects by name; the semesters any course plans, whatever
    // the course; a course's subjects of a semester by their priority; the next number of a
    // voucher type.
    void theListsOfTheWindow()
    {
        insert(company(), "tblSemester", {{"SemesterID", 3}, {"Semester", "SEM 0 (unplanned)"}});
        const auto texts = [](const QList<shell::PickEntry> &entries) {
            QStringList shown;
            for (const shell::PickEntry &entry : entries)
                shown << QString::number(entry.id) + u'=' + entry.text;
            return shown;
        };
        QCOMPARE(texts(ExamTemplates::SubjectList(company())), (QStringList{"51=Chemistry", "56=Maths", "5=Physics"}));
        QCOMPARE(texts(ExamTemplates::PlannedSemesters(company())), (QStringList{"1=SEM 1", "2=SEM 2"}));
        QCOMPARE(texts(ExamTemplates::CourseSubjects(company(), BSc, Sem1)), (QStringList{"5=Physics", "51=Chemistry"}));
        QCOMPARE(texts(ExamTemplates::CourseSubjects(company(), BCom, Sem2)), QStringList());
        QCOMPARE(ExamTemplates::SubjectName(company(), Maths), QStringLiteral("Maths"));

        QCOMPARE(ExamTemplates::ProposedNumber(company(), TemplateType), qint64(1));
        addTemplate(company(), {.vchId = 1, .vchNo = 6, .subjects = {{Physics, 1, 2}}});
        Template otherType{.vchId = 2, .vchNo = 40, .subjects = {{Physics, 1, 2}}};
        addTemplate(company(), otherType);
        company().execute(QStringLiteral("UPDATE tblExamTemplate SET VchtypeID = 1033 WHERE VchID = 2"));
        QCOMPARE(ExamTemplates::ProposedNumber(company(), TemplateType), qint64(7));
    }

    // A template a mark list is entered against is not deleted; one that none uses goes, and
    // only it.
    void deletingIsRefusedWhileAMarkListUsesTheTemplate()
    {
        addTemplate(company(), {.vchId = 1, .vchNo = 1, .subjects = {{Physics, 20, 50}, {Chemistry, 20, 50}}});
        addTemplate(company(), {.vchId = 2, .vchNo = 2, .subjects = {{Maths, 20, 50}}});
        addMarkList(company(), {.vchId = 1, .vchNo = 1, .templateId = 2});
        QVERIFY(!ExamTemplates::IsUsedByMarkList(company(), 1));
        QVERIFY(ExamTemplates::IsUsedByMarkList(company(), 2));

        {
            db::Transaction transaction(company());
            const std::optional<test::Told> refused = test::thrown<ExamTemplates::TemplateInUse>(
                [&] { ExamTemplates::DeleteTemplate(transaction, 2); });
            QVERIFY(refused);
            QCOMPARE(refused->text,
                     QStringLiteral("Exam Template is associated with Mark List. Please delete the Mark List and continue."));
        }
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExamTemplate WHERE VchID = 2"_qs), qint64(1));

        db::Transaction transaction(company());
        ExamTemplates::DeleteTemplate(transaction, 1);
        transaction.commit();
        QCOMPARE(test::rowTexts(company(), u"SELECT DISTINCT VchID FROM tblExamTemplate"_qs), QStringList{"2"});
    }

    // Workstations saving new templates at once each get an id of their own, and each
    // template holds its own rows and no other's, while another workstation keeps editing a
    // stored template.
    void workstationsSavingAtOnceNeverShareAnId()
    {
        addTemplate(company(), {.vchId = 1, .vchNo = 1, .name = "Edited", .subjects = {{Maths, 1, 2}}});
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::map<qint64, QString> saved;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                TemplateRecord record = midTerm(number == 1 ? 1 : 0);
                record.name = QStringLiteral("W%1-%2").arg(number).arg(s);
                record.vchNo = number * 10 + s;
                db::Transaction transaction(*workstation);
                const qint64 vchId = ExamTemplates::SaveTemplate(transaction, record);
                transaction.commit();
                const QMutexLocker lock(&mutex);
                saved[vchId] = record.name;
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // The editing workstation's template, and one new id for every other save.
        QCOMPARE(int(saved.size()), 1 + (Workstations - 1) * SavesEach);
        for (const auto &[vchId, name] : saved) {
            QCOMPARE(test::rowTexts(company(),
                                    u"SELECT ExamTemplate, SubjectID FROM tblExamTemplate WHERE VchID = ? ORDER BY ID"_qs,
                                    {vchId}),
                     (QStringList{name + ":5", name + ":51"}));
        }
        QCOMPARE(test::rowCount(company(), u"tblExamTemplate"_qs), qint64(2 * saved.size()));
    }
};

TAVRIN_REGISTER_TEST(ExamTemplatesTest)
#include "tst_examtemplates.moc"

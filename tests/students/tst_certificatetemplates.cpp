/*
 * Checks how certificate templates are numbered, saved, read back, listed and refused for a taken
 * name, and what the tree of insertable fields holds. The company is opened and closed around the
 * single test, so every data row starts with no templates and the first ids handed out are 1 and
 * 2. Templates under test go through a helper that commits SaveTemplate; rows needed under chosen
 * ids are inserted by plain SQL instead. Results are read both through ReadTemplate and straight
 * from tblTemplate.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/CertificateTemplates.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QTest>

using namespace tavrin;
using namespace tavrin::students::CertificateTemplates;

namespace {

// Id 0 in the record asks for a new template, another id rewrites that one. A refused name leaves
// here as a DbError before the commit.
qint64 saved(db::Connection &company, const TemplateRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveTemplate(transaction, record);
    transaction.commit();
    return id;
}

// The four flags stay at their defaults, so tests about flags build their record themselves.
TemplateRecord named(const QString &name, qint64 id = 0)
{
    return {.id = id, .name = name, .html = QStringLiteral("<p>Certified that &lt;StudentName&gt;</p>")};
}

// Goes around SaveTemplate and its numbering, which lets a test lay out gaps. Only id and name are
// filled, enough for the numbering and the list.
void store(db::Connection &company, qint64 id, const QString &name)
{
    company.execute(QStringLiteral("INSERT INTO tblTemplate (TemplateID, TemplateName) VALUES (?, ?)"), {id, name});
}

QString nameOf(db::Connection &company, qint64 id)
{
    return company.scalar(QStringLiteral("SELECT TemplateName FROM tblTemplate WHERE TemplateID = ?"), {id}).toString();
}

// "name:checkFees student staff tc" of the stored template, as the certificate window reads it.
QString flagsOf(const TemplateRecord &record)
{
    // A record with checkFees, student and tc set reads "name:1101". The name goes in first and
    // later arg() calls would fill a place marker inside it, so test names must not contain a
    // percent sign followed by a digit.
    return QStringLiteral("%1:%2%3%4%5")
        .arg(record.name)
        .arg(int(record.checkFees))
        .arg(int(record.student))
        .arg(int(record.staff))
        .arg(int(record.tc));
}

} // namespace

class CertificateTemplatesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Opening for each test, not once for the class, is what lets the tests below expect fixed
    // ids.
    void setUp() override { m_company = &m_shared.open(QStringLiteral("TEMPLATES")); }
    void tearDown() override { m_shared.close(); }

private Q_SLOTS:
    void newTemplatesTakeTheHighestIdPlusOne_data()
    {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<QList<qint64>>("deleted");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("first of the company") << QList<qint64>{} << QList<qint64>{} << qint64(1);
        QTest::newRow("after two") << QList<qint64>{1, 2} << QList<qint64>{} << qint64(3);
        // Ids 1 and 3 remain, so the next is 4: the gap at 2 is not filled.
        QTest::newRow("after a deletion in the middle") << QList<qint64>{1, 2, 3} << QList<qint64>{2} << qint64(4);
        // Ids 1 and 2 remain, so the next is 3 again: the number comes from the rows present, and
        // a deleted highest id is reused.
        QTest::newRow("after the highest was deleted") << QList<qint64>{1, 2, 3} << QList<qint64>{3} << qint64(3);
    }
    void newTemplatesTakeTheHighestIdPlusOne()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(QList<qint64>, deleted);
        QFETCH(qint64, expected);
        db::Connection &company = *m_company;
        // Guards the premise of the expected ids, which hold only if no template was there before.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(0));
        for (qint64 id : stored)
            store(company, id, QStringLiteral("T%1").arg(id));
        for (qint64 id : deleted)
            company.execute(QStringLiteral("DELETE FROM tblTemplate WHERE TemplateID = ?"), {id});

        QCOMPARE(saved(company, named(QStringLiteral("Bonafide"))), expected);
        QCOMPARE(nameOf(company, expected), QStringLiteral("Bonafide"));
    }

    // Name and text go in as bound values: apostrophes and markup come back as they went in,
    // and so do the flags. An edit rewrites the row it names.
    void savedAsTypedAndReadBack()
    {
        db::Connection &company = *m_company;
        // The text mixes double quotes, single apostrophes and a doubled one, which must come back
        // as two and not be folded into one.
        const TemplateRecord record{.name = QStringLiteral("St. Mary's TC"),
                                    .html = QStringLiteral("<p style=\"font-weight:600\">Mary's son's '' <b>X</b></p>"),
                                    .checkFees = true,
                                    .student = true,
                                    .staff = false,
                                    .tc = true};
        const qint64 id = saved(company, record);
        std::optional<TemplateRecord> read = ReadTemplate(company, id);
        QVERIFY(read);
        QCOMPARE(read->id, id);
        QCOMPARE(read->html, record.html);
        QCOMPARE(flagsOf(*read), QStringLiteral("St. Mary's TC:1101"));

        TemplateRecord edited = *read;
        edited.name = QStringLiteral("Staff's certificate");
        edited.html = QStringLiteral("<p>O'Neil</p>");
        // Every flag is turned over, 1101 to 0010, so a flag the update left out would keep its
        // old value and show.
        edited.checkFees = false;
        edited.student = false;
        edited.staff = true;
        edited.tc = false;
        QCOMPARE(saved(company, edited), id);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(1));
        read = ReadTemplate(company, id);
        QVERIFY(read);
        QCOMPARE(read->html, QStringLiteral("<p>O'Neil</p>"));
        QCOMPARE(flagsOf(*read), QStringLiteral("Staff's certificate:0010"));
        // Only one template exists, so the next id has none and the read returns an empty
        // optional.
        QVERIFY(!ReadTemplate(company, id + 1));
    }

    // Another workstation deleted the template while it was open: the edit writes it again
    // under its own id, which certificates issued from it name.
    void anEditedTemplateDeletedMeanwhileIsWrittenAgain()
    {
        db::Connection &company = *m_company;
        const qint64 first = saved(company, named(QStringLiteral("Bonafide")));
        const qint64 second = saved(company, named(QStringLiteral("Conduct")));
        // Dereferenced unchecked, since the template was committed two lines earlier.
        TemplateRecord edited = *ReadTemplate(company, first);
        company.execute(QStringLiteral("DELETE FROM tblTemplate WHERE TemplateID = ?"), {first});

        edited.name = QStringLiteral("Bonafide (new)");
        // The save finds no row with id 1 and inserts one under it. Treated as a new template it
        // would have got 3, as Conduct holds 2.
        QCOMPARE(saved(company, edited), first);
        QCOMPARE(nameOf(company, first), QStringLiteral("Bonafide (new)"));
        QCOMPARE(nameOf(company, second), QStringLiteral("Conduct"));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(2));
    }

    void aNameAnotherTemplateHoldsIsRefused_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("new, same name") << qint64(0) << QStringLiteral("Bonafide");
        QTest::newRow("new, other case") << qint64(0) << QStringLiteral("BONAFIDE");
        // Id 2 is Conduct, the second template the test saves into the empty company.
        QTest::newRow("edit taking another's name") << qint64(2) << QStringLiteral("Bonafide");
    }
    void aNameAnotherTemplateHoldsIsRefused()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        db::Connection &company = *m_company;
        saved(company, named(QStringLiteral("Bonafide")));
        saved(company, named(QStringLiteral("Conduct")));

        // Stays empty if the save goes through, so the comparison below fails in that case as
        // well.
        std::optional<db::ErrorKind> kind;
        try {
            saved(company, named(name, id));
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, std::optional(db::ErrorKind::UniqueViolation));
        // Still the two templates saved at the start, each under its own name: the refused save
        // added nothing and renamed nothing.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblTemplate")), qint64(2));
        QCOMPARE(nameOf(company, 1), QStringLiteral("Bonafide"));
        QCOMPARE(nameOf(company, 2), QStringLiteral("Conduct"));
    }

    void theListIsByName()
    {
        db::Connection &company = *m_company;
        // The ids run against the names: by id this one would come first, by name the order is 2,
        // 3, 1.
        store(company, 1, QStringLiteral("transfer"));
        store(company, 2, QStringLiteral("Bonafide"));
        store(company, 3, QStringLiteral("Conduct"));
        QCOMPARE(TemplateList(company),
                 (QList<shell::PickEntry>{{2, QStringLiteral("Bonafide")},
                                          {3, QStringLiteral("Conduct")},
                                          {1, QStringLiteral("transfer")}}));
    }

    // The tree offers each field once, under its own name but for the one column whose name
    // means nothing to a user.
    void theFieldTreeGroupsTheFields()
    {
        const QList<TemplateFieldGroup> &tree = TemplateFieldTree();
        QStringList groups;
        QList<qsizetype> sizes;
        // A set drops repeats, so its size matches the sum of the group sizes, 75, only if no key
        // occurs twice, even across groups.
        QSet<QString> keys;
        QStringList renamed;
        for (const TemplateFieldGroup &group : tree) {
            groups << group.name;
            sizes << group.fields.size();
            for (const TemplateField &field : group.fields) {
                keys << field.key;
                if (field.text != field.key)
                    renamed << field.key + u'=' + field.text;
            }
        }
        QCOMPARE(groups, (QStringList{"Functions", "CertificateDetails", "Class", "Student", "Staff"}));
        // Adding or removing a field means changing its group's size here and in the sum below.
        QCOMPARE(sizes, (QList<qsizetype>{6, 2, 5, 29, 33}));
        QCOMPARE(keys.size(), 6 + 2 + 5 + 29 + 33);
        QCOMPARE(renamed, QStringList{QStringLiteral("LGAddress=LocalGuardianAddress")});
        // The first field of the first group and the last field of the last group pin the order
        // within the groups at both ends.
        QCOMPARE(tree.at(0).fields.first().key, QStringLiteral("MONTHNAME(MONTH())"));
        QCOMPARE(tree.at(4).fields.last().key, QStringLiteral("EmpInsCompany"));
    }

private:
    test::SharedCompany m_shared;
    // Set anew by each setUp and valid only until tearDown closes the company.
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(CertificateTemplatesTest)

#include "tst_certificatetemplates.moc"

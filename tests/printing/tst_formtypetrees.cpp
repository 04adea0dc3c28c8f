/*
 * Pins the element tree that formTypeTree builds for a document kind and that WindowsTemplate
 * exposes through tree(). A tree is a flat list in which a section node is followed by its
 * elements, and both itemRange and selected() are indexes into that list. The tests compare counts
 * per section, keys, texts and the first selected element, and check that an unknown kind gives an
 * empty tree. No template is loaded here, so records and ticks are those of a fresh model.
 */
#include "TestCase.h"
#include "TestMain.h"

#include "printing/FormTypeTrees.h"
#include "printing/WindowsTemplate.h"

#include <QTest>

using namespace tavrin::printing;

namespace {

QStringList keysOf(const FormTypeTree &tree, const QVector<int> &indexes)
{
    QStringList keys;
    for (int i : indexes)
        keys << tree.nodes[i].key;
    return keys;
}

// The section value serves as the index, so the four sections must number 0 to 3 in the order
// Header, PageHeader, ItemDetails, ReportFooter. A fifth section would need a longer vector.
QVector<int> sectionCounts(const FormTypeTree &tree)
{
    QVector<int> counts(4, 0);
    for (const TreeNode &node : tree.nodes)
        ++counts[int(node.section)];
    return counts;
}

} // namespace

// The element tree each document kind offers the designer: which elements exist, where they
// are drawn, and which columns the item resize grid shows.
class FormTypeTreesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void eachKindBuildsItsTree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("nodes");
        // Nodes per section, section node included: Header, PageHeader, ItemDetails, ReportFooter.
        QTest::addColumn<QVector<int>>("perSection");
        QTest::addColumn<QString>("firstElement");
        QTest::addColumn<QStringList>("itemRange");

        const QStringList feeColumns = {"ItemDetails", "SlNo",        "FeesHead", "Period",   "Installment",
                                        "DueDate",     "Fees",        "Fine",     "FinePaid", "FeeDiscount",
                                        "Concession",  "FeesPayable", "Amount",   "ActAmount"};
        const QStringList documentColumns = {"ItemDetails", "SlNo", "DocumentName", "DocumentID", "Remarks"};
        QTest::newRow("fee receipt") << "FeesReceipt" << 86 << QVector<int>{10, 27, 14, 35} << "CompanyName"
                                     << feeColumns;
        QTest::newRow("document receipt")
            << "DocumentReceipt" << 56 << QVector<int>{10, 18, 5, 23} << "CompanyName" << documentColumns;
        QTest::newRow("document delivery")
            << "DocumentDelivery" << 56 << QVector<int>{10, 18, 5, 23} << "CompanyName" << documentColumns;
        // The accounts range does not coincide with its section: it starts at SlNo, after the
        // ItemDetails node, and takes in ReportFooter, which still makes seven entries. The
        // section counts add up to the node total, here 10 + 17 + 7 + 21 = 55.
        QTest::newRow("accounts") << "Accounts" << 55 << QVector<int>{10, 17, 7, 21} << "CompanyName"
                                  << QStringList{"SlNo",         "CrLedger", "CrLedgerCode", "CrLedgerAddress",
                                                 "CrLedgerPhNo", "Amount",   "ReportFooter"};
        QTest::newRow("cheque") << "ChequePrinting" << 8 << QVector<int>{8, 0, 0, 0} << "CheQ_Date" << QStringList{};
    }

    void eachKindBuildsItsTree()
    {
        QFETCH(QString, kind);
        QFETCH(int, nodes);
        QFETCH(QVector<int>, perSection);
        QFETCH(QString, firstElement);
        QFETCH(QStringList, itemRange);

        const WindowsTemplate model(kind);
        const FormTypeTree &tree = model.tree();
        QCOMPARE(tree.nodes.size(), nodes);
        QCOMPARE(sectionCounts(tree), perSection);
        QCOMPARE(keysOf(tree, tree.itemRange), itemRange);
        // Node 0 is a section node, so a fresh model must select an element after it.
        QCOMPARE(tree.nodes[model.selected()].key, firstElement);
        for (int i = 0; i < tree.nodes.size(); ++i) {
            QVERIFY(model.record(i).isEmpty());
            QVERIFY(!model.isChecked(i));
        }
        // Every element hangs under a section node of its own section.
        QVERIFY(tree.nodes.first().isSection);
        // Comparing with the node before is enough. The list begins with a section node, so an
        // element that shares its predecessor's section leads back step by step to such a node.
        // Section nodes are skipped because the section may change there.
        for (int i = 1; i < tree.nodes.size(); ++i)
            if (!tree.nodes[i].isSection)
                QCOMPARE(tree.nodes[i].section, tree.nodes[i - 1].section);
    }

    void deliveryIsTheReceiptTree()
    {
        const FormTypeTree receipt = formTypeTree(QStringLiteral("DocumentReceipt"));
        const FormTypeTree delivery = formTypeTree(QStringLiteral("DocumentDelivery"));
        // A failed QCOMPARE leaves the function, so past this point one counter can index both
        // lists.
        QCOMPARE(delivery.nodes.size(), receipt.nodes.size());
        for (int i = 0; i < receipt.nodes.size(); ++i) {
            QCOMPARE(delivery.nodes[i].key, receipt.nodes[i].key);
            QCOMPARE(delivery.nodes[i].text, receipt.nodes[i].text);
        }
    }

    // PageHeader appears twice because its text depends on the kind as well as the key. The last
    // two rows are the counter-check, where text and key are equal.
    void nodeTextsThatDifferFromTheirKeys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("logo") << "FeesReceipt"
                              << "LOGO"
                              << "Company Logo";
        QTest::newRow("separator") << "DocumentReceipt"
                                   << "HSeperator"
                                   << "";
        QTest::newRow("item discount") << "FeesReceipt"
                                       << "ItemDiscount"
                                       << "ItmDisc";
        QTest::newRow("accounts page header") << "Accounts"
                                              << "PageHeader"
                                              << "PageHeader Tag";
        QTest::newRow("fee page header") << "FeesReceipt"
                                         << "PageHeader"
                                         << "PageHeader";
        QTest::newRow("box") << "FeesReceipt"
                             << "Box20"
                             << "Box20";
    }

    void nodeTextsThatDifferFromTheirKeys()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, text);
        const FormTypeTree tree = formTypeTree(kind);
        const int node = tree.indexOf(key);
        // An unknown key gives -1, which must not reach the index below.
        QVERIFY(node >= 0);
        QCOMPARE(tree.nodes[node].text, text);
    }

    // Tests both sides of the border between the sections, then the end of the numbering: Box20
    // exists, as the table of texts shows, while Box21 must be unknown.
    void boxesSplitBetweenPageHeaderAndFooter()
    {
        const FormTypeTree tree = formTypeTree(QStringLiteral("FeesReceipt"));
        QCOMPARE(tree.nodes[tree.indexOf(QStringLiteral("Box10"))].section, TreeSection::PageHeader);
        QCOMPARE(tree.nodes[tree.indexOf(QStringLiteral("Box11"))].section, TreeSection::ReportFooter);
        QCOMPARE(tree.indexOf(QStringLiteral("Box21")), -1);
    }

    // Kinds are matched exactly: feesreceipt differs from FeesReceipt in case alone and still
    // gives nothing. Without nodes there is nothing to select, so selected() is -1.
    void otherKindsGiveAnEmptyTree()
    {
        for (const char *kind : {"", "Invoice", "feesreceipt", "Cheque"}) {
            const WindowsTemplate model(QString::fromLatin1(kind));
            QCOMPARE(model.nodeCount(), 0);
            QCOMPARE(model.selected(), -1);
            QVERIFY(model.tree().itemRange.isEmpty());
        }
    }
};

TAVRIN_REGISTER_TEST(FormTypeTreesTest)
#include "tst_formtypetrees.moc"

#include "TestCase.h"
#include "TestMain.h"

class MarkListsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void placeholder() {}
};

TAVRIN_REGISTER_TEST(MarkListsTest)

#include "tst_marklists.moc"

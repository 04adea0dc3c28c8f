#include "TestInstall.h"

#include <QCoreApplication>

#include <cstring>
#include <exception>

// Makes the model every test of a CTest run copies its companies from, for the engine under
// test; "drop" removes it again.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "drop") == 0) {
        try {
            tavrin::test::dropSharedModel();
        } catch (const std::exception &error) {
            qCritical("Could not drop the model: %s", error.what());
            return 1;
        }
        return 0;
    }
    return tavrin::test::makeSharedModel() ? 0 : 1;
}

#include "TestCase.h"

#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/Registry.h"

#include "platform/sys/Clock.h"

namespace tavrin::test {

void resetProgramState()
{
    shell::clearRegistry();
    shell::setCompanionLauncher({});
    sys::setNowForTests();
    // A whole new context, so whatever it comes to keep is fresh too; the old connections
    // close as it goes.
    shell::app() = shell::AppContext();
}

void TestCase::init()
{
    resetProgramState();
    setUp();
}

void TestCase::cleanup()
{
    tearDown();
    resetProgramState();
}

} // namespace tavrin::test

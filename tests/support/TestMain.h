#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace tavrin::test {

// Every test class of one test executable registers itself; the executable's main runs
// them in turn, windows drawn offscreen.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char *name, TestFactory factory);
int runRegisteredTests(int argc, char *argv[]);

} // namespace tavrin::test

#define TAVRIN_REGISTER_TEST(Class)                                                                                   \
    static const bool Class##Registered =                                                                              \
        tavrin::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });

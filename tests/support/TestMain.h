#pragma once

#include "TestCase.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

namespace tavrin::test {

// Every test class of one test executable registers itself, with the file it is in; the
// executable's main runs them in turn (or those of one file), windows drawn offscreen.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char *name, const char *sourceFile, TestFactory factory);
int runRegisteredTests(int argc, char *argv[]);
// A failure found outside any test function (a fixture of a whole class going away): it is
// printed and makes the executable fail.
void failOutsideTest(const QString &failure);

} // namespace tavrin::test

// Only classes on the test base register: their functions each start from a clean program.
#define TAVRIN_REGISTER_TEST(Class)                                                                                    \
    static_assert(std::is_base_of_v<tavrin::test::TestCase, Class>,                                                    \
                  #Class " must derive from tavrin::test::TestCase");                                                  \
    static const bool Class##Registered = tavrin::test::registerTest(                                                  \
        #Class, __FILE__, [] { return std::unique_ptr<QObject>(new Class); });

#pragma once

#include <QObject>

namespace tavrin::test {

// Forgets what the program keeps for the whole process: every registration and hook of the
// registry, the companion launcher, the settings record and the two connections.
void resetProgramState();

// The base of every test class. Each test function starts from a clean registry and a fresh
// settings record, and leaves neither behind, whatever an earlier function did or where it
// stopped. A class prepares its functions in setUp() (the wiring it needs included) and
// tidies in tearDown(); it declares no init() or cleanup() slot of its own, which would hide
// these: the test main refuses such a class.
class TestCase : public QObject
{
    Q_OBJECT

protected:
    // Runs after the reset, before each test function; a failed check in it skips the function.
    virtual void setUp() {}
    // Runs after each test function, before the reset.
    virtual void tearDown() {}

private Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace tavrin::test

#pragma once

#include <QStringList>

#include <functional>

namespace tavrin::test {

// Runs work(1) .. work(count) at the same moment, each on a thread of its own, as
// workstations saving together do; each opens its own connection. Gives the text of every
// error the work threw, empty when none did.
QStringList RunAtOnce(int count, const std::function<void(int number)> &work);

} // namespace tavrin::test

#pragma once

#include "shell/helpers/Money.h"

// The one rule every joining lets a due off by: the fees joining, the class join and the bus
// joining all post the amount less this.
namespace tavrin::students {

// The concession on one due: a percentage, when not 0, takes the place of the amount; never
// more than the due itself, so that no concession leaves the student owing less than nothing
// on one due to be taken off his others.
inline double ConcessionOn(double amount, double percentage, double concessionAmount, int decimals)
{
    double concession =
        shell::isZeroAmount(percentage, decimals) ? concessionAmount : amount * percentage / 100.0;
    if (shell::compareAmount(amount, 0, decimals) > 0 && shell::compareAmount(concession, amount, decimals) > 0)
        concession = amount;
    return concession;
}

} // namespace tavrin::students

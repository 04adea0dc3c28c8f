#pragma once

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QString>

namespace tavrin::vouchertypes {

// The company's amount mask, and the decimals every amount of the books is brought to
// before it is written.
inline QString companyAmountMask()
{
    return shell::amountMask(shell::globalSettings().AmountFormat);
}

inline int amountDecimals()
{
    return shell::amountDecimals(shell::globalSettings().AmountFormat);
}

} // namespace tavrin::vouchertypes

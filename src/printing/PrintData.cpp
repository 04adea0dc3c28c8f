/*
 * Creates the shared print record on first use and empties it in place.
 */
#include "PrintData.h"

namespace tavrin::printing {

PrintData &printData()
{
    static PrintData data;
    return data;
}

void resetPrintData()
{
    printData() = PrintData();
}

} // namespace tavrin::printing

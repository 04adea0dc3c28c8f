#include "PrintData.h"

namespace tavrin::printing {

PrintData &printData()
{
    static PrintData data;
    return data;
}

} // namespace tavrin::printing

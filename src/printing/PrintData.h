#pragma once

namespace tavrin::printing {

// The document a printing window hands to the print windows; filled by the helper that owns
// the print-data record.
struct PrintData
{
    int ItemCount = 0;
};

// The one record of the process.
PrintData &printData();

} // namespace tavrin::printing

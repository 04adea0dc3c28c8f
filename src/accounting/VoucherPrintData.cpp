#include "VoucherPrintData.h"

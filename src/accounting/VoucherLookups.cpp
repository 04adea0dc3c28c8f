#include "VoucherLookups.h"

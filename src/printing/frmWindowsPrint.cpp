#include "printing/frmWindowsPrint.h"

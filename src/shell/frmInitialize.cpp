#include "frmInitialize.h"

#include "frmUserGroups.h"

#include "frmUsers.h"

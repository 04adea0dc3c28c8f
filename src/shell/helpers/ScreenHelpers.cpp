#include "ScreenHelpers.h"

#include "FormHelpers.h"

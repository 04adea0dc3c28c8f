#include "ListHelpers.h"

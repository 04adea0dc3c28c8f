#include "FlexGrid.h"

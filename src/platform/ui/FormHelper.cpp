#include "FormHelper.h"

#include "platform/print/PageSurface.h"

#include "TestInstall.h"
#include "TestMain.h"

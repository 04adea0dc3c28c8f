#include "ApplicationSettings.h"

#include "printing/WindowsDrawing.h"

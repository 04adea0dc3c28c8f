#include "printing/PrintDocument.h"

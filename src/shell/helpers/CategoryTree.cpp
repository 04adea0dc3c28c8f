#include "CategoryTree.h"

#include "engine/CalcUnit.h"

#include "common/DataUnit.h"

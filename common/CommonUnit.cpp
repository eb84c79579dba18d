#include "common/CommonUnit.h"

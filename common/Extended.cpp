#include "common/Extended.h"

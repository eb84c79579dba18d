#include "platform/SystemFiles.h"

#include "ui/KeyMap.h"

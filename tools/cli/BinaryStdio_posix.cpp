#include "BinaryStdio.h"

namespace tarbelo::cli {

// POSIX streams never translate line ends.
void UseBinaryStdio() {}

}  // namespace tarbelo::cli

/*
 * Switches the Windows C runtime's standard streams from text to binary mode.
 */
#include "BinaryStdio.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace tarbelo::cli {

void UseBinaryStdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace tarbelo::cli

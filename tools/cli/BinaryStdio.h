// Standard input and output without newline translation, so "\r\n" stays as sent and the
// driver writes "\n" alone.
#pragma once

namespace tarbelo::cli {

void UseBinaryStdio();

}  // namespace tarbelo::cli

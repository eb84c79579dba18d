/*
 * Posts text byte by byte; the cast keeps bytes from 0x80 up positive.
 */
#include "PostText.h"

namespace tarbelo {

void PostText(CharPoster& poster, WindowRef window, std::string_view text) {
    if (window == 0) return;
    for (const char c : text) poster.PostChar(window, static_cast<unsigned char>(c));
}

}  // namespace tarbelo

// The program's texts (UTF-8, some with the Windows line breaks) as Qt takes them.
#pragma once

#include <QString>

namespace tarbelo {

inline QString FromUtf8(const char* utf8) { return QString::fromUtf8(utf8); }

// The Windows texts break lines with CR LF.
inline QString FromUtf8Lines(const char* utf8) {
    return FromUtf8(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace tarbelo

// A font as the settings file keeps it: eight keys under one prefix.
#pragma once

#include <string>

#include "FontSpec.h"

namespace tarbelo {

class IniFile;

// Each attribute falls back to the default's on its own.
FontSpec ReadFont(const IniFile& file, const std::string& section, const std::string& prefix,
                  const FontSpec& defaultFont);
// Throws IniWriteError when the file refuses the write.
void WriteFont(IniFile& file, const std::string& section, const std::string& prefix,
               const FontSpec& font);

}  // namespace tarbelo

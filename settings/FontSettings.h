// A font as the settings file keeps it: eight keys under one prefix.
#pragma once

#include <string>

#include "Font.h"

namespace tarbelo {

class IniFile;

// Each attribute falls back to the default's on its own.
Font ReadFont(const IniFile& file, const std::string& section, const std::string& prefix,
                  const Font& defaultFont);
// All eight keys in one replace of the file (or in the caller's Batch); throws IniWriteError
// when the file refuses it.
void WriteFont(IniFile& file, const std::string& section, const std::string& prefix,
               const Font& font);

}  // namespace tarbelo

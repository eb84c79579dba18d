// A font as the settings file keeps it: eight keys under one prefix; and the file's numbers
// for a colour and a script.
#pragma once

#include <cstdint>
#include <string>

#include "Font.h"

namespace tarbelo {

class IniFile;

// A colour in the file: 0x00BBGGRR, or 0x80000000 plus a system colour's number in the low
// byte. Every number reads as a colour and is written back as it was read.
Color ColorFromStored(std::int32_t stored);
std::int32_t StoredColor(const Color& color);

// A script in the file: its character-set number in the low byte; the rest is dropped.
Script ScriptFromStored(std::int32_t stored);
std::int32_t StoredScript(Script script);

// Each attribute falls back to the default's on its own.
Font ReadFont(const IniFile& file, const std::string& section, const std::string& prefix, const Font& defaultFont);
// All eight keys in one replace of the file (or in the caller's Batch); throws IniWriteError
// when the file refuses it.
void WriteFont(IniFile& file, const std::string& section, const std::string& prefix, const Font& font);

}  // namespace tarbelo

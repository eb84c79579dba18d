#include "FontSettings.h"

#include "IniFile.h"

namespace tarbelo {

// Each attribute falls back to the default on its own: a file may hold only some of them.
Font ReadFont(const IniFile& file, const std::string& section, const std::string& prefix,
               const Font& defaultFont) {
    Font font;
    font.charset = static_cast<std::uint8_t>(file.ReadInteger(section, prefix + "Charset", defaultFont.charset) & 0xFF);
    font.name = file.ReadString(section, prefix + "Name", defaultFont.name);
    font.color = file.ReadInteger(section, prefix + "Color", defaultFont.color);
    font.size = file.ReadInteger(section, prefix + "Size", defaultFont.size);
    font.style.bold = file.ReadBool(section, prefix + "Bold", defaultFont.style.bold);
    font.style.italic = file.ReadBool(section, prefix + "Italic", defaultFont.style.italic);
    font.style.underline = file.ReadBool(section, prefix + "Underline", defaultFont.style.underline);
    font.style.strikeout = file.ReadBool(section, prefix + "Strikeout", defaultFont.style.strikeout);
    return font;
}

void WriteFont(IniFile& file, const std::string& section, const std::string& prefix, const Font& font) {
    IniFile::Batch write(file);
    file.WriteInteger(section, prefix + "Charset", font.charset);
    file.WriteString(section, prefix + "Name", font.name);
    file.WriteInteger(section, prefix + "Color", font.color);
    file.WriteInteger(section, prefix + "Size", font.size);
    file.WriteBool(section, prefix + "Bold", font.style.bold);
    file.WriteBool(section, prefix + "Italic", font.style.italic);
    file.WriteBool(section, prefix + "Underline", font.style.underline);
    file.WriteBool(section, prefix + "Strikeout", font.style.strikeout);
    write.Commit();
}

}  // namespace tarbelo

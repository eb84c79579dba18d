/*
 * Converts a font to and from its settings keys, with colours and scripts passing through number
 * conversions both ways. ReadFont hands the defaults over in stored form, so a missing key decodes
 * back to the default. WriteFont gathers its writes in a Batch, so that the file never holds half
 * a font.
 */
#include "FontSettings.h"

#include "IniFile.h"

namespace tarbelo {

namespace {

constexpr std::uint32_t kSystemColorFlag = 0x80000000u;

}  // namespace

Color ColorFromStored(std::int32_t stored) {
    // Unsigned, so that a negative stored number is masked and shifted as plain bits.
    const auto bits = static_cast<std::uint32_t>(stored);
    Color color;
    if (bits & kSystemColorFlag) {
        color = Color(static_cast<SystemColor>(bits & 0xFFu));
        // 0xFF000018 gives system colour 24 and unused bits 0x7F000000; StoredColor joins them
        // with the flag to 0xFF000018 again.
        color.unusedBits_ = bits & ~kSystemColorFlag & ~0xFFu;
    } else {
        // Red is the lowest byte: 0x00FF8000 reads as red 0, green 128, blue 255.
        color = Color(Rgb{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                          static_cast<std::uint8_t>(bits >> 16)});
        color.unusedBits_ = bits & 0xFF000000u;
    }
    return color;
}

std::int32_t StoredColor(const Color& color) {
    std::uint32_t bits = color.unusedBits_;
    if (color.IsSystem()) {
        bits |= kSystemColorFlag | static_cast<std::uint32_t>(color.System());
    } else {
        const Rgb rgb = color.RgbValue();
        bits |= rgb.red | (std::uint32_t{rgb.green} << 8) | (std::uint32_t{rgb.blue} << 16);
    }
    return static_cast<std::int32_t>(bits);
}

// 384 (0x180) becomes 128, Japanese.
Script ScriptFromStored(std::int32_t stored) { return static_cast<Script>(stored & 0xFF); }

std::int32_t StoredScript(Script script) { return static_cast<std::uint8_t>(script); }

// Each attribute falls back to the default on its own: a file may hold only some of them.
Font ReadFont(const IniFile& file, const std::string& section, const std::string& prefix, const Font& defaultFont) {
    Font font;
    font.script = ScriptFromStored(file.ReadInteger(section, prefix + "Charset", StoredScript(defaultFont.script)));
    font.name = file.ReadString(section, prefix + "Name", defaultFont.name);
    font.color = ColorFromStored(file.ReadInteger(section, prefix + "Color", StoredColor(defaultFont.color)));
    font.size = file.ReadInteger(section, prefix + "Size", defaultFont.size);
    font.style.bold = file.ReadBool(section, prefix + "Bold", defaultFont.style.bold);
    font.style.italic = file.ReadBool(section, prefix + "Italic", defaultFont.style.italic);
    font.style.underline = file.ReadBool(section, prefix + "Underline", defaultFont.style.underline);
    font.style.strikeout = file.ReadBool(section, prefix + "Strikeout", defaultFont.style.strikeout);
    return font;
}

void WriteFont(IniFile& file, const std::string& section, const std::string& prefix, const Font& font) {
    // If a write throws before Commit, the destructor of an outermost Batch discards the earlier
    // ones.
    IniFile::Batch write(file);
    file.WriteInteger(section, prefix + "Charset", StoredScript(font.script));
    file.WriteString(section, prefix + "Name", font.name);
    file.WriteInteger(section, prefix + "Color", StoredColor(font.color));
    file.WriteInteger(section, prefix + "Size", font.size);
    file.WriteBool(section, prefix + "Bold", font.style.bold);
    file.WriteBool(section, prefix + "Italic", font.style.italic);
    file.WriteBool(section, prefix + "Underline", font.style.underline);
    file.WriteBool(section, prefix + "Strikeout", font.style.strikeout);
    // Inside a caller's Batch this only lowers the depth; the outermost Commit saves.
    write.Commit();
}

}  // namespace tarbelo

// The typed settings, the fonts and the window's start-up on an arbitrary settings file:
// no fault, start-up applies exactly what ReadSettings read, and a first start leaves the
// program's version in the file without touching what the settings say.
#include <cstdint>
#include <string>

#include "ExternalNames.h"
#include "FontSettings.h"
#include "FuzzInput.h"
#include "FuzzPlatform.h"
#include "IniFile.h"
#include "PopupController.h"
#include "ScratchFile.h"
#include "Settings.h"

namespace tarbelo::test {
namespace {

std::size_t Utf16Units(const std::string& s) {
    std::size_t units = 0;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) ++units;     // a lead byte or a byte that is no UTF-8
        if (b >= 0xF0 && b < 0xF8) ++units;  // a surrogate pair
    }
    return units;
}

void CheckFont(const Font& font, const char* which) {
    Check(Utf16Units(font.name) <= 1023, "a font name is at most 1023 units", which);
}

// The settings as start-up keeps them: the version the one now written.
Settings AsStarted(Settings s, bool versionWritten) {
    if (versionWritten) s.version = names::kProgramVersion;
    return s;
}

bool Same(const Settings& a, const Settings& b) {
    return a.hotKey == b.hotKey && a.version == b.version && a.backColor == b.backColor &&
           a.noDirectEnter == b.noDirectEnter && a.valueRecycle == b.valueRecycle &&
           a.showMemorySign == b.showMemorySign && a.trayIconVisible == b.trayIconVisible &&
           a.digitFont == b.digitFont && a.infoFont == b.infoFont && a.baseFont == b.baseFont;
}

}  // namespace
}  // namespace tarbelo::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarbelo;
    using namespace tarbelo::test;
    FuzzInput in(data, size);
    const std::string prefix = in.Piece();  // a font prefix of the fuzzer's choice
    const std::string fileBytes = in.Rest();
    ScratchFile& scratch = Scratch();
    scratch.Clean();
    scratch.Write(fileBytes);

    const Settings read = ReadSettings(IniFile(scratch.Path()));
    CheckFont(read.digitFont, "digit");
    CheckFont(read.infoFont, "info");
    CheckFont(read.baseFont, "base");
    const Font any = ReadFont(IniFile(scratch.Path()), "Design", prefix, DefaultDigitFont());
    CheckFont(any, "any prefix");
    // Reading has no effect on the file.
    Check(scratch.Read() == fileBytes, "reading the settings leaves the file as it was");

    FuzzPlatform platform;
    IniSettingsStore store(scratch.Path());
    PopupController controller(platform.Platform(), store);
    controller.Start();

    const std::string detail = "file: " + Escaped(fileBytes);
    const bool versionWritten = read.version != names::kProgramVersion;
    Check(platform.messages.empty(), "start-up on a writable file reports nothing", detail);
    Check(Same(controller.CurrentSettings(), AsStarted(read, versionWritten)), "start-up uses the settings as read",
          detail);
    Check(platform.fonts[static_cast<int>(LabelId::Digit)] == read.digitFont &&
              platform.fonts[static_cast<int>(LabelId::Info)] == read.infoFont &&
              platform.fonts[static_cast<int>(LabelId::Base)] == read.baseFont,
          "the labels get the fonts as read", detail);
    Check(platform.background == read.backColor, "the window gets the colour as read", detail);
    Check(platform.layout.has_value() && platform.registered == 1 && !platform.visible,
          "start-up lays the window out, registers the hot key once and stays hidden", detail);
    Check(platform.labels[static_cast<int>(LabelId::Digit)] == "0.", "a fresh start shows 0.", detail);

    const Settings again = ReadSettings(IniFile(scratch.Path()));
    Check(again.version == names::kProgramVersion, "after start-up the file holds the program's version",
          detail + "\nafter: " + Escaped(scratch.Read()));
    Settings expected = read;
    expected.version = names::kProgramVersion;
    Check(Same(again, expected), "writing the version changes no other setting",
          detail + "\nafter: " + Escaped(scratch.Read()));
    return 0;
}

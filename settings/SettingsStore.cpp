/*
 * Binds the store interface to the settings functions, with a fresh IniFile for each call so that
 * no earlier snapshot of the file is reused.
 */
#include "SettingsStore.h"

#include "ExternalNames.h"
#include "IniFile.h"

namespace tarbelo {

Settings IniSettingsStore::Load() { return ReadSettings(IniFile(fileName_)); }

void IniSettingsStore::SaveConfiguration(const Settings& settings) {
    IniFile file(fileName_);
    tarbelo::SaveConfiguration(file, settings);
}

void IniSettingsStore::WriteVersion() {
    IniFile file(fileName_);
    tarbelo::WriteVersion(file);
}

void IniSettingsStore::WriteTrayIconVisible(bool visible) {
    IniFile file(fileName_);
    tarbelo::WriteTrayIconVisible(file, visible);
}

Settings NullSettingsStore::Load() {
    Settings settings;
    // The struct's own default is 0, which stands for a first start.
    settings.version = names::kProgramVersion;
    return settings;
}

}  // namespace tarbelo

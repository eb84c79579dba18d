// Where the settings live, behind one interface: the settings file, or nowhere (the headless
// driver and the fuzz targets).
#pragma once

#include <string>

#include "Settings.h"

namespace tarbelo {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // In start-up's order; a missing key gives its default.
    virtual Settings Load() = 0;
    // Each write throws IniWriteError, whose text is the user's message, when it is refused;
    // the stored settings then stay as they were.
    virtual void SaveConfiguration(const Settings& settings) = 0;
    virtual void WriteVersion() = 0;
    virtual void WriteTrayIconVisible(bool visible) = 0;
};

// The settings file; each call reads or replaces it anew.
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& FileName() const { return fileName_; }

    Settings Load() override;
    void SaveConfiguration(const Settings& settings) override;
    void WriteVersion() override;
    void WriteTrayIconVisible(bool visible) override;

private:
    std::string fileName_;
};

// The defaults, as if this version had run before (no first-run box); writes go nowhere.
class NullSettingsStore final : public SettingsStore {
public:
    Settings Load() override;
    void SaveConfiguration(const Settings&) override {}
    void WriteVersion() override {}
    void WriteTrayIconVisible(bool) override {}
};

}  // namespace tarbelo

#pragma once

#include "core/Result.h"
#include "store/IProfile.h"

#include <memory>
#include <string>

class QSettings;

namespace kora {

// The profile as an INI file read and written through QSettings: one group per section,
// integers as decimal text. A value that is missing, or is not a whole number that fits
// in 32 bits (negative numbers included; 0 to 4294967295 taken as the 32-bit pattern),
// reads as the default.
//
// Error contract: never throws. An unreadable or malformed file reads as defaults. Changes
// reach the file at Sync(), written whole to a temporary file that replaces the old one
// (the settings library may also write them on its own as the program runs); a file that
// cannot be written (a folder that cannot be created, no permission, a full disk) is left
// as it was, and Sync() returns why.
class IniProfile : public IProfile {
public:
    static constexpr const char* kFolder = "Koravia";
    static constexpr const char* kFileName = "KoraScheduler.conf";

    explicit IniProfile(const std::string& path);
    ~IniProfile() override;

    // <config folder>/Koravia/KoraScheduler.conf.
    static std::string DefaultPath();

    std::int32_t GetProfileInt(const std::string& section, const std::string& name,
                               std::int32_t defaultValue) override;
    void WriteProfileInt(const std::string& section, const std::string& name,
                         std::int32_t value) override;
    std::string GetProfileString(const std::string& section, const std::string& name,
                                 const std::string& defaultValue) override;
    void WriteProfileString(const std::string& section, const std::string& name,
                            const std::optional<std::string>& value) override;

    Result Sync();

private:
    std::optional<std::string> Text(const std::string& section, const std::string& name);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace kora

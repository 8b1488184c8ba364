#pragma once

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
// Error contract: never throws and reports nothing. An unreadable or malformed file
// reads as defaults; a file that cannot be written (a folder that cannot be created,
// no permission) is left as it was. Changes reach the file at Sync() and at
// destruction, written whole to a temporary file that replaces the old one.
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

    void Sync();

private:
    std::optional<std::string> Text(const std::string& section, const std::string& name);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace kora

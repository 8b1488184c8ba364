#include "store/IniProfile.h"

#include "store/XdgFolders.h"

#include <charconv>

#include <QSettings>
#include <QStringList>

namespace kora {
namespace {

QString Key(const std::string& section, const std::string& name) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(name);
}

} // namespace

IniProfile::IniProfile(const std::string& path)
    : m_settings(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat)) {
    m_settings->setAtomicSyncRequired(true);
}

// Changes not synced yet are the settings library's to write as it goes; the owner syncs
// at exit, where a failure can be told.
IniProfile::~IniProfile() = default;

std::string IniProfile::DefaultPath() {
    return XdgFolders::ConfigFolder() + "/" + kFolder + "/" + kFileName;
}

Result IniProfile::Sync() {
    m_settings->sync(); // written whole to a temporary file that replaces the old one
    if (m_settings->status() == QSettings::NoError) {
        return {};
    }
    const std::string file = m_settings->fileName().toStdString();
    return Result::Failure(
        m_settings->status() == QSettings::AccessError
            ? KORA_TEXT("kora::IniProfile",
                        "Your settings could not be saved in %1: the file or its folder cannot "
                        "be written (a full disk, or no permission).")
                  .Arg(file)
            : KORA_TEXT("kora::IniProfile",
                        "Your settings could not be saved in %1: the file could not be written.")
                  .Arg(file));
}

std::optional<std::string> IniProfile::Text(const std::string& section, const std::string& name) {
    const QVariant value = m_settings->value(Key(section, name));
    if (!value.isValid()) {
        return std::nullopt;
    }
    // An unquoted text with commas comes back as a list; its commas are part of the text.
    if (value.metaType().id() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    }
    if (!value.canConvert<QString>()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

std::int32_t IniProfile::GetProfileInt(const std::string& section, const std::string& name,
                                       std::int32_t defaultValue) {
    const std::optional<std::string> text = Text(section, name);
    if (!text) {
        return defaultValue;
    }
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto result = std::from_chars(text->data(), end, value);
    if (text->empty() || result.ec != std::errc() || result.ptr != end || value < INT32_MIN ||
        value > static_cast<std::int64_t>(UINT32_MAX)) {
        return defaultValue;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void IniProfile::WriteProfileInt(const std::string& section, const std::string& name,
                                 std::int32_t value) {
    m_settings->setValue(Key(section, name), QString::number(value));
}

std::string IniProfile::GetProfileString(const std::string& section, const std::string& name,
                                         const std::string& defaultValue) {
    return Text(section, name).value_or(defaultValue);
}

void IniProfile::WriteProfileString(const std::string& section, const std::string& name,
                                    const std::optional<std::string>& value) {
    if (value) {
        m_settings->setValue(Key(section, name), QString::fromStdString(*value));
    } else {
        m_settings->remove(Key(section, name));
    }
}

} // namespace kora

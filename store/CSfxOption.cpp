#include "store/CSfxOption.h"

#include "store/PlacementText.h"

namespace kora {

CSfxOption::CSfxOption(IProfile& profile, IMessageSink* messages, const std::string& sectionSuffix)
    : m_strSection(std::string(kSection) + sectionSuffix), m_profile(profile),
      m_messages(messages) {}

bool CSfxOption::Exchange(bool save) {
    CDataExchange dx{save};
    try {
        DoProfileExchange(dx);
        return true;
    } catch (...) {
        return false;
    }
}

Result CSfxOption::Save() {
    return Exchange(true) ? Result() : Result::Failure(Text("kora::CSfxOption", kInternalError));
}

bool CSfxOption::UpdateProfile(bool save) {
    if (Exchange(save)) {
        return true;
    }
    if (m_messages != nullptr) {
        try {
            m_messages->Show(Text("kora::CSfxOption", kInternalError));
        } catch (...) {
            // Nothing more can be done from here.
        }
    }
    return false;
}

void CSfxOption::DoProfileExchange(CDataExchange&) {}

void CSfxOption::ExchangeInt(CDataExchange& dx, std::int32_t& field, const char* name,
                             std::int32_t defaultValue) {
    if (!dx.m_bSaveAndValidate) {
        field = m_profile.GetProfileInt(m_strSection, name, defaultValue);
    } else if (field == defaultValue) {
        m_profile.WriteProfileString(m_strSection, name, std::nullopt);
    } else {
        m_profile.WriteProfileInt(m_strSection, name, field);
    }
}

void CSfxOption::ExchangeString(CDataExchange& dx, std::string& field, const char* name,
                                const std::string* defaultValue) {
    if (!dx.m_bSaveAndValidate) {
        field = m_profile.GetProfileString(m_strSection, name,
                                           defaultValue != nullptr ? *defaultValue : std::string());
    } else if ((defaultValue != nullptr && field == *defaultValue) || field.empty()) {
        m_profile.WriteProfileString(m_strSection, name, std::nullopt);
    } else {
        m_profile.WriteProfileString(m_strSection, name, field);
    }
}

void CSfxOption::ExchangePlacement(CDataExchange& dx, WINDOWPLACEMENT& placement,
                                   const char* name) {
    std::string text;
    if (dx.m_bSaveAndValidate) {
        text = PlacementText::Format(placement);
    }
    ExchangeString(dx, text, name, nullptr);
    if (!dx.m_bSaveAndValidate) {
        placement = PlacementText::Parse(text);
    }
}

} // namespace kora

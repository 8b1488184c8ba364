#pragma once

#include "core/IMessageSink.h"
#include "core/Result.h"
#include "store/CDataExchange.h"
#include "store/IProfile.h"
#include "store/WINDOWPLACEMENT.h"

#include <cstdint>
#include <string>

namespace kora {

// A record of values in one section of the user's profile. Derived records list their
// values in DoProfileExchange and load them when constructed; they are written only when
// their owner calls Save (never by a destructor: a record outlives whatever holds it, and a
// start that ends early writes nothing). A value equal to its default is not stored:
// saving it deletes it.
class CSfxOption {
public:
    static constexpr const char* kSection = "Settings";
    static constexpr const char* kInternalError =
        KORA_TRANSLATE_NOOP("kora::CSfxOption", "Internal application error.");

    // `messages` may be null; then an internal error is discarded silently.
    CSfxOption(IProfile& profile, IMessageSink* messages, const std::string& sectionSuffix = {});
    virtual ~CSfxOption() = default;
    CSfxOption(const CSfxOption&) = delete;
    CSfxOption& operator=(const CSfxOption&) = delete;

    // Runs the value list in one direction. False when an exception stopped it; values
    // exchanged before stay exchanged, and the exception is shown as "Internal
    // application error." and discarded.
    bool UpdateProfile(bool save);
    // Writes the values into the profile; a failure is returned, not shown.
    virtual Result Save();

    const std::string& Section() const { return m_strSection; }

protected:
    virtual void DoProfileExchange(CDataExchange& dx);

    void ExchangeInt(CDataExchange& dx, std::int32_t& field, const char* name,
                     std::int32_t defaultValue);
    // With no default (null) an empty field deletes the value.
    void ExchangeString(CDataExchange& dx, std::string& field, const char* name,
                        const std::string* defaultValue);
    void ExchangePlacement(CDataExchange& dx, WINDOWPLACEMENT& placement, const char* name);

    std::string m_strSection;

private:
    // The value list in one direction; false when an exception stopped it.
    bool Exchange(bool save);

    IProfile& m_profile;
    IMessageSink* m_messages;
};

} // namespace kora

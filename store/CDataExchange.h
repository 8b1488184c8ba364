#pragma once

namespace kora {

// The direction in which an option record's value list runs.
struct CDataExchange {
    bool m_bSaveAndValidate = false; // true: fields to profile; false: profile to fields
};

} // namespace kora

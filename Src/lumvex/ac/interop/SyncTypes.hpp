// SyncTypes.hpp: outcome, host identity and exception of the synchronisation layer.
#pragma once

#include "APIBase.hpp"
#include "lumvex/ac/interop/GSException.hpp"

#include <boost/uuid/uuid.hpp>
#include <cstdint>

namespace lumvex {
namespace ac {
namespace interop {

// Outcome of one object's synchronisation; 0 means nothing was stored yet.
enum class SyncResult : std::int32_t { Created = 1, Modified = 2, Failed = 3, Imported = 5 };

// Host identity of a synchronised object.
struct PlanObjectProxy {
    std::int16_t attributeIndex = 0; // low 16 bits of the host index; 0 for elements
    API_Guid guid{};
};

// Read depth of a read-back: 1 also reads an attribute's variable-length parts.
using DefinititionLevel = std::int32_t;

// Search code of a resource that cannot be read back.
constexpr GSErrCode kSearchNotSupported = -7003;

class SyncException : public GSException {
public:
    SyncException(int code, const char* message) : GSException(code, message) {}
};

// The host guid (a 32-bit, two 16-bit and eight 8-bit fields, little-endian numbers) as a
// uuid in the standard big-endian byte order.
boost::uuids::uuid GuidToUuid(const API_Guid& guid);

} // namespace interop
} // namespace ac
} // namespace lumvex

// ErrorNames.hpp: symbolic names of host error codes for messages.
#pragma once

#include <string>

namespace lumvex::ac::interop {

// The name of the host error constant ("APIERR_...") whose value is `code`, or "???" for a
// code the table does not hold (0 included).
std::string GetErrorName(int code);

} // namespace lumvex::ac::interop

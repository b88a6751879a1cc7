// ErrorNames.hpp: symbolic names of host error codes for messages.
#pragma once

#include <string>

namespace lumvex::ac::interop {

// The name of the host error constant ("APIERR_...") whose value is `code`, or "???" for a
// code the table does not hold (0 included).
std::string GetErrorName(int code);

// The code of the host error constant named `name` ("APIERR_MEMFULL"), or 0 for a name the table
// does not hold.
int GetErrorCode(const std::string& name);

} // namespace lumvex::ac::interop

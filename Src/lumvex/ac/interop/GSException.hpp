// GSException.hpp: a failed call of the host frameworks, with the host's error code.
#pragma once

#include "lumvex/Exceptions.hpp"

namespace lumvex::ac::interop {

class GSException : public lumvex::LumvexException {
public:
    GSException(int code, const char* message) : LumvexException(message), code(code) {}

    int code;
};

} // namespace lumvex::ac::interop

// HostError.hpp: the host program's errors: what was wrong, in which file and on which line.
#pragma once

#include <stdexcept>
#include <string>

namespace hostprogram {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
    // "<file>:<line>: <message>"; line 0 leaves the line out.
    HostError(const std::string& file, long line, const std::string& message)
        : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                             message) {}
};

} // namespace hostprogram

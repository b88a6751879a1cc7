// Stringize.hpp: text composed by a callable that writes into a string stream.
#pragma once

#include <sstream>
#include <string>

namespace lumvex {
namespace detail {

// Calls write(stream) with a fresh output string stream and returns what it wrote.
template <class F> std::string Stringize(F&& write) {
    std::ostringstream stream;
    write(stream);
    return stream.str();
}

} // namespace detail
} // namespace lumvex

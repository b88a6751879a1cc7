// ProjectDetail.hpp: helpers shared by the project's sources.
#pragma once

#include "APIAttributes.hpp"

#include <vector>

namespace hostsim::detail {

// A deep copy of a parameter handle: its bytes, and the bytes of each parameter's array handle
// (empty where a parameter has none).
void SaveParams(API_AddParType** handle, std::vector<char>& bytes,
                std::vector<std::vector<char>>& arrays);
// A new parameter handle from a saved copy; null for an empty copy.
API_AddParType** RestoreParams(const std::vector<char>& bytes,
                               const std::vector<std::vector<char>>& arrays);

// The bytes of a handle (empty for null) and a new handle holding bytes (null when empty).
std::vector<char> HandleBytes(GSHandle handle);
GSHandle NewHandle(const std::vector<char>& bytes);

} // namespace hostsim::detail

// ProjectFileDetail.hpp: helpers shared by the project file's reader and writer.
#pragma once

#include "APIElements.hpp"
#include "APITypeIds.hpp"

#include <string>
#include <utility>
#include <vector>

namespace hostprogram::detail {

API_ElemTypeID TypeOf(const API_Elem_Head& head);
// The file's element names and the types they stand for.
const std::vector<std::pair<std::string, API_ElemTypeID>>& Kinds();
std::string ToU8(const std::u16string& text);

} // namespace hostprogram::detail

// ToolboxHelpers.hpp: element type and variation of a toolbox item.
#pragma once

#include "HostAPI.hpp"

namespace zulpa::ToolboxHelpers {

API_ElemTypeID GetTypeId(const API_ToolBoxItem& item);
void SetTypeId(API_ToolBoxItem& item, API_ElemTypeID typeID);
API_ElemVariationID GetVariationId(const API_ToolBoxItem& item);
void SetVariationId(API_ToolBoxItem& item, API_ElemVariationID variationID);

} // namespace zulpa::ToolboxHelpers

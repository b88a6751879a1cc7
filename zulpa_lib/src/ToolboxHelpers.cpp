// ToolboxHelpers.cpp: the toolbox item keeps its type and variation as plain fields in every
// generation.
#include "ToolboxHelpers.hpp"

namespace zulpa::ToolboxHelpers {

API_ElemTypeID GetTypeId(const API_ToolBoxItem& item) { return item.typeID; }
void SetTypeId(API_ToolBoxItem& item, API_ElemTypeID typeID) { item.typeID = typeID; }
API_ElemVariationID GetVariationId(const API_ToolBoxItem& item) { return item.variationID; }
void SetVariationId(API_ToolBoxItem& item, API_ElemVariationID variationID) {
    item.variationID = variationID;
}

} // namespace zulpa::ToolboxHelpers

// GenericHelpers.hpp: one call shape in every host generation for the element type and
// variation of host records, and for attribute indices.
#pragma once

#include "HostAPI.hpp"

namespace zulpa {

// The record's element type id (generation 26: the type id inside its element-type record).
API_ElemTypeID GetTypeId(const API_Elem_Head& head);
API_ElemTypeID GetTypeId(const API_Element& element);
API_ElemTypeID GetTypeId(const API_ObjectSettingsPars& pars);
API_ElemTypeID GetTypeId(const API_ParamOwnerType& owner);
API_ElemTypeID GetTypeId(const API_PrimElemRef& ref);
API_ElemTypeID GetTypeId(const API_SectElemType& sect);
API_ElemTypeID GetTypeId(const API_ElemSearchPars& pars);

void SetTypeId(API_Elem_Head& head, API_ElemTypeID typeID);
void SetTypeId(API_Element& element, API_ElemTypeID typeID);
void SetTypeId(API_ObjectSettingsPars& pars, API_ElemTypeID typeID);
void SetTypeId(API_ParamOwnerType& owner, API_ElemTypeID typeID);
void SetTypeId(API_PrimElemRef& ref, API_ElemTypeID typeID);
void SetTypeId(API_SectElemType& sect, API_ElemTypeID typeID);
void SetTypeId(API_ElemSearchPars& pars, API_ElemTypeID typeID);

API_ElemVariationID GetVariationId(const API_Elem_Head& head);
API_ElemVariationID GetVariationId(const API_Element& element);
API_ElemVariationID GetVariationId(const API_ObjectSettingsPars& pars);

void SetVariationId(API_Elem_Head& head, API_ElemVariationID variationID);
void SetVariationId(API_Element& element, API_ElemVariationID variationID);
void SetVariationId(API_ObjectSettingsPars& pars, API_ElemVariationID variationID);

// Attribute indices are plain numbers in every generation.
int GetAttributeIndex(const int& index);
int CreateAttributeIndex(int index);

} // namespace zulpa

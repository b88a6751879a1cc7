// GenericHelpers.cpp: element type, variation and attribute index accessors.
#include "generic/GenericHelpers.hpp"

namespace zulpa {
namespace {

// Generation 26 keeps type and variation in an element-type record; earlier generations keep
// them as fields of their own. Each record names where it holds them.
#if HOST_API_GENERATION >= 26
template <typename R> auto& TypeField(R& record) { return record.type.typeID; }
// Returning auto& keeps these accessors as references into the caller's record. An assignment
// through them therefore writes the nested type record from generation 26 onward, and the record's
// own fields before that, with no copy in between.
template <typename R> auto& VariationField(R& record) { return record.type.variationID; }
#else
// The pre-26 branch has the same names and signatures, so every overload below compiles unchanged
// against either layout.
template <typename R> auto& TypeField(R& record) { return record.typeID; }
template <typename R> auto& VariationField(R& record) { return record.variationID; }
#endif

// Every GetTypeId overload reads through this one helper. Overloads whose id sits deeper pass the
// nested header, for example element.header or pars.element.header.
template <typename R> API_ElemTypeID ReadType(const R& record) { return TypeField(record); }

} // namespace

API_ElemTypeID GetTypeId(const API_Elem_Head& head) { return ReadType(head); }
API_ElemTypeID GetTypeId(const API_Element& element) { return ReadType(element.header); }
API_ElemTypeID GetTypeId(const API_ObjectSettingsPars& pars) {
    return ReadType(pars.element.header);
}
API_ElemTypeID GetTypeId(const API_ParamOwnerType& owner) { return ReadType(owner); }
API_ElemTypeID GetTypeId(const API_PrimElemRef& ref) { return ReadType(ref); }
API_ElemTypeID GetTypeId(const API_SectElemType& sect) { return ReadType(sect); }
API_ElemTypeID GetTypeId(const API_ElemSearchPars& pars) { return ReadType(pars); }

// Each setter assigns through the reference that TypeField returns, so the caller's record changes
// in place. The typeID is stored as given, without any check.
void SetTypeId(API_Elem_Head& head, API_ElemTypeID typeID) { TypeField(head) = typeID; }
void SetTypeId(API_Element& element, API_ElemTypeID typeID) { TypeField(element.header) = typeID; }
void SetTypeId(API_ObjectSettingsPars& pars, API_ElemTypeID typeID) {
    TypeField(pars.element.header) = typeID;
}
void SetTypeId(API_ParamOwnerType& owner, API_ElemTypeID typeID) { TypeField(owner) = typeID; }
void SetTypeId(API_PrimElemRef& ref, API_ElemTypeID typeID) { TypeField(ref) = typeID; }
void SetTypeId(API_SectElemType& sect, API_ElemTypeID typeID) { TypeField(sect) = typeID; }
void SetTypeId(API_ElemSearchPars& pars, API_ElemTypeID typeID) { TypeField(pars) = typeID; }

// Only the three record kinds built on an element header get variation accessors. The Element and
// ObjectSettingsPars overloads delegate to the header overload, so the layout choice is made in
// one place.
API_ElemVariationID GetVariationId(const API_Elem_Head& head) { return VariationField(head); }
API_ElemVariationID GetVariationId(const API_Element& element) {
    return GetVariationId(element.header);
}
API_ElemVariationID GetVariationId(const API_ObjectSettingsPars& pars) {
    return GetVariationId(pars.element.header);
}

void SetVariationId(API_Elem_Head& head, API_ElemVariationID variationID) {
    VariationField(head) = variationID;
}
void SetVariationId(API_Element& element, API_ElemVariationID variationID) {
    VariationField(element.header) = variationID;
}
void SetVariationId(API_ObjectSettingsPars& pars, API_ElemVariationID variationID) {
    VariationField(pars.element.header) = variationID;
}

// Both functions are identities: the index comes back unchanged, so 7 yields 7.
int GetAttributeIndex(const int& index) { return index; }
int CreateAttributeIndex(int index) { return index; }

} // namespace zulpa

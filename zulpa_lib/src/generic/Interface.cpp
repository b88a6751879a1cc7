// Interface.cpp: user-interface selector calls.
#include "generic/Interface.hpp"

#include "generic/GenericHelpers.hpp"

#include <cstring>

namespace zulpa::Interface {
namespace {

// Casts a callback's function pointer to void* so it fits the selector's variadic slot; a null
// callback stays null.
template <typename F> void* AsParameter(F* function) { return reinterpret_cast<void*>(function); }

// A null subtype leaves subtypeID as it is and counts as success. Otherwise the text must be
// strictly shorter than the field so that its terminator fits: with an N-byte field, N−1
// characters are copied and N characters are refused.
bool CopySubtype(API_ObjectSettingsPars& pars, const char* subtype) {
    if (subtype == nullptr)
        return true;
    if (std::strlen(subtype) >= sizeof pars.subtypeID)
        return false;
    CHCopyC(subtype, pars.subtypeID);
    return true;
}

} // namespace

GSErrCode ShowObjectSettings(API_ObjectSettingsPars* pars) {
    return ACAPI_Interface(IntSel_OBJS, pars);
}

// The record is local and value-initialised, so addParList starts null. After the dialog call that
// handle is disposed whatever err holds, and only then is err returned.
GSErrCode ShowObjectSettings(API_ElemTypeID type, const char* subtype) {
    API_ObjectSettingsPars pars{};
    SetTypeId(pars, type);
    // An early return here happens before anything has filled addParList, which is still null.
    // That is why this path skips the disposal.
    if (!CopySubtype(pars, subtype))
        return APIERR_BADPARS;
    GSErrCode err = ACAPI_Interface(IntSel_OBJS, &pars);
    ACAPI_DisposeAddParHdl(&pars.addParList);
    return err;
}

GSErrCode ShowObjectSettings(API_ObjectSettingsPars& pars, API_ElemTypeID type) {
    // Assigning a fresh record drops the previous field values, the addParList pointer included,
    // without disposing them. After the call, the record and any handle in it stay with the
    // caller.
    pars = API_ObjectSettingsPars{};
    SetTypeId(pars, type);
    return ACAPI_Interface(IntSel_OBJS, &pars);
}

GSErrCode ShowObjectSettings(API_ObjectSettingsPars& pars, API_ElemTypeID type,
                             const char* subtype) {
    // The record is zeroed before the subtype is checked. On APIERR_BADPARS the caller is left
    // with a zeroed record that holds only the type id.
    pars = API_ObjectSettingsPars{};
    SetTypeId(pars, type);
    if (!CopySubtype(pars, subtype))
        return APIERR_BADPARS;
    return ACAPI_Interface(IntSel_OBJS, &pars);
}

GSErrCode SettingsDialog(API_ToolBoxItem* item, const API_Guid* guid) {
    // guid is const for callers; const_cast only matches the selector's non-const slot.
    return ACAPI_Interface(IntSel_SETD, item, const_cast<API_Guid*>(guid));
}

// Before generation 26, clearing goes through the same IntSel_HGEL selector as setting, only with
// no parameters.
GSErrCode ClearElementHighlight() {
#if HOST_API_GENERATION >= 26
    return ACAPI_Interface_ClearElementHighlight();
#else
    return ACAPI_Interface(IntSel_HGEL);
#endif
}

GSErrCode SetElementHighlight(const GS::HashTable<API_Guid, API_RGBAColor>& highlighted,
                              const GS::Optional<bool>& wireframe3D,
                              const GS::Optional<API_RGBAColor>& nonHighlighted) {
#if HOST_API_GENERATION >= 26
    return ACAPI_Interface_SetElementHighlight(highlighted, wireframe3D, nonHighlighted);
#else
    // Only the table and the wireframe flag are passed here; both const references are cast to
    // non-const pointers for the variadic call.
    return ACAPI_Interface(IntSel_HGEL,
                           const_cast<GS::HashTable<API_Guid, API_RGBAColor>*>(&highlighted),
                           const_cast<GS::Optional<bool>*>(&wireframe3D));
#endif
}

// The third parameter is left unnamed, since it is never used.
GSErrCode GetPoint(API_GetPointType& point, RubberLineInfoProc rubberLine, Get3DComponentProc) {
    return ACAPI_Interface(IntSel_IPOI, &point, AsParameter(rubberLine));
}

GSErrCode GetLine(API_GetLineType& line, RubberLineInfoProc rubberLine) {
    return ACAPI_Interface(IntSel_ILIN, &line, AsParameter(rubberLine));
}

GSErrCode GetArc(API_GetArcType& arc, RubberLineInfoProc rubberLine) {
    return ACAPI_Interface(IntSel_IARC, &arc, AsParameter(rubberLine));
}

// The callbacks structure is passed by pointer as it stands; null is not checked here.
GSErrCode GetPoly(API_GetPolyType& poly, API_RubberPolyCallbacks* callbacks) {
    return ACAPI_Interface(IntSel_IPOL, &poly, callbacks);
}

GSErrCode CancelUserInput() { return ACAPI_Interface(IntSel_INCA); }
GSErrCode DrawRubberLine(API_RubberLineType* line) { return ACAPI_Interface(IntSel_DRLI, line); }
GSErrCode DrawRubberArc(API_RubberArcType* arc) { return ACAPI_Interface(IntSel_DRAR, arc); }

GSErrCode RegisterMenu(short menuStrResID, short promptStrResID, APIMenuCodeID code,
                       unsigned int flags) {
    // The caller's unsigned flags are converted to GSFlags, the type that ACAPI_Register_Menu
    // declares.
    return ACAPI_Register_Menu(menuStrResID, promptStrResID, code, static_cast<GSFlags>(flags));
}

GSErrCode InstallMenuHandler(short menuStrResID, APIMenuCommandProc handler) {
    return ACAPI_Install_MenuHandler(menuStrResID, handler);
}

// The text getters and setters share one shape: the reference is cast to non-const, and both text
// buffers go through unchanged.
GSErrCode GetMenuItemText(const API_MenuItemRef* ref, char* text, GS::UniString* uniText) {
    return ACAPI_Interface(IntSel_GMIT, const_cast<API_MenuItemRef*>(ref), text, uniText);
}
GSErrCode SetMenuItemText(const API_MenuItemRef* ref, char* text, GS::UniString* uniText) {
    return ACAPI_Interface(IntSel_SMIT, const_cast<API_MenuItemRef*>(ref), text, uniText);
}
GSErrCode AddMenuItemText(const API_MenuItemRef* ref, char* text, GS::UniString* uniText) {
    return ACAPI_Interface(IntSel_AMIT, const_cast<API_MenuItemRef*>(ref), text, uniText);
}
GSErrCode GetMenuItemFlags(const API_MenuItemRef* ref, unsigned int* flags,
                           GS::UniString* uniText) {
    return ACAPI_Interface(IntSel_GMIF, const_cast<API_MenuItemRef*>(ref), flags, uniText);
}
GSErrCode SetMenuItemFlags(const API_MenuItemRef* ref, unsigned int* flags,
                           GS::UniString* uniText) {
    return ACAPI_Interface(IntSel_SMIF, const_cast<API_MenuItemRef*>(ref), flags, uniText);
}

// The filter is a pointer to a 16-char array. The id is a by-value parameter, and its address is
// what reaches the selector.
GSErrCode InitNeigFilter(char (*filter)[16], API_InitNeigFilterID id) {
    return ACAPI_Interface(IntSel_INFI, filter, &id);
}
GSErrCode SetNeigFilter(char (*filter)[16], API_NeigID id) {
    return ACAPI_Interface(IntSel_SNFI, filter, &id);
}
GSErrCode SetUserControlCallback(API_UCCallbackType* callback) {
    return ACAPI_Interface(IntSel_SUCC, callback);
}

} // namespace zulpa::Interface

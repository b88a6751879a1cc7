// Environment.cpp: environment selector calls.
#include "generic/Environment.hpp"

namespace zulpa::Environment {
namespace {

// Turns a number into the pointer type that ACAPI_Environment's variadic parameters take. The
// value travels in the pointer's bits and does not point at storage, so it must never be
// dereferenced as an address.
void* AsValue(GS::IntPtr value) { return reinterpret_cast<void*>(value); }

} // namespace

GSErrCode GetToolBoxMode(API_ToolBoxItem& item) { return ACAPI_Environment(EnvSel_GTBX, &item); }
GSErrCode SetToolBoxMode(API_ToolBoxItem& item) { return ACAPI_Environment(EnvSel_STBX, &item); }

// Builds its own toolbox item so the caller need not supply one. Value-initialising it zeroes
// every field the selector may read except typeID, which is then set.
GSErrCode SetToolBoxMode(API_ElemTypeID type) {
    API_ToolBoxItem item{};
    item.typeID = type;
    return ACAPI_Environment(EnvSel_STBX, &item);
}

GSErrCode GetSpecialFolder(API_SpecFolderID* folderID, IO::Location* location) {
    return ACAPI_Environment(EnvSel_GSPF, folderID, location);
}
GSErrCode Get3DWindowSets(API_3DWindowInfo* info) { return ACAPI_Environment(EnvSel_GW3D, info); }
GSErrCode Change3DWindowSets(API_3DWindowInfo* info) {
    return ACAPI_Environment(EnvSel_CW3D, info);
}
GSErrCode Get3DStyle(API_3DStyle* style) { return ACAPI_Environment(EnvSel_GD3S, style); }
GSErrCode Change3DStyle(API_3DStyle* style) { return ACAPI_Environment(EnvSel_CD3S, style); }
GSErrCode Get3DProjectionSets(API_3DProjectionInfo* info) {
    return ACAPI_Environment(EnvSel_GP3D, info);
}
GSErrCode Change3DProjectionSets(API_3DProjectionInfo* info) {
    return ACAPI_Environment(EnvSel_CP3D, info);
}
// The name arrives as const, but the selector's slot takes a plain pointer, so const_cast only
// adjusts the type for the call. The set type goes through AsValue as a number, not as the address
// of a variable.
GSErrCode GetRenderingSets(void* sets, API_RendSetTypeID type, const GS::UniString* name) {
    return ACAPI_Environment(EnvSel_GREN, sets, AsValue(type), const_cast<GS::UniString*>(name));
}
// Unlike GetRenderingSets, this one passes no name; only the settings pointer and the type, again
// as a number via AsValue.
GSErrCode ChangeRenderingSets(void* sets, API_RendSetTypeID type) {
    return ACAPI_Environment(EnvSel_CREN, sets, AsValue(type));
}
GSErrCode GetStructureDisplay(API_UIStructureDisplay* display) {
    return ACAPI_Environment(EnvSel_GSTD, display);
}
GSErrCode ChangeStructureDisplay(API_UIStructureDisplay* display) {
    return ACAPI_Environment(EnvSel_CSTD, display);
}
GSErrCode GetServerApplicationInfo(API_ServerApplicationInfo& info) {
    return ACAPI_Environment(EnvSel_APPL, &info);
}
// A direct forward to ACAPI_GetPreferences_Platform, not a selector call. All four pointers go
// through unchanged, in the same order.
GSErrCode GetPreferencesPlatform(int* version, int* nByte, void* data,
                                 unsigned short* platformSign) {
    return ACAPI_GetPreferences_Platform(version, nByte, data, platformSign);
}

} // namespace zulpa::Environment

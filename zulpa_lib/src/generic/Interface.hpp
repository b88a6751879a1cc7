// Interface.hpp: the host's user-interface calls in one shape for every generation.
#pragma once

#include "HostAPI.hpp"

namespace zulpa::Interface {

GSErrCode ShowObjectSettings(API_ObjectSettingsPars* pars);
// With a record of its own, which is released afterwards. A subtype id that does not fit the
// record's field answers APIERR_BADPARS without opening the dialog.
GSErrCode ShowObjectSettings(API_ElemTypeID type, const char* subtype);
// The record is zeroed and its type id set first.
GSErrCode ShowObjectSettings(API_ObjectSettingsPars& pars, API_ElemTypeID type);
GSErrCode ShowObjectSettings(API_ObjectSettingsPars& pars, API_ElemTypeID type,
                             const char* subtype);
GSErrCode SettingsDialog(API_ToolBoxItem* item, const API_Guid* guid);

GSErrCode ClearElementHighlight();
// Generations 24 and 25 cannot pass the colour of the elements not highlighted.
GSErrCode SetElementHighlight(const GS::HashTable<API_Guid, API_RGBAColor>& highlighted,
                              const GS::Optional<bool>& wireframe3D,
                              const GS::Optional<API_RGBAColor>& nonHighlighted);

// The 3D-component callback is not passed to the host.
GSErrCode GetPoint(API_GetPointType& point, RubberLineInfoProc rubberLine,
                   Get3DComponentProc component3D);
GSErrCode GetLine(API_GetLineType& line, RubberLineInfoProc rubberLine);
GSErrCode GetArc(API_GetArcType& arc, RubberLineInfoProc rubberLine);
GSErrCode GetPoly(API_GetPolyType& poly, API_RubberPolyCallbacks* callbacks);
GSErrCode CancelUserInput();
GSErrCode DrawRubberLine(API_RubberLineType* line);
GSErrCode DrawRubberArc(API_RubberArcType* arc);

GSErrCode RegisterMenu(short menuStrResID, short promptStrResID, APIMenuCodeID code,
                       unsigned int flags);
GSErrCode InstallMenuHandler(short menuStrResID, APIMenuCommandProc handler);
GSErrCode GetMenuItemText(const API_MenuItemRef* ref, char* text, GS::UniString* uniText);
GSErrCode SetMenuItemText(const API_MenuItemRef* ref, char* text, GS::UniString* uniText);
GSErrCode AddMenuItemText(const API_MenuItemRef* ref, char* text, GS::UniString* uniText);
GSErrCode GetMenuItemFlags(const API_MenuItemRef* ref, unsigned int* flags, GS::UniString* uniText);
GSErrCode SetMenuItemFlags(const API_MenuItemRef* ref, unsigned int* flags, GS::UniString* uniText);

GSErrCode InitNeigFilter(char (*filter)[16], API_InitNeigFilterID id);
GSErrCode SetNeigFilter(char (*filter)[16], API_NeigID id);
GSErrCode SetUserControlCallback(API_UCCallbackType* callback);

} // namespace zulpa::Interface

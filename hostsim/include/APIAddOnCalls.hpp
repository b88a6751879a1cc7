// APIAddOnCalls.hpp: menus, element user data, drawing primitives, platform preferences and
// the further library-part calls. The stand-in logs them (hostsim/Selectors.hpp) and answers 0
// or an injected code; only the menu handler and ACAPI_LibPart_Get have behaviour.
#pragma once

#include "APIBase.hpp"
#include "APIElements.hpp"
#include "APILibPart.hpp"
#include "GSRoot.hpp"

// ---- Menus ----

enum APIMenuCodeID : Int32 {
    MenuCode_UserDef = 0,
};

struct API_MenuItemRef {
    short menuResID;
    short itemIndex;
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
};

using APIMenuCommandProc = GSErrCode (*)(const API_MenuParams* params);

GSErrCode ACAPI_Register_Menu(short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                              GSFlags menuFlags);
// The stand-in keeps the handler per menu (hostsim::MenuHandler).
GSErrCode ACAPI_Install_MenuHandler(short menuStrResID, APIMenuCommandProc handlerProc);

// ---- The add-on's entry points ----

// What CheckEnvironment fills in: the add-on's name and description as the host lists them.
struct API_AddOnEnvironment {
    GS::UniString name;
    GS::UniString description;
};

// The kind of add-on CheckEnvironment answers; the stand-in knows 2 (loaded on demand, with
// menus) and treats every other value as a refusal to load.
enum API_AddOnType : Int32 {
    APIAddOn_DontRegister = 0,
    APIAddOn_Normal = 2,
};

// The four functions an add-on module exports with C linkage; the host looks them up by name.
extern "C" {
using CheckEnvironmentProc = API_AddOnType (*)(API_AddOnEnvironment* environment);
using RegisterInterfaceProc = GSErrCode (*)();
using InitializeProc = GSErrCode (*)();
using FreeDataProc = GSErrCode (*)();
}

// ---- Modeless palettes ----

// Messages the host sends to a registered palette's callback; 7 passes a bool* as param.
enum API_PaletteMessageID : Int32 {
    APIPalMsg_ClosePalette = 1,
    APIPalMsg_HidePalette_Begin = 2,
    APIPalMsg_HidePalette_End = 3,
    APIPalMsg_DisableItems_Begin = 4,
    APIPalMsg_DisableItems_End = 5,
    APIPalMsg_OpenPalette = 6,
    APIPalMsg_IsPaletteVisible = 7,
};

using APIPaletteControlCallBackProc = GSErrCode (*)(Int32 referenceID, API_PaletteMessageID message,
                                                    long long param);

// The stand-in keeps one registration per reference id (hostsim/AddOnHost.hpp); a second
// registration of the id replaces the first.
GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID, APIPaletteControlCallBackProc callBack,
                                       GSFlags controlFlags, const GS::Guid& paletteGuid);
GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID);

// ---- Project events ----

enum API_NotifyEventID : Int32 {
    APINotify_New = 1,
    APINotify_NewAndReset = 2,
    APINotify_Close = 32,
    APINotify_Quit = 64,
};

using APIProjectEventHandlerProc = GSErrCode (*)(API_NotifyEventID notifID, Int32 param);

// Subscribes the handler to the events of the mask; a null handler ends the subscription.
GSErrCode ACAPI_Notify_CatchProjectEvent(GSFlags eventTypes, APIProjectEventHandlerProc handlerProc);

// ---- Element user data and drawing primitives ----

struct API_UserData {
    Int32 dataVersion;
    unsigned short platformSign;
    GSHandle dataHdl;
};

struct API_PrimElement {
    Int32 typeID;
};

using ShapePrimsProc = GSErrCode (*)(const API_PrimElement* primElem, const void* par1,
                                     const void* par2, const void* par3);

GSErrCode ACAPI_Element_GetUserData(const API_Elem_Head& head, API_UserData& userData,
                                    unsigned int mask);
GSErrCode ACAPI_Element_SetUserData(const API_Elem_Head& head, const API_UserData& userData);
GSErrCode ACAPI_Element_DeleteUserData(API_Elem_Head& head);
GSErrCode ACAPI_Element_ShapePrims(const API_Elem_Head& head, ShapePrimsProc shapePrimsProc);

// ---- Preferences ----

GSErrCode ACAPI_GetPreferences_Platform(Int32* version, Int32* nByte, void* data,
                                        unsigned short* platformSign);

// ---- Further library-part calls ----

struct API_LibPartSection {
    Int32 sectType;
    short subIdent;
    short version;
};

struct API_LibPartDetails {
    bool autoHotspot;
    bool fixSize;
};

// Fills the record of the part at the record's index (as a successful search does, with a new
// location the caller deletes); APIERR_BADINDEX for an index that names no part.
GSErrCode ACAPI_LibPart_Get(API_LibPart* libPart);
// The number of loaded library parts.
GSErrCode ACAPI_LibPart_GetNum(Int32* count);
GSErrCode ACAPI_LibPart_GetSectionList(Int32 libInd, Int32* nSection,
                                       API_LibPartSection*** sections);
GSErrCode ACAPI_LibPart_GetSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                                   GS::UniString* sectionStr, const GS::UniString* password);
GSErrCode ACAPI_LibPart_NewSection(const API_LibPartSection* section);
GSErrCode ACAPI_LibPart_EndSection();
GSErrCode ACAPI_LibPart_AddSection(const API_LibPartSection* section, GSHandle sectionHdl,
                                   GS::UniString* sectionStr);
GSErrCode ACAPI_LibPart_WriteSection(Int32 nByte, GSPtr data);
GSErrCode ACAPI_LibPart_UpdateSection(Int32 libInd, const API_LibPartSection* section,
                                      GSHandle sectionHdl, GS::UniString* sectionStr,
                                      GS::UniString* password);
GSErrCode ACAPI_LibPart_GetSect_ParamDef(const API_LibPart* libPart, API_AddParType** addPars,
                                         double* a, double* b, GSHandle sect2DDrawHdl,
                                         GSHandle* sectionHdl, GS::UniString* password);
GSErrCode ACAPI_LibPart_SetDetails_ParamDef(const API_LibPart* libPart, GSHandle paramHdl,
                                            const API_LibPartDetails* details);
GSErrCode ACAPI_LibPart_Create(const API_LibPart* libPart);
GSErrCode ACAPI_LibPart_Save(API_LibPart* libPart);
GSErrCode ACAPI_LibPart_Register(API_LibPart* libPart);
GSErrCode ACAPI_Register_BuiltInLibrary();

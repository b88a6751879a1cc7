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

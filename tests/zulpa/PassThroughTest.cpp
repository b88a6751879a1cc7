// PassThroughTest.cpp: the compatibility library's members that only forward a call: the host
// call or selector each reaches, the arguments it passes, and the host's code it returns.
#include "ACUtils.hpp"
#include "ToolboxHelpers.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Selectors.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using hostsim::Arg;
using hostsim::CallArg;

// An argument that points to a copy the member makes; the row's inspect checks what it holds.
constexpr CallArg kCopy = ~CallArg(0);

// The code every handler answers, to see that the member returns the host's code unchanged.
constexpr GSErrCode kHostCode = APIERR_BADVALUE;

// Callbacks with empty bodies; the test only compares their addresses with the ones the members
// pass on.
void RubberLine(const API_RubberLineInfo*) {}
void Component3D(const API_Component3D*) {}
GSErrCode MenuCommand(const API_MenuParams*) { return NoError; }
GSErrCode ShapePrims(const API_PrimElement*, const void*, const void*, const void*) {
    return NoError;
}

// Turns a callback into the CallArg form the host records, so a row can list it as an expected
// argument. There is one overload per callback type, so each row's function picks its own
// conversion.
CallArg Fn(RubberLineInfoProc f) { return reinterpret_cast<CallArg>(f); }
CallArg Fn(APIMenuCommandProc f) { return reinterpret_cast<CallArg>(f); }
CallArg Fn(ShapePrimsProc f) { return reinterpret_cast<CallArg>(f); }
// Integer and enum arguments are recorded by value, so rows list them through this conversion.
CallArg Value(long long v) { return static_cast<CallArg>(v); }

// Builds the call name the host records for a dispatcher called with a four-character selector.
// The array reference accepts only a literal of four characters plus its terminator, such as
// Env("STBX").
std::string Env(const char (&s)[5]) {
    return hostsim::SelectorCallName("ACAPI_Environment", APISelector(s));
}
// Names for calls through the ACAPI_Interface dispatcher.
std::string Ifc(const char (&s)[5]) {
    return hostsim::SelectorCallName("ACAPI_Interface", APISelector(s));
}
// Names for calls through the ACAPI_Goodies dispatcher.
std::string Goo(const char (&s)[5]) {
    return hostsim::SelectorCallName("ACAPI_Goodies", APISelector(s));
}
// Names for calls through the ACAPI_Database dispatcher.
std::string Dat(const char (&s)[5]) {
    return hostsim::SelectorCallName("ACAPI_Database", APISelector(s));
}
// Names for calls through the ACAPI_Element_Tool dispatcher.
std::string Tool(const char (&s)[5]) {
    return hostsim::SelectorCallName("ACAPI_Element_Tool", APISelector(s));
}

// One member under test per row, with everything the loop needs to call it and check what reached
// the host.
struct Row {
    // Name shown by SCOPED_TRACE when a row fails.
    const char* member;
    // Calls the member and returns its result unchanged, for comparison with kHostCode.
    std::function<GSErrCode()> call;
    // The exact host call name, or dispatcher plus selector, that the member must reach.
    std::string hostCall;
    // The expected arguments in the order recorded; kCopy marks a position whose value is not
    // compared.
    std::vector<CallArg> args;
    // An optional check run inside the host handler, used where an argument points to a copy.
    std::function<void(const std::vector<CallArg>&)> inspect = {};
};

// Every local below is an argument whose address some row expects. The lambdas capture by
// reference, so the locals must outlive the loop at the end. Rows that go through a selector
// dispatcher expect the unused trailing arguments as 0. That gives three arguments for
// Environment, Interface and Database, four for Goodies and two for Element_Tool.
TEST(CompatibilityPassThrough, EachMemberPassesItsSelectorAndArgumentsAndReturnsTheHostCode) {
    // Members that take head by reference must forward the address of this very object, which is
    // why rows list Arg(&head).
    API_Elem_Head head{};
    API_ElemInfo3D info3D{};
    int count = 0;
    API_Component3D component{};
    API_Coord coord{};
    void* sight = nullptr;
    void* oldSight = nullptr;
    API_UserData userData{};
    API_ElementMemo memo{};
    API_Coord** triangles = nullptr;
    GS::Array<API_Guid> guids;
    API_ElemSearchPars searchPars{};
    API_Guid guid{};
    API_ObjectSettingsPars settings{};
    API_ToolBoxItem item{};
    GS::HashTable<API_Guid, API_RGBAColor> highlighted;
    // Both optionals hold values. Under the older host generation only highlighted and wireframe
    // are forwarded, and the third argument is 0.
    GS::Optional<bool> wireframe(true);
    GS::Optional<API_RGBAColor> others(API_RGBAColor{0, 0, 0, 1});
    API_GetPointType point{};
    API_GetLineType line{};
    API_GetArcType arc{};
    API_GetPolyType poly{};
    API_RubberPolyCallbacks polyCallbacks{};
    API_RubberLineType rubberLine{};
    API_RubberArcType rubberArc{};
    API_MenuItemRef menuRef{32502, 1};
    char menuText[64] = {};
    GS::UniString menuUniText;
    unsigned int menuFlags = 0;
    // A two-dimensional array; members receive it as a pointer, and the rows compare that pointer.
    char neigFilter[16][16] = {};
    API_UCCallbackType ucCallback{};
    API_SpecFolderID folderID = API_TemporaryFolder;
    IO::Location location("/lib");
    API_3DWindowInfo windowInfo{};
    API_3DStyle style{};
    API_3DProjectionInfo projection{};
    int renderingSets = 0;
    GS::UniString renderingName(u"scene");
    API_UIStructureDisplay structureDisplay{};
    API_ServerApplicationInfo appInfo{};
    int prefVersion = 0, prefBytes = 0;
    char prefData[8] = {};
    unsigned short platformSign = 0;
    API_ParamOwnerType owner{};
    API_GetParamsType actParams{};
    int nSections = 0;
    API_LibPartSection** sections = nullptr;
    API_LibPartSection section{};
    // sectionHdl itself and its address appear in different rows, so some rows expect the pointer
    // value and others the address of the variable.
    char** sectionHdl = nullptr;
    GS::UniString sectionStr, password;
    API_LibPart libPart{};
    API_AddParType** addPars = nullptr;
    double a = 0, b = 0;
    API_LibPartDetails details{};
    char unId[128] = {};
    GS::Array<API_LibraryInfo> libraries;
    int libraryCount = 0;

    using namespace zulpa;
    // The highlight rows depend on HOST_API_GENERATION. From 26 on, the members call dedicated
    // functions with all three arguments. Before that, both go through the HGEL selector.
    const Row rows[] = {
        // 3D and sights.
        {"Get3DInfo",
         [&] { return Get3DInfo(head, info3D); },
         "ACAPI_Element_Get3DInfo",
         {Arg(&head), Arg(&info3D)}},
        {"Get3DNum",
         [&] { return Get3DNum(API3D_Vertex, &count); },
         "ACAPI_3D_GetNum",
         {Value(API3D_Vertex), Arg(&count)}},
        {"Get3DComponent",
         [&] { return Get3DComponent(component); },
         "ACAPI_3D_GetComponent",
         {Arg(&component)}},
        {"Get3DOffset", [&] { return Get3DOffset(coord); }, Dat("GOFS"), {Arg(&coord), 0, 0}},
        {"CreateSight", [&] { return CreateSight(&sight); }, "ACAPI_3D_CreateSight", {Arg(&sight)}},
        {"DeleteSight", [&] { return DeleteSight(&coord); }, "ACAPI_3D_DeleteSight", {Arg(&coord)}},
        {"SelectSight",
         [&] { return SelectSight(&coord, &oldSight); },
         "ACAPI_3D_SelectSight",
         {Arg(&coord), Arg(&oldSight)}},
        {"GetCurrentWindowSight",
         [&] { return GetCurrentWindowSight(&sight); },
         "ACAPI_3D_GetCurrentWindowSight",
         {Arg(&sight)}},
        {"Switch3DSight",
         [&] { return Switch3DSight(APISight_Photo); },
         Dat("S3DS"),
         {Value(APISight_Photo), 0, 0}},
        // Elements.
        {"GetUserData",
         [&] { return GetUserData(head, userData, 3u); },
         "ACAPI_Element_GetUserData",
         {Arg(&head), Arg(&userData), Value(3)}},
        {"SetUserData",
         [&] { return SetUserData(head, userData); },
         "ACAPI_Element_SetUserData",
         {Arg(&head), Arg(&userData)}},
        {"DeleteUserData",
         [&] { return DeleteUserData(head); },
         "ACAPI_Element_DeleteUserData",
         {Arg(&head)}},
        {"TriangulatePoly",
         [&] { return TriangulatePoly(&memo, &triangles); },
         Goo("TRIP"),
         {Arg(&memo), Arg(&triangles), 0, 0}},
        {"DrawingPrimitive_ShapePrims",
         [&] { return DrawingPrimitive_ShapePrims(head, ShapePrims); },
         "ACAPI_Element_ShapePrims",
         {Arg(&head), Fn(ShapePrims)}},
        {"BringToFront", [&] { return BringToFront(guids); }, Tool("OFR0"), {Arg(&guids), 0}},
        {"BringForward", [&] { return BringForward(guids); }, Tool("OFR1"), {Arg(&guids), 0}},
        {"SendToBack", [&] { return SendToBack(guids); }, Tool("OBA0"), {Arg(&guids), 0}},
        {"SendBackward", [&] { return SendBackward(guids); }, Tool("OBA1"), {Arg(&guids), 0}},
        {"RunParameterScript",
         [&] { return RunParameterScript(head, 7u); },
         Goo("RPAS"),
         {Arg(&head), kCopy, 0, 0},
         [](const std::vector<CallArg>& args) {
             // RunParameterScript hands the host a pointer to its own copy of 7u, so the value
             // behind the pointer is checked rather than the address.
             EXPECT_EQ(*reinterpret_cast<const unsigned int*>(args[1]), 7u);
         }},
        {"SearchElementByCoord",
         [&] { return SearchElementByCoord(searchPars, guid); },
         Goo("SELM"),
         {Arg(&searchPars), Arg(&guid), 0, 0}},
        // Interface.
        {"ShowObjectSettings(pars*)",
         [&] { return Interface::ShowObjectSettings(&settings); },
         Ifc("OBJS"),
         {Arg(&settings), 0, 0}},
        {"ShowObjectSettings(pars&, type)",
         [&] {
             // Set to non-zero before the call, so the check below proves the member clears
             // subtypeID before filling in the type.
             settings.subtypeID[0] = 'x';
             // This overload takes settings by reference and must pass that same object's address,
             // as the row's first argument shows.
             return Interface::ShowObjectSettings(settings, API_ElemType_Lamp);
         },
         Ifc("OBJS"),
         {Arg(&settings), 0, 0},
         [](const std::vector<CallArg>& args) {
             // Reads through the pointer the host got, which is the test's own settings object.
             const auto& pars = *reinterpret_cast<const API_ObjectSettingsPars*>(args[0]);
             EXPECT_EQ(GetTypeId(pars), API_ElemType_Lamp);
             EXPECT_EQ(pars.subtypeID[0], 0); // zeroed first
         }},
        {"ShowObjectSettings(pars&, type, subtype)",
         [&] { return Interface::ShowObjectSettings(settings, API_ElemType_Object, "{sub}"); },
         Ifc("OBJS"),
         {Arg(&settings), 0, 0},
         [](const std::vector<CallArg>& args) {
             // The subtype text "{sub}" must be copied into subtypeID along with the type.
             const auto& pars = *reinterpret_cast<const API_ObjectSettingsPars*>(args[0]);
             EXPECT_EQ(GetTypeId(pars), API_ElemType_Object);
             EXPECT_STREQ(pars.subtypeID, "{sub}");
         }},
        {"ShowObjectSettings(type, subtype)",
         [&] { return Interface::ShowObjectSettings(API_ElemType_Door, "{door}"); },
         Ifc("OBJS"),
         {kCopy, 0, 0},
         [](const std::vector<CallArg>& args) {
             // No settings are given here, so the member builds its own and passes that. kCopy
             // skips the address, and the type and subtype are read from the copy.
             const auto& pars = *reinterpret_cast<const API_ObjectSettingsPars*>(args[0]);
             EXPECT_EQ(GetTypeId(pars), API_ElemType_Door);
             EXPECT_STREQ(pars.subtypeID, "{door}");
         }},
        {"SettingsDialog",
         [&] { return Interface::SettingsDialog(&item, &guid); },
         Ifc("SETD"),
         {Arg(&item), Arg(&guid), 0}},
#if HOST_API_GENERATION >= 26
        {"ClearElementHighlight",
         [&] { return Interface::ClearElementHighlight(); },
         "ACAPI_Interface_ClearElementHighlight",
         {}},
        {"SetElementHighlight",
         [&] { return Interface::SetElementHighlight(highlighted, wireframe, others); },
         "ACAPI_Interface_SetElementHighlight",
         {Arg(&highlighted), Arg(&wireframe), Arg(&others)}},
#else
        {"ClearElementHighlight",
         [&] { return Interface::ClearElementHighlight(); },
         Ifc("HGEL"),
         {0, 0, 0}},
        {"SetElementHighlight",
         [&] { return Interface::SetElementHighlight(highlighted, wireframe, others); },
         Ifc("HGEL"),
         {Arg(&highlighted), Arg(&wireframe), 0}},
#endif
        {"GetPoint",
         [&] { return Interface::GetPoint(point, RubberLine, Component3D); },
         Ifc("IPOI"),
         {Arg(&point), Fn(RubberLine), 0}},
        {"GetLine",
         [&] { return Interface::GetLine(line, RubberLine); },
         Ifc("ILIN"),
         {Arg(&line), Fn(RubberLine), 0}},
        {"GetArc",
         [&] { return Interface::GetArc(arc, RubberLine); },
         Ifc("IARC"),
         {Arg(&arc), Fn(RubberLine), 0}},
        {"GetPoly",
         [&] { return Interface::GetPoly(poly, &polyCallbacks); },
         Ifc("IPOL"),
         {Arg(&poly), Arg(&polyCallbacks), 0}},
        {"CancelUserInput", [&] { return Interface::CancelUserInput(); }, Ifc("INCA"), {0, 0, 0}},
        {"DrawRubberLine",
         [&] { return Interface::DrawRubberLine(&rubberLine); },
         Ifc("DRLI"),
         {Arg(&rubberLine), 0, 0}},
        {"DrawRubberArc",
         [&] { return Interface::DrawRubberArc(&rubberArc); },
         Ifc("DRAR"),
         {Arg(&rubberArc), 0, 0}},
        {"RegisterMenu",
         [&] { return Interface::RegisterMenu(32502, 32522, MenuCode_UserDef, 0u); },
         "ACAPI_Register_Menu",
         {Value(32502), Value(32522), 0, 0}},
        {"InstallMenuHandler",
         [&] { return Interface::InstallMenuHandler(32503, MenuCommand); },
         "ACAPI_Install_MenuHandler",
         {Value(32503), Fn(MenuCommand)}},
        {"GetMenuItemText",
         [&] { return Interface::GetMenuItemText(&menuRef, menuText, &menuUniText); },
         Ifc("GMIT"),
         {Arg(&menuRef), Arg(menuText), Arg(&menuUniText)}},
        {"SetMenuItemText",
         [&] { return Interface::SetMenuItemText(&menuRef, menuText, &menuUniText); },
         Ifc("SMIT"),
         {Arg(&menuRef), Arg(menuText), Arg(&menuUniText)}},
        {"AddMenuItemText",
         [&] { return Interface::AddMenuItemText(&menuRef, menuText, &menuUniText); },
         Ifc("AMIT"),
         {Arg(&menuRef), Arg(menuText), Arg(&menuUniText)}},
        {"GetMenuItemFlags",
         [&] { return Interface::GetMenuItemFlags(&menuRef, &menuFlags, &menuUniText); },
         Ifc("GMIF"),
         {Arg(&menuRef), Arg(&menuFlags), Arg(&menuUniText)}},
        {"SetMenuItemFlags",
         [&] { return Interface::SetMenuItemFlags(&menuRef, &menuFlags, &menuUniText); },
         Ifc("SMIF"),
         {Arg(&menuRef), Arg(&menuFlags), Arg(&menuUniText)}},
        {"InitNeigFilter",
         [&] { return Interface::InitNeigFilter(neigFilter, APIInitNeigFilter_Full); },
         Ifc("INFI"),
         {Arg(neigFilter), kCopy, 0},
         [](const std::vector<CallArg>& args) {
             // InitNeigFilter passes its filter id through a copy, so the value is checked rather
             // than the address.
             EXPECT_EQ(*reinterpret_cast<const API_InitNeigFilterID*>(args[1]),
                       APIInitNeigFilter_Full);
         }},
        {"SetNeigFilter",
         [&] { return Interface::SetNeigFilter(neigFilter, APINeig_Slab); },
         Ifc("SNFI"),
         {Arg(neigFilter), kCopy, 0},
         [](const std::vector<CallArg>& args) {
             // SetNeigFilter does the same with its neig id: only the value behind the second
             // argument is checked.
             EXPECT_EQ(*reinterpret_cast<const API_NeigID*>(args[1]), APINeig_Slab);
         }},
        {"SetUserControlCallback",
         [&] { return Interface::SetUserControlCallback(&ucCallback); },
         Ifc("SUCC"),
         {Arg(&ucCallback), 0, 0}},
        // Environment.
        {"GetToolBoxMode",
         [&] { return Environment::GetToolBoxMode(item); },
         Env("GTBX"),
         {Arg(&item), 0, 0}},
        {"SetToolBoxMode(item)",
         [&] { return Environment::SetToolBoxMode(item); },
         Env("STBX"),
         {Arg(&item), 0, 0}},
        {"SetToolBoxMode(type)",
         [&] { return Environment::SetToolBoxMode(API_ElemType_Roof); },
         Env("STBX"),
         {kCopy, 0, 0},
         [](const std::vector<CallArg>& args) {
             // SetToolBoxMode(type) builds a toolbox item from the type alone, and its variation
             // must come out as APIVarId_Generic.
             const auto& tool = *reinterpret_cast<const API_ToolBoxItem*>(args[0]);
             EXPECT_EQ(ToolboxHelpers::GetTypeId(tool), API_ElemType_Roof);
             EXPECT_EQ(ToolboxHelpers::GetVariationId(tool), APIVarId_Generic);
         }},
        {"GetSpecialFolder",
         [&] { return Environment::GetSpecialFolder(&folderID, &location); },
         Env("GSPF"),
         {Arg(&folderID), Arg(&location), 0}},
        {"Get3DWindowSets",
         [&] { return Environment::Get3DWindowSets(&windowInfo); },
         Env("GW3D"),
         {Arg(&windowInfo), 0, 0}},
        {"Change3DWindowSets",
         [&] { return Environment::Change3DWindowSets(&windowInfo); },
         Env("CW3D"),
         {Arg(&windowInfo), 0, 0}},
        {"Get3DStyle",
         [&] { return Environment::Get3DStyle(&style); },
         Env("GD3S"),
         {Arg(&style), 0, 0}},
        {"Change3DStyle",
         [&] { return Environment::Change3DStyle(&style); },
         Env("CD3S"),
         {Arg(&style), 0, 0}},
        {"Get3DProjectionSets",
         [&] { return Environment::Get3DProjectionSets(&projection); },
         Env("GP3D"),
         {Arg(&projection), 0, 0}},
        {"Change3DProjectionSets",
         [&] { return Environment::Change3DProjectionSets(&projection); },
         Env("CP3D"),
         {Arg(&projection), 0, 0}},
        {"GetRenderingSets",
         [&] {
             // The rendering-sets kind is passed by value in the middle, between the two pointers
             // the caller gave.
             return Environment::GetRenderingSets(&renderingSets, APIRendSet_Effects,
                                                  &renderingName);
         },
         Env("GREN"),
         {Arg(&renderingSets), Value(APIRendSet_Effects), Arg(&renderingName)}},
        {"ChangeRenderingSets",
         [&] { return Environment::ChangeRenderingSets(&renderingSets, APIRendSet_Scene); },
         Env("CREN"),
         {Arg(&renderingSets), Value(APIRendSet_Scene), 0}},
        {"GetStructureDisplay",
         [&] { return Environment::GetStructureDisplay(&structureDisplay); },
         Env("GSTD"),
         {Arg(&structureDisplay), 0, 0}},
        {"ChangeStructureDisplay",
         [&] { return Environment::ChangeStructureDisplay(&structureDisplay); },
         Env("CSTD"),
         {Arg(&structureDisplay), 0, 0}},
        {"GetServerApplicationInfo",
         [&] { return Environment::GetServerApplicationInfo(appInfo); },
         Env("APPL"),
         {Arg(&appInfo), 0, 0}},
        {"GetPreferencesPlatform",
         [&] {
             // A direct call with no selector, so all four pointers are forwarded as given and all
             // four are compared.
             return Environment::GetPreferencesPlatform(&prefVersion, &prefBytes, prefData,
                                                        &platformSign);
         },
         "ACAPI_GetPreferences_Platform",
         {Arg(&prefVersion), Arg(&prefBytes), Arg(prefData), Arg(&platformSign)}},
        // Library parts.
        {"OpenParameters",
         [&] { return LibraryPart::OpenParameters(&owner); },
         Goo("OPAR"),
         {Arg(&owner), 0, 0, 0}},
        {"CloseParameters",
         [&] { return LibraryPart::CloseParameters(); },
         Goo("CPAR"),
         {0, 0, 0, 0}},
        {"GetActParameters",
         [&] { return LibraryPart::GetActParameters(&actParams); },
         Goo("GPAR"),
         {Arg(&actParams), 0, 0, 0}},
        {"GetSectionList",
         [&] { return LibraryPart::GetSectionList(4, &nSections, &sections); },
         "ACAPI_LibPart_GetSectionList",
         {Value(4), Arg(&nSections), Arg(&sections)}},
        {"GetSection",
         [&] { return LibraryPart::GetSection(4, &section, &sectionHdl, &sectionStr, &password); },
         "ACAPI_LibPart_GetSection",
         {Value(4), Arg(&section), Arg(&sectionHdl), Arg(&sectionStr), Arg(&password)}},
        {"NewSection",
         [&] { return LibraryPart::NewSection(&section); },
         "ACAPI_LibPart_NewSection",
         {Arg(&section)}},
        {"EndSection", [&] { return LibraryPart::EndSection(); }, "ACAPI_LibPart_EndSection", {}},
        {"AddSection",
         [&] { return LibraryPart::AddSection(&section, sectionHdl, &sectionStr); },
         "ACAPI_LibPart_AddSection",
         {Arg(&section), Arg(sectionHdl), Arg(&sectionStr)}},
        {"WriteSection",
         [&] { return LibraryPart::WriteSection(12, menuText); },
         "ACAPI_LibPart_WriteSection",
         {Value(12), Arg(menuText)}},
        {"UpdateSection",
         [&] {
             // The section index 5 is passed by value; the other four arguments are forwarded as
             // given.
             return LibraryPart::UpdateSection(5, &section, sectionHdl, &sectionStr, &password);
         },
         "ACAPI_LibPart_UpdateSection",
         {Value(5), Arg(&section), Arg(sectionHdl), Arg(&sectionStr), Arg(&password)}},
        {"GetSectionParamDef",
         [&] {
             // addPars and sectionHdl are passed as they are, while &sectionHdl and &password are
             // addresses. The row expects each form in its own position.
             return LibraryPart::GetSectionParamDef(&libPart, addPars, &a, &b, sectionHdl,
                                                    &sectionHdl, &password);
         },
         "ACAPI_LibPart_GetSect_ParamDef",
         {Arg(&libPart), Arg(addPars), Arg(&a), Arg(&b), Arg(sectionHdl), Arg(&sectionHdl),
          Arg(&password)}},
        {"SetDetailsParamDef",
         [&] { return LibraryPart::SetDetailsParamDef(&libPart, sectionHdl, &details); },
         "ACAPI_LibPart_SetDetails_ParamDef",
         {Arg(&libPart), Arg(sectionHdl), Arg(&details)}},
        {"CompareLibPartUnIds",
         [&] { return LibraryPart::CompareLibPartUnIds(unId, menuText); },
         Goo("COMP"),
         {Arg(unId), Arg(menuText), 0, 0}},
        {"OverwriteLibPart",
         [&] { return LibraryPart::OverwriteLibPart(true); },
         Env("OWLP"),
         {kCopy, 0, 0},
         [](const std::vector<CallArg>& args) {
             // OverwriteLibPart passes a copy of its flag, so true is read through the pointer.
             EXPECT_TRUE(*reinterpret_cast<const bool*>(args[0]));
         }},
        {"Create",
         [&] { return LibraryPart::Create(&libPart); },
         "ACAPI_LibPart_Create",
         {Arg(&libPart)}},
        {"Save",
         [&] { return LibraryPart::Save(&libPart); },
         "ACAPI_LibPart_Save",
         {Arg(&libPart)}},
        {"Register",
         [&] { return LibraryPart::Register(&libPart); },
         "ACAPI_LibPart_Register",
         {Arg(&libPart)}},
        {"RegisterBuiltInLibrary",
         [&] { return LibraryPart::RegisterBuiltInLibrary(); },
         "ACAPI_Register_BuiltInLibrary",
         {}},
        {"GetBuiltInLibraryUnID",
         [&] { return LibraryPart::GetBuiltInLibraryUnID(31, unId); },
         Goo("GLUI"),
         {kCopy, Arg(unId), 0, 0},
         [](const std::vector<CallArg>& args) {
             // The index 31 reaches the host through a copy of type short and is read through that
             // pointer.
             EXPECT_EQ(*reinterpret_cast<const short*>(args[0]), 31);
         }},
        {"GetLibrariesNumber",
         [&] { return LibraryManager::GetLibrariesNumber(libraryCount); },
         "ACAPI_LibPart_GetNum",
         {Arg(&libraryCount)}},
        {"GetLibraries(list)",
         [&] { return LibraryManager::GetLibraries(libraries); },
         Env("GLIB"),
         {Arg(&libraries), 0, 0}},
        {"GetLibraries(list, count)",
         [&] { return LibraryManager::GetLibraries(libraries, libraryCount); },
         Env("GLIB"),
         {Arg(&libraries), Arg(&libraryCount), 0}},
        {"SetLibraries",
         [&] { return LibraryManager::SetLibraries(libraries); },
         Env("SLIB"),
         {Arg(&libraries), 0, 0}},
        {"AddLibrary",
         [&] { return LibraryManager::AddLibrary(location); },
         Env("ALIB"),
         {Arg(&location), 0, 0}},
    };

    // Each row installs a handler on its host call and then calls the member. The row passes only
    // if the handler ran once, the member returned kHostCode, and exactly one new call was
    // recorded with the expected name and arguments.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        // The recorded call count before the row, so the row's own call is the single new entry.
        const std::size_t before = hostsim::PassedCalls().size();
        int handled = 0;
        // Registered anew for each row, so the handler sees this row's inspect and a fresh
        // counter.
        hostsim::SetCallHandler(row.hostCall, [&](const std::vector<CallArg>& args) {
            ++handled;
            // Inspect runs during the call, so the argument a copy pointer refers to is read while
            // the member's call is still in progress.
            if (row.inspect)
                row.inspect(args);
            // kHostCode is not NoError, so a member that dropped or replaced the host's code would
            // fail.
            return kHostCode;
        });
        EXPECT_EQ(row.call(), kHostCode);
        // One handled call means the member reached its host call neither twice nor zero times.
        EXPECT_EQ(handled, 1);
        // ASSERT stops the row here, so back() below is read only when a call was recorded.
        ASSERT_EQ(hostsim::PassedCalls().size(), before + 1);
        const hostsim::PassedCall& passed = hostsim::PassedCalls().back();
        EXPECT_EQ(passed.name, row.hostCall);
        // ASSERT stops the row on a size mismatch, so indexing passed.args in the loop stays in
        // range.
        ASSERT_EQ(passed.args.size(), row.args.size());
        for (std::size_t i = 0; i < row.args.size(); ++i) {
            // A kCopy position holds an address the test cannot know in advance, so only the fixed
            // arguments are compared.
            if (row.args[i] != kCopy) {
                EXPECT_EQ(passed.args[i], row.args[i]) << "argument " << i;
            }
        }
    }
}

} // namespace

// Selectors.cpp: the selector calls and the calls that the stand-in only logs, with the few
// behaviours the add-on relies on (library list, group suspension, current database, neighbour
// and element-type names, the object settings dialog).
#include "hostsim/Selectors.hpp"
#include "hostsim/AddOnHost.hpp"

#include "API3D.hpp"
#include "APIAddOnCalls.hpp"
#include "APIErrors.hpp"
#include "APISelectors.hpp"
#include "Model3DDetail.hpp"
#include "ProjectDetail.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/MasterScripts.hpp"
#include "hostsim/ProcessWindow.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace hostsim {
namespace {

// The per-run host state: the log of passed calls, the handlers the test sets, the library list
// and the history of its changes, folder listeners, menus and their handlers, palettes, and the
// project event subscription. Each reset clears all of it.
struct SelectorState {
    std::vector<PassedCall> calls;
    std::map<std::string, CallHandler> handlers;
    GS::Array<API_LibraryInfo> libraries;
    std::vector<std::vector<std::string>> libraryChanges;
    std::vector<std::function<void(const IO::Location&)>> folderListeners;
    std::vector<RegisteredMenu> menus;
    std::map<short, APIMenuCommandProc> menuHandlers;
    std::vector<RegisteredPalette> palettes;
    GSFlags eventMask = 0;
    APIProjectEventHandlerProc eventHandler = nullptr;
};

SelectorState& State() {
    static SelectorState state;
    return state;
}

const bool registered = detail::OnReset([] { State() = SelectorState(); });

// Behaviour that other stand-in parts register; kept across resets.
std::map<std::string, CallHandler>& RegisteredBehaviours() {
    // A function-local static outside SelectorState, so the reset that clears SelectorState leaves
    // it alone.
    static std::map<std::string, CallHandler> behaviours;
    return behaviours;
}

using Builtin = std::function<GSErrCode()>;

// Enters, logs and runs a call: the test's handler when there is one, else the behaviour a
// stand-in part registered, else the built-in behaviour, else 0.
GSErrCode Run(const std::string& name, std::vector<CallArg> args, const Builtin& builtin = {}) {
    // Enter comes first: when it returns an error, the call is neither logged nor handled.
    if (GSErrCode e = detail::Enter(name.c_str()))
        return e;
    // Logged before dispatch, so every call that gets past Enter appears in PassedCalls, whatever
    // its handler returns.
    State().calls.push_back({name, args});
    auto handler = State().handlers.find(name);
    // A handler set by SetCallHandler takes precedence over both the registered and the built-in
    // behaviour for that exact name. For selector calls that is the name SelectorCallName builds.
    if (handler != State().handlers.end())
        return handler->second(args);
    auto behaviour = RegisteredBehaviours().find(name);
    if (behaviour != RegisteredBehaviours().end())
        return behaviour->second(args);
    // A call with no builtin succeeds with NoError.
    return builtin ? builtin() : NoError;
}

// The location goes to a UniString path and then to its C string, for the change log.
std::string PathOf(const IO::Location& location) {
    GS::UniString path;
    location.ToPath(&path);
    return path.ToCStr().Get();
}

bool Listed(const GS::Array<API_LibraryInfo>& list, const IO::Location& location) {
    return std::any_of(list.begin(), list.end(),
                       [&](const API_LibraryInfo& info) { return info.location == location; });
}

// Replaces the list whole and logs the new paths. Then, for each folder that was not in the old
// list, it runs master scripts, loads library parts and notifies listeners, in that order. Folders
// already listed get none of this, and folders dropped from the list are not unloaded here.
void ReplaceLibraries(const GS::Array<API_LibraryInfo>& libraries) {
    GS::Array<API_LibraryInfo> before = State().libraries;
    State().libraries = libraries;
    std::vector<std::string> paths;
    for (const API_LibraryInfo& info : libraries)
        paths.push_back(PathOf(info.location));
    State().libraryChanges.push_back(paths);
    // The listeners are copied first, so a listener that registers another one with OnFolderListed
    // does not disturb this loop. The new listener misses this change.
    auto listeners = State().folderListeners;
    for (const API_LibraryInfo& info : libraries)
        if (!Listed(before, info.location)) {
            detail::RunMasterScripts(info.location);
            detail::LoadLibraryParts(info.location);
            for (const auto& listener : listeners)
                listener(info.location);
        }
}

// None and Grid give 0, which callers answer with APIERR_BADPARS. WallEnd and HatchEdge map to the
// wall and hatch types. Every other neighbour ID is returned as its own number, read as an element
// type.
Int32 NeigElemType(API_NeigID neig) {
    switch (neig) {
    case APINeig_None:
    case APINeig_Grid:
        return 0;
    case APINeig_WallEnd:
        return API_ElemType_Wall;
    case APINeig_HatchEdge:
        return API_ElemType_Hatch;
    default:
        return neig;
    }
}

// Hatch is named "Fill". Any type not listed gives null, which callers answer with
// APIERR_BADELEMENTTYPE.
const char* ElemTypeName(Int32 typeID) {
    switch (typeID) {
    case API_ElemType_Wall:
        return "Wall";
    case API_ElemType_Column:
        return "Column";
    case API_ElemType_Beam:
        return "Beam";
    case API_ElemType_Window:
        return "Window";
    case API_ElemType_Door:
        return "Door";
    case API_ElemType_Object:
        return "Object";
    case API_ElemType_Lamp:
        return "Lamp";
    case API_ElemType_Slab:
        return "Slab";
    case API_ElemType_Roof:
        return "Roof";
    case API_ElemType_Mesh:
        return "Mesh";
    case API_ElemType_Text:
        return "Text";
    case API_ElemType_Zone:
        return "Zone";
    case API_ElemType_Hatch:
        return "Fill";
    case API_ElemType_Line:
        return "Line";
    case API_ElemType_PolyLine:
        return "Polyline";
    case API_ElemType_CircleOrEllipse:
        return "Circle";
    case API_ElemType_Hotspot:
        return "Hotspot";
    case API_ElemType_CurtainWall:
        return "Curtain Wall";
    case API_ElemType_Shell:
        return "Shell";
    case API_ElemType_Skylight:
        return "Skylight";
    case API_ElemType_Morph:
        return "Morph";
    case API_ElemType_Arc:
        return "Arc";
    case API_ElemType_FiveSurface:
        return "Five-Surface Element";
    case API_ElemType_OneSurface:
        return "One-Surface Element";
    default:
        return nullptr;
    }
}

// The settings dialog accepted unchanged: the defaults of the record's element type.
GSErrCode ObjectSettings(API_ObjectSettingsPars* pars) {
    if (pars == nullptr)
        return APIERR_BADPARS;
    // Only the record's type is read; the rest of the record is replaced.
    Int32 typeID = detail::TypeOf(pars->element.header);
    // A type of 0 is rejected before any defaults are fetched.
    if (typeID == 0)
        return APIERR_BADELEMENTTYPE;
    StoredElement defaults = ElementDefaults(static_cast<API_ElemTypeID>(typeID));
    // Each call builds a new parameter handle from the defaults' saved copy.
    API_AddParType** params =
        detail::RestoreParams(defaults.parts.paramBytes, defaults.parts.paramArrays);
    // Copied counts empty saved parameters as success with a null handle. Only a failed allocation
    // for saved bytes gives APIERR_MEMFULL.
    if (!detail::Copied(defaults.parts.paramBytes, params))
        return APIERR_MEMFULL;
    // Both outputs are overwritten, as if the dialog were confirmed with no edits.
    pars->element = defaults.record;
    pars->addParList = params;
    return NoError;
}

} // namespace

// Appends the selector's four bytes as characters, most significant first. Example: 0x41424344
// gives "ACAPI_Environment 'ABCD'".
std::string SelectorCallName(const char* function, Int32 selector) {
    std::string name = std::string(function) + " '";
    for (int shift = 24; shift >= 0; shift -= 8)
        name += static_cast<char>((static_cast<UInt32>(selector) >> shift) & 0xFF);
    return name + "'";
}

const std::vector<PassedCall>& PassedCalls() { return State().calls; }

// An empty behaviour removes the registration for that name.
void detail::RegisterCallBehaviour(const std::string& name, CallHandler behaviour) {
    if (behaviour)
        RegisteredBehaviours()[name] = std::move(behaviour);
    else
        RegisteredBehaviours().erase(name);
}

// Handlers live in SelectorState, so a reset drops them, unlike registered behaviours.
void SetCallHandler(const std::string& name, CallHandler handler) {
    State().handlers[name] = std::move(handler);
}

const GS::Array<API_LibraryInfo>& LibraryList() { return State().libraries; }
// Sets the list directly: nothing is logged, and no scripts, loads or listeners run, unlike the
// SLIB and ALIB path.
void SetLibraryList(const GS::Array<API_LibraryInfo>& libraries) { State().libraries = libraries; }
const std::vector<std::vector<std::string>>& LibraryListChanges() { return State().libraryChanges; }
// Listeners run for each newly listed folder on an SLIB or ALIB call.
void OnFolderListed(std::function<void(const IO::Location&)> listener) {
    State().folderListeners.push_back(std::move(listener));
}

const std::vector<RegisteredMenu>& RegisteredMenus() { return State().menus; }

const std::vector<RegisteredPalette>& RegisteredPalettes() { return State().palettes; }
// Returns the first match. Registration removes any earlier entry with the same ID, so there is at
// most one.
std::optional<RegisteredPalette> FindRegisteredPalette(Int32 referenceID) {
    for (const RegisteredPalette& palette : State().palettes)
        if (palette.referenceID == referenceID)
            return palette;
    return std::nullopt;
}
GSFlags ProjectEventMask() { return State().eventMask; }
APIProjectEventHandlerProc ProjectEventHandler() { return State().eventHandler; }

namespace {
// Calls into the add-on as the host does: what escapes is recorded, never passed on.
template <typename F> GSErrCode CallAddOn(const std::string& where, F&& call) {
    // Any exception from the add-on is recorded and turned into APIERR_GENERAL.
    try {
        return call();
    } catch (const std::exception& e) {
        detail::RecordEscapedException(where, e.what());
    } catch (...) {
        detail::RecordEscapedException(where, "an exception of an unknown type");
    }
    return APIERR_GENERAL;
}
} // namespace

// A menu with no installed handler gives APIERR_BADID without a call. The parameters are zeroed
// except for the item reference.
GSErrCode RunMenuCommand(short menuResID, short itemIndex) {
    APIMenuCommandProc handler = MenuHandler(menuResID);
    if (handler == nullptr)
        return APIERR_BADID;
    API_MenuParams params{};
    params.menuItemRef.menuResID = menuResID;
    params.menuItemRef.itemIndex = itemIndex;
    return CallAddOn("menu handler " + std::to_string(menuResID),
                     [&] { return handler(&params); });
}

GSErrCode SendPaletteMessage(Int32 referenceID, API_PaletteMessageID message, long long param) {
    std::optional<RegisteredPalette> palette = FindRegisteredPalette(referenceID);
    // An unknown ID or a null callback gives APIERR_BADID.
    if (!palette || palette->callBack == nullptr)
        return APIERR_BADID;
    return CallAddOn("palette callback " + std::to_string(referenceID),
                     [&] { return palette->callBack(referenceID, message, param); });
}

GSErrCode FireProjectEvent(API_NotifyEventID event, Int32 param) {
    APIProjectEventHandlerProc handler = State().eventHandler;
    // With no handler, or an event whose bit is not in the mask, the event is dropped with
    // NoError. Example: a mask holding only one event's bit drops every other event.
    if (handler == nullptr || (State().eventMask & event) == 0)
        return NoError;
    return CallAddOn("project event handler", [&] { return handler(event, param); });
}
APIMenuCommandProc MenuHandler(short menuResID) {
    auto found = State().menuHandlers.find(menuResID);
    return found != State().menuHandlers.end() ? found->second : nullptr;
}

} // namespace hostsim

using namespace hostsim;

GSErrCode ACAPI_Environment(API_EnvironmentID code, void* par1, void* par2, void* par3) {
    // Selectors with no behaviour here leave builtin empty, so Run logs them and returns NoError
    // unless a handler or a registered behaviour answers.
    Builtin builtin;
    switch (code) {
    case EnvSel_GLIB:
        // The lambdas capture the parameter pointers by value and run inside Run, after Enter and
        // the logging.
        builtin = [=] {
            if (par1 == nullptr)
                return APIERR_BADPARS;
            *static_cast<GS::Array<API_LibraryInfo>*>(par1) = State().libraries;
            // The count output is optional.
            if (par2 != nullptr)
                *static_cast<Int32*>(par2) = static_cast<Int32>(State().libraries.GetSize());
            return NoError;
        };
        break;
    case EnvSel_SLIB:
        builtin = [=] {
            if (par1 == nullptr)
                return APIERR_BADPARS;
            // SLIB replaces the whole list; only folders absent from the old list trigger scripts,
            // loading and listeners.
            ReplaceLibraries(*static_cast<const GS::Array<API_LibraryInfo>*>(par1));
            return NoError;
        };
        break;
    case EnvSel_ALIB:
        builtin = [=] {
            if (par1 == nullptr)
                return APIERR_BADPARS;
            const auto& location = *static_cast<const IO::Location*>(par1);
            GS::Array<API_LibraryInfo> libraries = State().libraries;
            // ALIB appends the location only when it is missing. It always goes through
            // ReplaceLibraries, so a change is logged even when the location was listed, but
            // nothing is loaded again.
            if (!Listed(libraries, location)) {
                API_LibraryInfo info;
                info.location = location;
                libraries.Push(info);
            }
            ReplaceLibraries(libraries);
            return NoError;
        };
        break;
    case EnvSel_ISSG:
        builtin = [=] {
            if (par1 == nullptr)
                return APIERR_BADPARS;
            *static_cast<bool*>(par1) = detail::GroupsSuspended();
            return NoError;
        };
        break;
    default:
        break;
    }
    return Run(SelectorCallName("ACAPI_Environment", code), {Arg(par1), Arg(par2), Arg(par3)},
               builtin);
}

GSErrCode ACAPI_Interface(API_InterfaceID code, void* par1, void* par2, void* par3) {
    Builtin builtin;
    if (code == IntSel_OBJS)
        builtin = [=] { return ObjectSettings(static_cast<API_ObjectSettingsPars*>(par1)); };
    // Process window selectors share one handler, which logs into the process window's own state
    // as well.
    if (detail::IsProcessWindowSelector(code))
        builtin = [=] { return detail::ProcessWindowSelector(code, par1, par2); };
    // User input with nothing queued: the user cancels, so nothing waits.
    if (code == IntSel_ILIN || code == IntSel_IARC || code == IntSel_IPOL)
        builtin = [] { return APIERR_CANCEL; };
    // IPOI is answered from the click queue, and INCA sets the cancel flag for a waiting input.
    if (code == IntSel_IPOI)
        builtin = [=] { return detail::PointInput(static_cast<API_GetPointType*>(par1)); };
    if (code == IntSel_INCA)
        builtin = [] { return detail::CancelPointInput(); };
#if HOST_API_GENERATION >= 26
    // From generation 26 on, HGEL answers APIERR_NOTSUPPORTED.
    if (code == IntSel_HGEL)
        builtin = [] { return APIERR_NOTSUPPORTED; };
#endif
    return Run(SelectorCallName("ACAPI_Interface", code), {Arg(par1), Arg(par2), Arg(par3)},
               builtin);
}

GSErrCode ACAPI_Goodies(API_GoodiesID code, void* par1, void* par2, void* par3, void* par4) {
    Builtin builtin;
#if HOST_API_GENERATION >= 26
    // From generation 26 on, these selector forms answer APIERR_NOTSUPPORTED. The function forms
    // further down carry the behaviour.
    if (code == GoodSel_NTOE || code == GoodSel_GETN)
        builtin = [] { return APIERR_NOTSUPPORTED; };
#else
    if (code == GoodSel_NTOE)
        builtin = [=] {
            if (par1 == nullptr || par2 == nullptr)
                return APIERR_BADPARS;
            Int32 typeID = NeigElemType(*static_cast<API_NeigID*>(par1));
            if (typeID == 0)
                return APIERR_BADPARS;
            *static_cast<API_ElemTypeID*>(par2) = static_cast<API_ElemTypeID>(typeID);
            return NoError;
        };
    if (code == GoodSel_GETN)
        builtin = [=] {
            // par1 carries the element type as an integer held in the pointer itself, not as a
            // pointer to one.
            const char* name = ElemTypeName(static_cast<Int32>(reinterpret_cast<GS::IntPtr>(par1)));
            if (par2 == nullptr)
                return APIERR_BADPARS;
            if (name == nullptr)
                return APIERR_BADELEMENTTYPE;
            *static_cast<GS::UniString*>(par2) = GS::UniString(name);
            return NoError;
        };
#endif
    return Run(SelectorCallName("ACAPI_Goodies", code),
               {Arg(par1), Arg(par2), Arg(par3), Arg(par4)}, builtin);
}

GSErrCode ACAPI_Database(API_DatabaseID code, void* par1, void* par2, void* par3) {
    Builtin builtin;
    if (code == DbSel_GDAT)
        builtin = [=] {
            if (par1 == nullptr)
                return APIERR_BADPARS;
            // Only typeID is filled; the other fields stay zeroed.
            API_DatabaseInfo info{};
            info.typeID = detail::CurrentDatabase();
            *static_cast<API_DatabaseInfo*>(par1) = info;
            return NoError;
        };
    if (code == DbSel_CDAT)
        builtin = [=] {
            if (par1 == nullptr)
                return APIERR_BADPARS;
            // Only typeID is read from the record.
            detail::SetCurrentDatabase(static_cast<API_DatabaseInfo*>(par1)->typeID);
            return NoError;
        };
    return Run(SelectorCallName("ACAPI_Database", code), {Arg(par1), Arg(par2), Arg(par3)},
               builtin);
}

GSErrCode ACAPI_Element_Tool(const GS::Array<API_Guid>& guids, API_ToolCmdID code, void* par) {
    Builtin builtin;
    if (code == ToolSel_SUSP)
        builtin = [] {
            // Each SUSP call toggles the flag, so two calls restore the earlier state. The guids
            // and par are only logged.
            detail::SetGroupsSuspended(!detail::GroupsSuspended());
            return NoError;
        };
    return Run(SelectorCallName("ACAPI_Element_Tool", code), {Arg(&guids), Arg(par)}, builtin);
}

#if HOST_API_GENERATION >= 26
GSErrCode ACAPI_Goodies_NeigIDToElemType(API_NeigID neigID, API_ElemType& type) {
    // The neighbour ID is logged as an integer. The type is zeroed before typeID is set, so its
    // other fields, variation included, end at zero.
    return Run("ACAPI_Goodies_NeigIDToElemType", {Arg(static_cast<long long>(neigID)), Arg(&type)},
               [&] {
                   Int32 typeID = NeigElemType(neigID);
                   if (typeID == 0)
                       return APIERR_BADPARS;
                   type = API_ElemType{};
                   type.typeID = static_cast<API_ElemTypeID>(typeID);
                   return NoError;
               });
}

GSErrCode ACAPI_Goodies_GetElemTypeName(const API_ElemType& type, GS::UniString& name) {
    return Run("ACAPI_Goodies_GetElemTypeName", {Arg(&type), Arg(&name)}, [&] {
        const char* text =
            type.variationID == APIVarId_Generic ? ElemTypeName(type.typeID) : nullptr;
        if (text == nullptr)
            return APIERR_BADELEMENTTYPE;
        name = GS::UniString(text);
        return NoError;
    });
}

GSErrCode ACAPI_Interface_ClearElementHighlight() {
    // Highlight calls are only logged and return NoError.
    return Run("ACAPI_Interface_ClearElementHighlight", {});
}

GSErrCode
ACAPI_Interface_SetElementHighlight(const GS::HashTable<API_Guid, API_RGBAColor>& highlightedElems,
                                    const GS::Optional<bool>& wireframe3D,
                                    const GS::Optional<API_RGBAColor>& nonHighlighted) {
    return Run("ACAPI_Interface_SetElementHighlight",
               {Arg(&highlightedElems), Arg(&wireframe3D), Arg(&nonHighlighted)});
}
#endif

// ---- 3D ----

GSErrCode ACAPI_Element_Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info3D) {
    // Element 3D info and components come from the 3D model. GetNum has no builtin, so it returns
    // NoError without writing count unless a handler answers.
    return Run("ACAPI_Element_Get3DInfo", {Arg(&head), Arg(&info3D)},
               [&] { return detail::Get3DInfo(head, info3D); });
}
GSErrCode ACAPI_3D_GetNum(API_3DTypeID typeID, Int32* count) {
    return Run("ACAPI_3D_GetNum", {Arg(static_cast<long long>(typeID)), Arg(count)});
}
GSErrCode ACAPI_3D_GetComponent(API_Component3D* component) {
    return Run("ACAPI_3D_GetComponent", {Arg(component)},
               [=] { return detail::GetComponent(component); });
}
// Sight calls are only logged; no sight is written to the outputs.
GSErrCode ACAPI_3D_CreateSight(void** sight) { return Run("ACAPI_3D_CreateSight", {Arg(sight)}); }
GSErrCode ACAPI_3D_DeleteSight(void* sight) { return Run("ACAPI_3D_DeleteSight", {Arg(sight)}); }
GSErrCode ACAPI_3D_SelectSight(void* sight, void** oldSight) {
    return Run("ACAPI_3D_SelectSight", {Arg(sight), Arg(oldSight)});
}
GSErrCode ACAPI_3D_GetCurrentWindowSight(void** sight) {
    return Run("ACAPI_3D_GetCurrentWindowSight", {Arg(sight)});
}

// ---- Menus, user data, primitives, preferences ----

GSErrCode ACAPI_Register_Menu(short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                              GSFlags menuFlags) {
    // Every registration is appended, repeats included; RegisteredMenus returns them in order.
    return Run("ACAPI_Register_Menu",
               {Arg(static_cast<long long>(menuStrResID)),
                Arg(static_cast<long long>(promptStrResID)),
                Arg(static_cast<long long>(menuPosCode)), Arg(static_cast<long long>(menuFlags))},
               [=] {
                   State().menus.push_back({menuStrResID, promptStrResID, menuPosCode, menuFlags});
                   return NoError;
               });
}

GSErrCode ACAPI_Install_MenuHandler(short menuStrResID, APIMenuCommandProc handlerProc) {
    // The handler pointer is logged by casting it to CallArg.
    return Run("ACAPI_Install_MenuHandler",
               {Arg(static_cast<long long>(menuStrResID)), reinterpret_cast<CallArg>(handlerProc)},
               [=] {
                   // One handler per menu resource ID: a later install replaces an earlier one,
                   // and RunMenuCommand looks it up here.
                   State().menuHandlers[menuStrResID] = handlerProc;
                   return NoError;
               });
}

GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceID, APIPaletteControlCallBackProc callBack,
                                       GSFlags controlFlags, const GS::Guid& paletteGuid) {
    // paletteGuid is captured by reference; the lambda runs inside Run while the call is still
    // active.
    return Run("ACAPI_RegisterModelessWindow",
               {Arg(static_cast<long long>(referenceID)), reinterpret_cast<CallArg>(callBack),
                Arg(static_cast<long long>(controlFlags)), Arg(&paletteGuid)},
               [=, &paletteGuid] {
                   auto& palettes = State().palettes;
                   // Registering an ID again replaces its earlier entry, so FindRegisteredPalette
                   // sees one entry per ID.
                   palettes.erase(std::remove_if(palettes.begin(), palettes.end(),
                                                 [=](const RegisteredPalette& p) {
                                                     return p.referenceID == referenceID;
                                                 }),
                                  palettes.end());
                   palettes.push_back({referenceID, callBack, controlFlags, paletteGuid});
                   return NoError;
               });
}

GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceID) {
    return Run("ACAPI_UnregisterModelessWindow", {Arg(static_cast<long long>(referenceID))}, [=] {
        auto& palettes = State().palettes;
        auto found = std::find_if(palettes.begin(), palettes.end(), [=](const RegisteredPalette& p) {
            return p.referenceID == referenceID;
        });
        // An ID that was never registered, or was already removed, gives APIERR_BADID.
        if (found == palettes.end())
            return APIERR_BADID;
        palettes.erase(found);
        return NoError;
    });
}

GSErrCode ACAPI_Notify_CatchProjectEvent(GSFlags eventTypes, APIProjectEventHandlerProc handlerProc) {
    return Run("ACAPI_Notify_CatchProjectEvent",
               {Arg(static_cast<long long>(eventTypes)), reinterpret_cast<CallArg>(handlerProc)},
               [=] {
                   // A null handler clears the mask, so FireProjectEvent drops every event. A
                   // non-null one replaces both the mask and the handler.
                   State().eventMask = handlerProc != nullptr ? eventTypes : 0;
                   State().eventHandler = handlerProc;
                   return NoError;
               });
}

GSErrCode ACAPI_Element_GetUserData(const API_Elem_Head& head, API_UserData& userData,
                                    unsigned int mask) {
    // User data, shape primitive and preference calls are only logged, and their outputs are not
    // written.
    return Run("ACAPI_Element_GetUserData",
               {Arg(&head), Arg(&userData), Arg(static_cast<long long>(mask))});
}
GSErrCode ACAPI_Element_SetUserData(const API_Elem_Head& head, const API_UserData& userData) {
    return Run("ACAPI_Element_SetUserData", {Arg(&head), Arg(&userData)});
}
GSErrCode ACAPI_Element_DeleteUserData(API_Elem_Head& head) {
    return Run("ACAPI_Element_DeleteUserData", {Arg(&head)});
}
GSErrCode ACAPI_Element_ShapePrims(const API_Elem_Head& head, ShapePrimsProc shapePrimsProc) {
    return Run("ACAPI_Element_ShapePrims", {Arg(&head), reinterpret_cast<CallArg>(shapePrimsProc)});
}
GSErrCode ACAPI_GetPreferences_Platform(Int32* version, Int32* nByte, void* data,
                                        unsigned short* platformSign) {
    return Run("ACAPI_GetPreferences_Platform",
               {Arg(version), Arg(nByte), Arg(data), Arg(platformSign)});
}

// ---- Further library-part calls ----

GSErrCode ACAPI_LibPart_GetNum(Int32* count) {
    // The count comes from LibraryPartCount; a null pointer gives APIERR_BADPARS.
    return Run("ACAPI_LibPart_GetNum", {Arg(count)}, [=] {
        if (count == nullptr)
            return APIERR_BADPARS;
        *count = LibraryPartCount();
        return NoError;
    });
}
GSErrCode ACAPI_LibPart_GetSectionList(Int32 libInd, Int32* nSection,
                                       API_LibPartSection*** sections) {
    // Section, parameter definition and creation calls are only logged and return NoError unless a
    // handler or a registered behaviour answers.
    return Run("ACAPI_LibPart_GetSectionList",
               {Arg(static_cast<long long>(libInd)), Arg(nSection), Arg(sections)});
}
GSErrCode ACAPI_LibPart_GetSection(Int32 libInd, API_LibPartSection* section, GSHandle* sectionHdl,
                                   GS::UniString* sectionStr, const GS::UniString* password) {
    return Run("ACAPI_LibPart_GetSection", {Arg(static_cast<long long>(libInd)), Arg(section),
                                            Arg(sectionHdl), Arg(sectionStr), Arg(password)});
}
GSErrCode ACAPI_LibPart_NewSection(const API_LibPartSection* section) {
    return Run("ACAPI_LibPart_NewSection", {Arg(section)});
}
GSErrCode ACAPI_LibPart_EndSection() { return Run("ACAPI_LibPart_EndSection", {}); }
GSErrCode ACAPI_LibPart_AddSection(const API_LibPartSection* section, GSHandle sectionHdl,
                                   GS::UniString* sectionStr) {
    return Run("ACAPI_LibPart_AddSection", {Arg(section), Arg(sectionHdl), Arg(sectionStr)});
}
GSErrCode ACAPI_LibPart_WriteSection(Int32 nByte, GSPtr data) {
    return Run("ACAPI_LibPart_WriteSection", {Arg(static_cast<long long>(nByte)), Arg(data)});
}
GSErrCode ACAPI_LibPart_UpdateSection(Int32 libInd, const API_LibPartSection* section,
                                      GSHandle sectionHdl, GS::UniString* sectionStr,
                                      GS::UniString* password) {
    return Run("ACAPI_LibPart_UpdateSection", {Arg(static_cast<long long>(libInd)), Arg(section),
                                               Arg(sectionHdl), Arg(sectionStr), Arg(password)});
}
GSErrCode ACAPI_LibPart_GetSect_ParamDef(const API_LibPart* libPart, API_AddParType** addPars,
                                         double* a, double* b, GSHandle sect2DDrawHdl,
                                         GSHandle* sectionHdl, GS::UniString* password) {
    return Run("ACAPI_LibPart_GetSect_ParamDef",
               {Arg(libPart), Arg(addPars), Arg(a), Arg(b), Arg(sect2DDrawHdl), Arg(sectionHdl),
                Arg(password)});
}
GSErrCode ACAPI_LibPart_SetDetails_ParamDef(const API_LibPart* libPart, GSHandle paramHdl,
                                            const API_LibPartDetails* details) {
    return Run("ACAPI_LibPart_SetDetails_ParamDef", {Arg(libPart), Arg(paramHdl), Arg(details)});
}
GSErrCode ACAPI_LibPart_Create(const API_LibPart* libPart) {
    return Run("ACAPI_LibPart_Create", {Arg(libPart)});
}
GSErrCode ACAPI_LibPart_Save(API_LibPart* libPart) {
    return Run("ACAPI_LibPart_Save", {Arg(libPart)});
}
GSErrCode ACAPI_LibPart_Register(API_LibPart* libPart) {
    return Run("ACAPI_LibPart_Register", {Arg(libPart)});
}
// Only logged; it returns NoError unless a handler answers.
GSErrCode ACAPI_Register_BuiltInLibrary() { return Run("ACAPI_Register_BuiltInLibrary", {}); }

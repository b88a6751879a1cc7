// Main.cpp: what the host sees of the add-on: the four exported entry points, the menu handler,
// the paint palette's control callback and the project-event handler, and the process-wide
// state they share (the palette controller and the palette window).
#include "ApplicationState.hpp"
#include "HostAPI.hpp"
#include "controllers/ColorManagerController.hpp"
#include "controllers/PaletteController.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/dgx/DialogX.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"
#include "lumvex/ac/interop/HostBoundary.hpp"
#include "lumvex/ac/interop/HostRelease.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/core/Platform.hpp"
#include "view/ColorManagerDialog.hpp"
#include "view/PaletteDialog.hpp"

#include <boost/algorithm/string/join.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>
#include <exception>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#define PELMO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kCatalogueFileName = "pelmo_product_db.xml";
constexpr short kColorManagerMenu = 32502;
constexpr short kColorManagerPrompt = 32522;
constexpr short kPaletteMenu = 32503;
constexpr short kPalettePrompt = 32523;
constexpr Int32 kPaletteId = 32401;
constexpr GSFlags kPaletteEnabledIn = 0x3F7;
constexpr GSFlags kProjectEvents = 0x63; // new, new and reset, close, quit
constexpr short kTopPosition = -32768;

std::unique_ptr<pelmo::dialogs::PaletteDialog> palette;
pelmo::PaletteController paletteController(kCatalogueFileName);
const GS::Guid paletteGuid("{c548a432-7983-44cd-9ab6-b64df127c178}");
// Whether the palette was visible when the host last hid it with the other palettes.
bool visibleBeforeHide = false;

DG::Palette& Window(pelmo::dialogs::PaletteDialog& dialog) { return *dialog.hostObject; }

void CreatePalette() {
    if (!palette)
        palette = std::make_unique<pelmo::dialogs::PaletteDialog>(paletteController);
}

void UpdateAndShowPalette() {
    CreatePalette();
    paletteController.Update();
    lumvex::ac::dgx::detail::DoShowHide<DG::Palette>::Show(Window(*palette));
}

void AskPaletteToClose() {
    if (palette)
        Window(*palette).SendCloseRequest();
}

// A line end as the menu handler writes it: a newline, then a flush.
std::ostream& LineEnd(std::ostream& stream) { return stream << '\n' << std::flush; }

GSErrCode RunColorManager() {
    auto controller = std::make_unique<pelmo::ColorManagerController>(kCatalogueFileName);
    if (!controller->Catalogue().loaded)
        return -50;
    {
        pelmo::dialogs::ColorManagerDialog dialog(*controller);
        if (dialog.initialized) {
            const bool accepted = dialog.Invoke();
            // The palette also follows a placement that was cancelled afterwards: its
            // materials may have been written or deleted.
            if (accepted)
                UpdateAndShowPalette();
            else if (palette)
                paletteController.Update();
        }
    }
    controller.reset();
    return NoError;
}

GSErrCode RunMenuCommand(const API_MenuParams* params) {
    using lumvex::ac::interop::ReportWriter;
    ReportWriter out(std::cout);
    ReportWriter err(std::cerr);
    GSErrCode result = NoError;
    try {
        switch (params->menuItemRef.menuResID) {
        case kPaletteMenu:
            UpdateAndShowPalette();
            break;
        case kColorManagerMenu:
            result = RunColorManager();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        std::cerr << "LOAD FAILED! " << LineEnd << e.what() << LineEnd;
        err.alert = true;
    } catch (const boost::exception& e) {
        std::cerr << "LOAD FAILED!! " << LineEnd << boost::diagnostic_information(e, true);
        err.alert = true;
    } catch (...) {
        std::cerr << "LOAD FAILED!!! " << LineEnd
                  << boost::current_exception_diagnostic_information(true);
        err.alert = true;
    }
    err.Flush();
    out.Flush();
    return result;
}

void HandlePaletteMessage(Int32 referenceId, API_PaletteMessageID message, long long param) {
    if (referenceId != kPaletteId)
        return;
    switch (message) {
    case APIPalMsg_ClosePalette:
        AskPaletteToClose();
        break;
    case APIPalMsg_HidePalette_Begin:
        if (palette) {
            visibleBeforeHide = Window(*palette).IsVisible();
            Window(*palette).Hide();
        }
        break;
    case APIPalMsg_HidePalette_End:
        if (palette && visibleBeforeHide) {
            visibleBeforeHide = false;
            Window(*palette).Show(kTopPosition);
            DGSetDialogZPosition(kPaletteId, kTopPosition);
        }
        break;
    case APIPalMsg_DisableItems_Begin:
        if (palette)
            palette->DisableItems();
        break;
    case APIPalMsg_DisableItems_End:
        if (palette) {
            palette->EnableItems();
            DGSetDialogZPosition(kPaletteId, kTopPosition);
        }
        break;
    case APIPalMsg_OpenPalette:
        UpdateAndShowPalette();
        DGSetDialogZPosition(kPaletteId, kTopPosition);
        break;
    case APIPalMsg_IsPaletteVisible:
        if (palette)
            *reinterpret_cast<bool*>(param) = Window(*palette).IsVisible();
        break;
    default:
        break;
    }
}

void HandleProjectEvent(API_NotifyEventID event) {
    switch (event) {
    case APINotify_New:
    case APINotify_NewAndReset:
    case APINotify_Close:
    case APINotify_Quit:
        break;
    default:
        return;
    }
    // Paint mode waiting for a click must not go on into the next project.
    if (pelmo::keepClicking) {
        pelmo::keepClicking = false;
        ACAPI_Interface(IntSel_INCA);
    }
    AskPaletteToClose();
    pelmo::dialogs::ColorManagerDialog::loadedLib = false;
    paletteController.ClearMaterials();
    visibleBeforeHide = false;
}

} // namespace

GSErrCode MenuCommandHandler(const API_MenuParams* params) {
    return lumvex::ac::interop::CallFromHost("the menu command handler", GSErrCode(APIERR_GENERAL),
                                             [params] { return RunMenuCommand(params); });
}

GSErrCode PaletteAPIControlCallBack(Int32 referenceId, API_PaletteMessageID message,
                                    long long param) {
    lumvex::ac::interop::CallFromHost("the palette's control callback",
                                      [&] { HandlePaletteMessage(referenceId, message, param); });
    return NoError;
}

GSErrCode APIEventHandler(API_NotifyEventID event, Int32 /*param*/) {
    lumvex::ac::interop::CallFromHost("the project event handler",
                                      [event] { HandleProjectEvent(event); });
    return NoError;
}

PELMO_EXPORT API_AddOnType CheckEnvironment(API_AddOnEnvironment* environment) {
    return lumvex::ac::interop::CallFromHost("CheckEnvironment", APIAddOn_DontRegister, [=] {
        RSGetIndString(&environment->name, 32000, 1, ACAPI_GetOwnResModule());
        RSGetIndString(&environment->description, 32000, 2, ACAPI_GetOwnResModule());
        return APIAddOn_Normal;
    });
}

namespace {

// A host call that starting the add-on needs answered an error: the add-on does not start, and
// the session report says which call failed.
GSErrCode StartStep(const char* call, GSErrCode err) {
    if (err != NoError)
        lumvex::ac::interop::WriteReportText(
            lumvex::U("The add-on cannot start: " + std::string(call) + " answered " +
                      lumvex::ac::interop::GetErrorName(err) + "\n"),
            true);
    return err;
}

} // namespace

PELMO_EXPORT GSErrCode RegisterInterface() {
    return lumvex::ac::interop::CallFromHost("RegisterInterface", GSErrCode(APIERR_GENERAL), [] {
        if (GSErrCode err = StartStep(
                "ACAPI_Register_Menu",
                ACAPI_Register_Menu(kColorManagerMenu, kColorManagerPrompt, MenuCode_UserDef, 0)))
            return err;
        return StartStep("ACAPI_Register_Menu",
                         ACAPI_Register_Menu(kPaletteMenu, kPalettePrompt, MenuCode_UserDef, 0));
    });
}

namespace {

// What Initialize has registered so far, to be taken back when it fails.
struct Registrations {
    bool palette = false;
    bool projectEvents = false;
};

constexpr short kUndoStepNames = 17780;
constexpr short kUndoSteps = 2;
constexpr short kNeededDialogs[] = {kPaletteId, 32501, 32503};

// What the add-on cannot work without and its resource file does not hold; empty when all is
// there. Other strings read as empty when missing.
std::vector<std::string> MissingResources() {
    std::vector<std::string> missing;
    if (pelmo::separator_ustr.size() != 1)
        missing.push_back("the name separator 17779/1 (one character)");
    for (short index = 1; index <= kUndoSteps; ++index)
        if (lumvex::platform::GetLocalizedUString(kUndoStepNames, index).empty())
            missing.push_back("the undo step name " + std::to_string(kUndoStepNames) + "/" +
                              std::to_string(index));
    for (short dialog : kNeededDialogs)
        if (!RSHasDialog(dialog, ACAPI_GetOwnResModule()))
            missing.push_back("dialog " + std::to_string(dialog));
    return missing;
}

GSErrCode InitializeSteps(Registrations& made) {
    pelmo::separator_ustr = lumvex::platform::GetLocalizedUString(17779, 1);
    if (const std::vector<std::string> missing = MissingResources(); !missing.empty()) {
        lumvex::ac::interop::WriteReportText(lumvex::U("The add-on's resources lack " +
                                                       boost::algorithm::join(missing, ", ") +
                                                       ".\n"),
                                             true);
        return APIERR_GENERAL;
    }
    if (GSErrCode err = StartStep("ACAPI_Install_MenuHandler",
                                  ACAPI_Install_MenuHandler(kColorManagerMenu, MenuCommandHandler)))
        return err;
    if (GSErrCode err = StartStep("ACAPI_Install_MenuHandler",
                                  ACAPI_Install_MenuHandler(kPaletteMenu, MenuCommandHandler)))
        return err;
    if (GSErrCode err =
            StartStep("ACAPI_RegisterModelessWindow",
                      ACAPI_RegisterModelessWindow(kPaletteId, PaletteAPIControlCallBack,
                                                   kPaletteEnabledIn, paletteGuid)))
        return err;
    made.palette = true;
    if (GSErrCode err = StartStep("ACAPI_Notify_CatchProjectEvent",
                                  ACAPI_Notify_CatchProjectEvent(kProjectEvents, APIEventHandler)))
        return err;
    made.projectEvents = true;
    return NoError;
}

// Runs each step on its own: an exception of one is reported and the next still runs.
template <typename... Steps> void RunEachStep(const char* where, Steps&&... steps) {
    (lumvex::ac::interop::CallFromHost(where, std::forward<Steps>(steps)), ...);
}

// A refusal of the host is reported: what it keeps may call into the add-on.
void ReportRefusal(const char* what, GSErrCode err) {
    if (err != NoError)
        lumvex::ac::interop::ReportReleaseFailure(what, err, nullptr);
}
void EndProjectEvents() {
    ReportRefusal("the project-event subscription",
                  ACAPI_Notify_CatchProjectEvent(kProjectEvents, nullptr));
}
void UnregisterPalette() {
    ReportRefusal("the palette's registration", ACAPI_UnregisterModelessWindow(kPaletteId));
}

} // namespace

// The host does not call FreeData after a failed Initialize: what was registered is taken back
// here (menu handlers cannot be).
PELMO_EXPORT GSErrCode Initialize() {
    Registrations made;
    const GSErrCode result = lumvex::ac::interop::CallFromHost(
        "Initialize", GSErrCode(APIERR_GENERAL), [&] { return InitializeSteps(made); });
    if (result != NoError)
        RunEachStep(
            "Initialize",
            [&] {
                if (made.projectEvents)
                    EndProjectEvents();
            },
            [&] {
                if (made.palette)
                    UnregisterPalette();
            });
    return result;
}

// Every step runs whatever the earlier ones did: the palette must not stay registered after
// the code is unloaded.
PELMO_EXPORT GSErrCode FreeData() {
    RunEachStep("FreeData", EndProjectEvents, AskPaletteToClose, UnregisterPalette, [] {
        // Nothing of the host's is left to the destructors that run when the code is unloaded.
        paletteController.AttachView(nullptr);
        palette.reset();
        visibleBeforeHide = false;
    });
    return NoError;
}

// PaletteDialog.cpp
#include "view/PaletteDialog.hpp"

#include "ApplicationState.hpp"
#include "HostAPI.hpp"
#include "lumvex/ac/interop/HostBoundary.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/core/Platform.hpp"
#include "view/ColorManagerDialog.hpp"

#include <exception>
#include <iostream>

namespace pelmo::dialogs {

namespace {
// Ids of the palette resource's controls; each binding below is constructed with one of them.
enum Item : short {
    kLink = 1,
    kListView = 3,
    kTileView = 4,
    kMaterials = 5,
    kColorManager = 6,
    kText = 8,
    kMethod = 9,
    kPaintMode = 10,
};

// Texts of the paint-mode button: idle and running.
constexpr short kPaintModeTexts = 17781;

using MaterialPtr = std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>;
} // namespace

// This opener is separate from ColorManagerDialog::urlOpener, although the link opens that
// dialog's webPage.
std::function<void(const std::string&)> PaletteDialog::urlOpener = lumvex::platform::OpenUrl;

// Every palette handler runs through here, inside the host boundary, with report writers over
// std::cout and std::cerr. An exception is written to std::cerr with the handler's name and flags
// an alert; it is not rethrown.
template <class F> void PaletteDialog::_RunHandler(const char* what, F&& action) {
    lumvex::ac::interop::CallFromHost(what, [&] {
        lumvex::ac::interop::ReportWriter out(std::cout);
        lumvex::ac::interop::ReportWriter err(std::cerr);
        try {
            action();
        } catch (const std::exception& e) {
            std::cerr << "Exception in " << what << ": " << e.what() << std::endl;
            err.alert = true;
        } catch (...) {
            std::cerr << "Exception in " << what << ": an exception of an unknown type"
                      << std::endl;
            err.alert = true;
        }
        // An action that wrote nothing leaves no empty entries in the report.
        if (err.alert || !err.buffer.str().empty())
            err.Flush();
        if (!out.buffer.str().empty())
            out.Flush();
    });
}

// The controller is updated before the controls are initialised; then the dialog's status is set
// and event processing begins.
PaletteDialog::PaletteDialog(PaletteController& controller)
    : DialogX(kResourceId, contentCache), contentCache(lumvex::platform::ApplicationRootPath()),
      controller(controller), listViewToggle(*hostObject, kListView, contentCache),
      tileViewToggle(*hostObject, kTileView, contentCache),
      materialList(*hostObject, kMaterials, contentCache),
      colorManagerButton(*hostObject, kColorManager, contentCache),
      text(*hostObject, kText, contentCache), methods(*hostObject, kMethod, contentCache),
      paintModeButton(*hostObject, kPaintMode, contentCache),
      link(*hostObject, kLink, contentCache) {
    controller.AttachView(this);
    try {
        controller.Update();
        InitializeComponents();
        hostObject->SetStatus(0);
        hostObject->BeginEventProcessing();
    } catch (...) {
        // A palette that was not made must not stay the controller's view.
        controller.AttachView(nullptr);
        throw;
    }
}

PaletteDialog::~PaletteDialog() {
    // Detaches only while this palette is still the view, so a palette attached later keeps its
    // place.
    if (controller.View() == this)
        controller.AttachView(nullptr);
}

void PaletteDialog::InitializeComponents() {
    // WholeElement is listed first, but ClickedSurface is the method set in the controller and
    // selected in the pop-up.
    methods.AppendEntity(PaintMethod::WholeElement, false);
    methods.AppendEntity(PaintMethod::ClickedSurface, false);
    ToggleVariationViewMode(true);
    controller.ChangePaintMethod(PaintMethod::ClickedSurface);
    methods.Select(PaintMethod::ClickedSurface);
    if (controller.CurrentMaterial())
        materialList.Select(controller.CurrentMaterial());
    EnableItems();

    // Closing only hides the palette and always allows the close.
    onCloseRequested = [this] { return CloseWindow(); };
    materialList.onSelectionChanged = [this](const MaterialPtr& material) {
        _RunHandler("the palette's material list", [&] { controller.ChangeMaterial(material); });
    };
    methods.onSelectionChanged = [this](const PaintMethod& method) {
        _RunHandler("the palette's method pop-up", [&] { controller.ChangePaintMethod(method); });
    };
    listViewToggle.onClick = [this] {
        _RunHandler("the palette's list view", [&] { ToggleVariationViewMode(true); });
    };
    tileViewToggle.onClick = [this] {
        _RunHandler("the palette's tile view", [&] { ToggleVariationViewMode(false); });
    };
    colorManagerButton.onClick = [this] {
        _RunHandler("the palette's colour manager", [&] { controller.OpenColorManager(); });
    };
    paintModeButton.onClick = [this] {
        _RunHandler("the palette's paint mode", [&] { TogglePaintMode(); });
    };
    link.onClick = [this] {
        _RunHandler("the palette's link", [] { urlOpener(ColorManagerDialog::webPage); });
    };

    // Paint mode starts idle.
    keepClicking = false;
}

void PaletteDialog::ToggleVariationViewMode(bool listView) {
    paletteTileViewMode = !listView;
    materialList.hostObject->SetViewMode(listView ? DG::ListView::ListMode
                                                  : DG::ListView::IconView);
    materialList.hostObject->SetItemWidth(listView ? 200 : 50);
    materialList.hostObject->SetItemHeight(listView ? 40 : 50);

    const MaterialPtr highlighted = materialList.GetSelectedEntity();
    // Update reloads the materials, so the earlier selection is matched again by its host index.
    // If none matches, the controller gets a null material and item 0 is selected, which
    // highlights nothing.
    controller.Update();
    // The reload made new objects: the same material is the one with the same host index.
    MaterialPtr reloaded;
    if (highlighted) {
        for (const MaterialPtr& material : controller.Materials()) {
            if (material->index == highlighted->index) {
                reloaded = material;
                break;
            }
        }
    }
    controller.ChangeMaterial(reloaded);
    if (reloaded)
        materialList.Select(reloaded);
    else
        materialList.hostObject->SelectItem(0); // nothing current, nothing highlighted
}

void PaletteDialog::PaletteChanged(const std::vector<MaterialPtr>& materials) {
    materialList.Fill(materials, false);
    if (controller.CurrentMaterial())
        materialList.Select(controller.CurrentMaterial());
    EnableItems();
}

bool PaletteDialog::CloseWindow() {
    hostObject->Hide();
    return true;
}

// Everything is enabled first; then the method pop-up and the paint-mode button are disabled when
// there are no materials.
void PaletteDialog::EnableItems() {
    hostObject->EnableItems();
    if (controller.Materials().empty()) {
        methods.hostObject->Disable();
        paintModeButton.hostObject->Disable();
    } else {
        methods.hostObject->Enable();
        paintModeButton.hostObject->Enable();
    }
}

// The link and the paint-mode button stay enabled, so the paint mode can be pressed again to end a
// running loop.
void PaletteDialog::DisableItems() {
    hostObject->DisableItems();
    link.hostObject->Enable();
    paintModeButton.hostObject->Enable();
}

void PaletteDialog::TogglePaintMode() {
    // Second press: the point input is cancelled and the idle state is restored, even if the
    // cancel throws.
    if (keepClicking) {
        // Pressed again while the running loop's point input waits: cancelling the input
        // ends that loop too.
        try {
            ACAPI_Interface(IntSel_INCA);
        } catch (...) {
            _EndPaintMode();
            throw;
        }
        _EndPaintMode();
        return;
    }
    try {
        // First press: the running text and the flag are set before the controller call.
        // Afterwards both are reset, whether the call returned or threw.
        paintModeButton.SetText(lumvex::platform::GetLocalizedUString(kPaintModeTexts, 2));
        keepClicking = true;
        controller.TogglePaintMode();
    } catch (...) {
        _EndPaintMode();
        throw;
    }
    _EndPaintMode();
}

void PaletteDialog::_EndPaintMode() {
    keepClicking = false;
    paintModeButton.SetText(lumvex::platform::GetLocalizedUString(kPaintModeTexts, 1));
}

} // namespace pelmo::dialogs

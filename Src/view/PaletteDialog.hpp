// PaletteDialog.hpp: the modeless paint palette: the project's paint materials as a list or as
// tiles, the paint method, the paint-mode button, the colour-manager button and the link to the
// paint maker's web page. Every choice goes to the palette controller.
#pragma once

#include "ListBindings.hpp"
#include "controllers/IPaletteView.hpp"
#include "controllers/PaletteController.hpp"
#include "lumvex/ContentCache.hpp"
#include "lumvex/ac/dgx/DialogX.hpp"
#include "lumvex/ac/dgx/ItemControls.hpp"
#include "lumvex/ac/dgx/ListViewControls.hpp"
#include "view/PaintMethod.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelmo::dialogs {

class PaletteDialog : public lumvex::ac::dgx::DialogX<DG::Palette>, public IPaletteView {
public:
    static constexpr short kResourceId = 32401;

    // Builds the palette on the controller, becomes its view and fills it; the caller shows it.
    explicit PaletteDialog(PaletteController& controller);
    // Leaves the controller without a view.
    ~PaletteDialog();

    void InitializeComponents() override;
    void PaletteChanged(const std::vector<std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>>&
                            materials) override;
    // Hides the palette; the object stays.
    bool CloseWindow() override;

    // true: rows with names; false: tiles of swatches.
    void ToggleVariationViewMode(bool listView);
    // Enables the items; the method pop-up and the paint-mode button only when the project
    // has paint materials.
    void EnableItems();
    // Disables the items but the link and the paint-mode button, so paint mode can be ended.
    void DisableItems();
    // Starts paint mode, or, pressed while it runs, cancels the waiting point input. The
    // button's text and keepClicking are restored on every way out.
    void TogglePaintMode();

    // Opens a web address; the foundation's OpenUrl unless replaced.
    static std::function<void(const std::string&)> urlOpener;

private:
    void _EndPaintMode();
    // Runs a user action of the palette with standard output and error captured for the
    // session report; what it throws is reported there with the alert and goes no further.
    template <class F> void _RunHandler(const char* what, F&& action);

    lumvex::ApplicationContentCache contentCache;
    PaletteController& controller;
    lumvex::ac::dgx::IconItemX listViewToggle;
    lumvex::ac::dgx::IconItemX tileViewToggle;
    lumvex::ac::dgx::SingleSelListViewX<std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>>
        materialList;
    lumvex::ac::dgx::ButtonX colorManagerButton;
    lumvex::ac::dgx::LeftTextX text;
    lumvex::ac::dgx::PopUpX<PaintMethod> methods;
    lumvex::ac::dgx::ButtonX paintModeButton;
    lumvex::ac::dgx::PictureItemX link;
};

} // namespace pelmo::dialogs

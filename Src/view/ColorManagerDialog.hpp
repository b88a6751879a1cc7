// ColorManagerDialog.hpp: the modal colour manager: paint type, charts, textures, one page of
// the chart's colour grid with a name filter and a display mode, the products of the chosen
// colour, and the palette with its add, delete and place buttons.
#pragma once

#include "ListBindings.hpp"
#include "controllers/ColorManagerController.hpp"
#include "controllers/IColorManagerView.hpp"
#include "lumvex/ContentCache.hpp"
#include "lumvex/ac/dgx/DialogX.hpp"
#include "lumvex/ac/dgx/ItemControls.hpp"
#include "lumvex/ac/dgx/ListBoxX.hpp"
#include "lumvex/ac/dgx/ListViewControls.hpp"
#include "view/ColorDisplayMode.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pelmo::dialogs {

class ColorManagerDialog : public lumvex::ac::dgx::DialogX<DG::ModalDialog>,
                           public IColorManagerView {
public:
    static constexpr short kResourceId = 32501;

    // Builds the dialog on the controller, becomes its view and initialises it; run it with
    // Invoke only when `initialized` is set.
    explicit ColorManagerDialog(ColorManagerController& controller);

    void InitializeComponents() override;

    void ColorChartFilterChanged(const std::vector<std::shared_ptr<ColorChart>>& charts) override;
    void ColorChartChanged(
        const std::set<std::shared_ptr<Texture>, IDComparator<Texture>>& textures) override;
    void TextureChanged(const std::shared_ptr<Texture>& texture) override;
    void ColorChanged(const std::vector<std::shared_ptr<Gloss>>& glosses) override;
    void ShininessChanged(const std::vector<std::shared_ptr<Product>>& products) override;
    void PaletteChanged(const std::vector<std::shared_ptr<ProductVariation>>& palette) override;
    void ProductChanged(const std::shared_ptr<Product>& product) override;
    void CloseWindow(bool accept) override;

    bool Invoke() { return hostObject->Invoke(); }

    std::int32_t ColorPage() const { return colorPage; }
    std::int32_t ColorColumns() const { return colorColumns; }

    // True once the texture library is listed; a project event clears it.
    static bool loadedLib;
    // The paint maker's web page for architects, opened by the logo.
    static std::string webPage;
    // Opens a web address; the foundation's OpenUrl unless replaced.
    static std::function<void(const std::string&)> urlOpener;

private:
    void ToggleVariationViewMode(bool listMode);
    void ColorDisplayModeChanged(const ColorDisplayMode& mode);
    void WheelTrackStarted();
    void OnWheelTrack(short x, short y);
    void WheelTrackEnded();
    void StoreCurrentVariation();
    void FilterColorsByName(const std::u16string& text);
    void DeleteSelectedVariation();
    void ScrollHandle(int value);
    void UpdateColorsListView();
    void PageLeft();
    void PageRight();

    // Pages of the current chart's grid: 0 for no chart or a chart without colours.
    std::int32_t _PageCount() const;
    void _GoToPage(std::int32_t page);
    void _BindHandlers();
    void _LayOutProductList(short glossWidth);
    // Writes the failure to the session report, asks to cancel the dialog, then throws.
    [[noreturn]] void _SelectionFailed(const char* what, const std::u16string& value);

    lumvex::ApplicationContentCache contentCache;
    ColorManagerController& controller;
    std::int32_t colorPage = 1;
    std::int32_t colorColumns = 0;
    std::int16_t wheelTotal = 0;

    lumvex::ac::dgx::PictureItemX logo;
    lumvex::ac::dgx::PopUpX<ColorDisplayMode> displayModes;
    lumvex::ac::dgx::PopUpX<Paint_Type> paintTypes;
    lumvex::ac::dgx::PopUpX<std::shared_ptr<Texture>> textures;
    lumvex::ac::dgx::PopUpX<std::shared_ptr<ColorChart>> charts;
    lumvex::ac::dgx::TextEditX nameFilter;
    lumvex::ac::dgx::SingleSelListViewX<std::shared_ptr<Color>> colors;
    lumvex::ac::dgx::LeftTextX glossLabel;
    lumvex::ac::dgx::LeftTextX productLabel;
    lumvex::ac::dgx::ScrollBarControlX pageBar;
    lumvex::ac::dgx::SingleSelListBoxX<std::shared_ptr<Gloss>, 2> glosses;
    lumvex::ac::dgx::SingleSelListViewX<std::shared_ptr<Product>> products;
    lumvex::ac::dgx::LeftTextX paletteLabel;
    lumvex::ac::dgx::IconItemX listViewToggle;
    lumvex::ac::dgx::IconItemX tileViewToggle;
    lumvex::ac::dgx::SingleSelListViewX<std::shared_ptr<ProductVariation>> palette;
    lumvex::ac::dgx::IconButtonX addButton;
    lumvex::ac::dgx::ButtonX cancelButton;
    lumvex::ac::dgx::ButtonX placeButton;
    lumvex::ac::dgx::ButtonX deleteButton;
    lumvex::ac::dgx::ButtonX acceptButton;
    lumvex::ac::dgx::LeftTextX footLabel;

public:
    bool initialized = false;
};

} // namespace pelmo::dialogs

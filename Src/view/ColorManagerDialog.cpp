// ColorManagerDialog.cpp
#include "view/ColorManagerDialog.hpp"

#include "ApplicationState.hpp"
#include "Utils.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/HostBoundary.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/core/Platform.hpp"

#include <algorithm>

namespace pelmo::dialogs {

namespace {
// Ids of the controls in dialog resource kResourceId; each control binding below is constructed
// with one of them.
enum Item : short {
    kPlace = 1,
    kCancel = 2,
    kLogo = 4,
    kDisplayMode = 5,
    kPaintType = 6,
    kChart = 7,
    kTexture = 8,
    kNameFilter = 10,
    kColors = 11,
    kGlossLabel = 12,
    kProductLabel = 13,
    kPageBar = 14,
    kGlosses = 15,
    kProducts = 16,
    kAdd = 17,
    kPaletteLabel = 19,
    kListView = 20,
    kTileView = 21,
    kPalette = 22,
    kFootLabel = 23,
    kDelete = 24,
    kAccept = 25,
};

// Where the resource puts the product list when the gloss list is meant to be hidden.
constexpr short kProductListLeft = 150;
} // namespace

// Shared by every dialog instance: once the library has loaded, later dialogs skip the load.
bool ColorManagerDialog::loadedLib = false;
std::string ColorManagerDialog::webPage = "https://www.pelmo.example/architects";
// The logo's click goes through this std::function, so any callable taking the address can replace
// the platform's opener.
std::function<void(const std::string&)> ColorManagerDialog::urlOpener = lumvex::platform::OpenUrl;

ColorManagerDialog::ColorManagerDialog(ColorManagerController& controller)
    : DialogX(kResourceId, contentCache), contentCache(lumvex::platform::ApplicationRootPath()),
      controller(controller), logo(*hostObject, kLogo, contentCache),
      displayModes(*hostObject, kDisplayMode, contentCache),
      paintTypes(*hostObject, kPaintType, contentCache),
      textures(*hostObject, kTexture, contentCache), charts(*hostObject, kChart, contentCache),
      nameFilter(*hostObject, kNameFilter, contentCache),
      colors(*hostObject, kColors, contentCache),
      glossLabel(*hostObject, kGlossLabel, contentCache),
      productLabel(*hostObject, kProductLabel, contentCache),
      pageBar(*hostObject, kPageBar, contentCache), glosses(*hostObject, kGlosses, contentCache),
      products(*hostObject, kProducts, contentCache),
      paletteLabel(*hostObject, kPaletteLabel, contentCache),
      listViewToggle(*hostObject, kListView, contentCache),
      tileViewToggle(*hostObject, kTileView, contentCache),
      palette(*hostObject, kPalette, contentCache), addButton(*hostObject, kAdd, contentCache),
      cancelButton(*hostObject, kCancel, contentCache),
      placeButton(*hostObject, kPlace, contentCache),
      deleteButton(*hostObject, kDelete, contentCache),
      acceptButton(*hostObject, kAccept, contentCache),
      footLabel(*hostObject, kFootLabel, contentCache) {
    // The view is attached before initialisation because InitializeComponents already calls the
    // controller, for example ChangeColorChartFilter.
    controller.AttachView(this);
    InitializeComponents();
}

void ColorManagerDialog::InitializeComponents() {
    // On a failed load the failure is reported with an alert and the method returns with
    // `initialized` still false. In that case no control is filled and no handler is bound, so the
    // dialog must not be invoked.
    if (!loadedLib) {
        if (utils::TryLoadLibraryIfNotPresent("PelmoLibrary") != NoError) {
            lumvex::ac::interop::WriteReportText(std::u16string(u"Failed to load texture library!"),
                                                 true);
            return;
        }
        loadedLib = true;
    }
    initialized = true;

    // The display-mode pop-up matches entries by their text (ColorDisplayMode::operator==), so the
    // freshly built `codes` or `names` below selects the entry appended here.
    paintTypes.AppendEntity(Paint_Type::Exterior, false);
    paintTypes.AppendEntity(Paint_Type::Interior, false);

    const ColorDisplayMode names{lumvex::platform::GetLocalizedUString(26030, 1)};
    const ColorDisplayMode codes{lumvex::platform::GetLocalizedUString(26030, 2)};
    displayModes.AppendEntity(names, false);
    displayModes.AppendEntity(codes, false);
    // The pop-up shows the mode in use, which outlives the dialog.
    displayModes.Select(Color::useNCS ? codes : names);

    // Starts in list mode; this also fills the palette from the controller.
    ToggleVariationViewMode(true);

    // colorColumns is how many colour items fit across the list. The item width is clamped to 1 to
    // avoid dividing by zero, and there is at least one column. Example: width 400 and item width
    // 64 give 6 columns.
    const short listWidth = colors.hostObject->GetWidth();
    const short itemWidth = std::max<short>(colors.hostObject->GetItemWidth(), 1);
    colorColumns = std::max(1, listWidth / itemWidth);

    paintTypes.Select(Paint_Type::Interior);
    controller.ChangeColorChartFilter(Paint_Type::Interior, true);

    // The gloss list gets two tab fields, the first a quarter of the item width. Example: width
    // 200 gives split 50, so the fields span 0–50 and 50–200.
    const short glossWidth = glosses.hostObject->GetItemWidth();
    const short split = static_cast<short>(glossWidth * 0.25);
    glosses.hostObject->SetTabFieldProperties(1, 0, split, 0, 0x1000, true, true);
    glosses.hostObject->SetTabFieldProperties(2, split, glossWidth, 0, 0x1000, true, true);
    if (glosses.hostObject->IsVisible())
        glosses.hostObject->Hide();

    // Needs the gloss width computed above, because the product list is shifted by exactly that
    // amount.
    _LayOutProductList(glossWidth);
    // Handlers are bound only after the initial selections above have been made.
    _BindHandlers();
    DGSetFocus(0, -1);
}

// Acts only when the product list still sits at kProductListLeft. If the rect cannot be read or
// the list is elsewhere (for example already moved), nothing changes, so the shift is never
// applied twice.
void ColorManagerDialog::_LayOutProductList(short glossWidth) {
    short left = 0, top = 0, right = 0, bottom = 0;
    if (!DGGetItemRect(kResourceId, kProducts, &left, &top, &right, &bottom) ||
        left != kProductListLeft)
        return;
    DGSetItemVisible(kResourceId, kGlossLabel, false);
    DGBeginMoveGrowItems(kResourceId);
    // The product label and the product list move left by the gloss width, and the list grows by
    // the same amount. Together they take the space of the hidden gloss list.
    DGMoveItem(kResourceId, kProductLabel, static_cast<short>(-glossWidth), 0);
    DGMoveGrowItem(kResourceId, kProducts, static_cast<short>(-glossWidth), 0, glossWidth, 0);
    DGEndMoveGrowItems(kResourceId);
}

void ColorManagerDialog::_BindHandlers() {
    // The lambda captures nothing and reads both statics at click time, so later changes to
    // webPage or urlOpener take effect.
    logo.onClick = [] { urlOpener(webPage); };
    displayModes.onSelectionChanged = [this](const ColorDisplayMode& mode) {
        ColorDisplayModeChanged(mode);
    };
    paintTypes.onSelectionChanged = [this](const Paint_Type& type) {
        controller.ChangeColorChartFilter(type, true);
    };
    textures.onSelectionChanged = [this](const std::shared_ptr<Texture>& texture) {
        controller.ChangeTexture(texture);
    };
    charts.onSelectionChanged = [this](const std::shared_ptr<ColorChart>& chart) {
        controller.ChangeColorChart(chart, true, true);
    };
    nameFilter.onTextChanged = [this](const std::u16string& text) { FilterColorsByName(text); };
    colors.onSelectionChanged = [this](const std::shared_ptr<Color>& color) {
        controller.ChangeColor(color, true);
    };
    colors.onWheelTrackBegin = [this] { WheelTrackStarted(); };
    colors.onWheelTrackManipulate = [this](short x, short y) { OnWheelTrack(x, y); };
    colors.onWheelTrackEnd = [this] { WheelTrackEnded(); };
    // The scroll bar's current value is used directly as the new colour page.
    pageBar.onScrollChanged = [this](int, int current) { ScrollHandle(current); };
    glosses.onSelectionChanged = [this](const std::shared_ptr<Gloss>& gloss) {
        controller.ChangeShininess(gloss, true);
    };
    products.onSelectionChanged = [this](const std::shared_ptr<Product>& product) {
        controller.ChangeProduct(product);
    };
    listViewToggle.onClick = [this] { ToggleVariationViewMode(true); };
    tileViewToggle.onClick = [this] { ToggleVariationViewMode(false); };
    addButton.onClick = [this] { StoreCurrentVariation(); };
    cancelButton.onClick = [this] { CloseWindow(false); };
    placeButton.onClick = [this] { controller.PlaceACAttributes(); };
    deleteButton.onClick = [this] { DeleteSelectedVariation(); };
    acceptButton.onClick = [this] { CloseWindow(true); };
}

// Records the mode in colorManagerTileViewMode and sets the palette's item size. The selected
// variation is saved before the refill and selected again after it.
void ColorManagerDialog::ToggleVariationViewMode(bool listMode) {
    colorManagerTileViewMode = !listMode;
    palette.hostObject->SetViewMode(listMode ? DG::ListView::ListMode : DG::ListView::IconView);
    if (listMode)
        palette.hostObject->SetItemSize(200, 40);
    else
        palette.hostObject->SetItemSize(50, 50);
    const std::shared_ptr<ProductVariation> selected = palette.GetSelectedEntity();
    palette.Fill(controller.Palette(), false);
    if (selected)
        palette.Select(selected);
}

// The order matters: the failure is reported with an alert, a close is posted, and then the throw
// unwinds out of the controller's notification.
void ColorManagerDialog::_SelectionFailed(const char* what, const std::u16string& value) {
    // Reported here, once, with the alert; the boundary lets the exception pass silently.
    const std::string message = what + lumvex::S(value);
    lumvex::ac::interop::WriteReportText(lumvex::U(message), true);
    CloseWindow(false);
    throw lumvex::ac::interop::ReportedException(message);
}

void ColorManagerDialog::ColorChartFilterChanged(
    const std::vector<std::shared_ptr<ColorChart>>& newCharts) {
    charts.Fill(newCharts, false);
}

void ColorManagerDialog::ColorChartChanged(
    const std::set<std::shared_ptr<Texture>, IDComparator<Texture>>& newTextures) {
    // The set is ordered by IDComparator, so the texture chosen is the first one in that order.
    textures.Fill(newTextures, false);
    if (!newTextures.empty())
        textures.Select(*newTextures.begin());
    // A new chart restarts at page 1. Without a chart the page bar has a single page.
    colorPage = 1;
    const std::shared_ptr<ColorChart>& chart = controller.CurrentChart();
    if (chart) {
        pageBar.hostObject->SetMax(_PageCount());
        pageBar.hostObject->SetValue(1);
        // The chart the controller made current must be an entry of the charts pop-up; otherwise
        // the dialog fails.
        if (!charts.Select(chart))
            _SelectionFailed("Unable to select color chart: ", chart->name);
    } else {
        pageBar.hostObject->SetMax(1);
        pageBar.hostObject->SetValue(1);
    }
    UpdateColorsListView();
}

void ColorManagerDialog::TextureChanged(const std::shared_ptr<Texture>& texture) {
    if (!textures.Select(texture))
        _SelectionFailed("Unable to select texture: ", texture ? texture->name : u"");
}

void ColorManagerDialog::ColorChanged(const std::vector<std::shared_ptr<Gloss>>& newGlosses) {
    // The gloss list is refilled before the colour check, so even with no current colour it shows
    // the new glosses.
    glosses.Fill(newGlosses);
    const std::shared_ptr<Color>& color = controller.CurrentColor();
    if (!color)
        return;
    if (!colors.Select(color))
        _SelectionFailed("Unable to select color: ", color->DisplayName());
}

void ColorManagerDialog::ShininessChanged(
    const std::vector<std::shared_ptr<Product>>& newProducts) {
    // Clearing first means that an empty product set leaves the list empty and the gloss selection
    // untouched.
    products.Clear();
    if (newProducts.empty())
        return;
    products.Fill(newProducts, false);
    const std::shared_ptr<Gloss>& gloss = controller.CurrentShininess();
    if (!glosses.Select(gloss))
        _SelectionFailed("Unable to select shininess value: ", gloss ? gloss->id : u"");
}

void ColorManagerDialog::ProductChanged(const std::shared_ptr<Product>& product) {
    if (!products.Select(product))
        _SelectionFailed("Unable to select product: ", product ? product->name : u"");
}

void ColorManagerDialog::PaletteChanged(
    const std::vector<std::shared_ptr<ProductVariation>>& variations) {
    palette.Fill(variations, false);
}

void ColorManagerDialog::CloseWindow(bool accept) {
    // The close is only posted; the dialog closes once control returns to the host.
    hostObject->PostCloseRequest(accept ? DG::ModalDialog::Accept : DG::ModalDialog::Cancel);
}

void ColorManagerDialog::UpdateColorsListView() {
    const std::shared_ptr<ColorChart>& chart = controller.CurrentChart();
    // With no chart, the colour, product and gloss lists are all emptied.
    if (!chart) {
        colors.Clear();
        products.Clear();
        glosses.Clear();
        return;
    }
    colors.Fill(
        chart->GetColorPage(static_cast<unsigned>(colorPage), static_cast<unsigned>(colorColumns)),
        true);
    // Matching ignores case because both sides are upper-cased. Example: filter "bl" becomes "BL"
    // and matches "Blue" as "BLUE". Colours without a name are always disabled, and an empty
    // filter enables every named colour.
    const std::u16string filter = lumvex::ToUpper(nameFilter.GetText());
    for (std::size_t i = 0; i < colors.entities.size(); ++i) {
        const std::shared_ptr<Color>& color = colors.entities[i];
        const std::u16string name = color ? color->DisplayName() : std::u16string();
        const bool enabled =
            !name.empty() &&
            (filter.empty() || lumvex::ToUpper(name).find(filter) != std::u16string::npos);
        // Host item indices start at 1, hence i + 1.
        colors.hostObject->SetItemStatus(static_cast<short>(i + 1), enabled);
    }
}

// Each page shifts the visible window by one column, so the count is rowLength − colorColumns + 1,
// using the first row's length. Example: 20 columns with 6 visible gives 15 pages; 4 columns with
// 6 visible gives 1.
std::int32_t ColorManagerDialog::_PageCount() const {
    const std::shared_ptr<ColorChart>& chart = controller.CurrentChart();
    if (!chart || chart->grid.empty() || chart->grid.front().empty())
        return 0;
    const std::int32_t rowLength = static_cast<std::int32_t>(chart->grid.front().size());
    return std::max(rowLength - colorColumns, 0) + 1;
}

void ColorManagerDialog::_GoToPage(std::int32_t page) {
    colorPage = page;
    pageBar.hostObject->SetValue(colorPage);
    UpdateColorsListView();
}

void ColorManagerDialog::PageLeft() {
    // At least one page, so an empty chart still pages. Moving left from page 1 wraps to the last
    // page.
    const std::int32_t pages = std::max(_PageCount(), 1);
    _GoToPage(colorPage <= 1 ? pages : colorPage - 1);
}

void ColorManagerDialog::PageRight() {
    const std::int32_t pages = std::max(_PageCount(), 1);
    // Moving right from the last page wraps to page 1.
    _GoToPage(colorPage >= pages ? 1 : colorPage + 1);
}

void ColorManagerDialog::ScrollHandle(int value) {
    // Values below 1 are clamped, and the bar is reset to show the clamped page. There is no upper
    // clamp here.
    colorPage = std::max(value, 1);
    if (colorPage != value)
        pageBar.hostObject->SetValue(colorPage);
    UpdateColorsListView();
}

void ColorManagerDialog::WheelTrackStarted() { wheelTotal = 0; }

void ColorManagerDialog::OnWheelTrack(short, short y) {
    // Vertical deltas add up in 16 bits over one wheel gesture; the horizontal delta is ignored.
    wheelTotal = static_cast<std::int16_t>(wheelTotal + y);
}

void ColorManagerDialog::WheelTrackEnded() {
    // Each gesture moves exactly one page, whatever its size. A total of zero counts as a move to
    // the left.
    if (wheelTotal <= 0)
        PageLeft();
    else
        PageRight();
}

void ColorManagerDialog::FilterColorsByName(const std::u16string& text) {
    const std::shared_ptr<ColorChart>& chart = controller.CurrentChart();
    // An empty filter goes back to page 1. With a filter, rows are scanned top to bottom and
    // columns left to right, and the first match's column becomes the page, so that column is
    // shown leftmost. Example: no match in row 0 and a match at column index 2 of row 1 give page
    // 3. With no match or no chart, the page stays as it was.
    if (text.empty()) {
        colorPage = 1;
    } else if (chart) {
        const std::u16string filter = lumvex::ToUpper(text);
        bool found = false;
        for (const auto& row : chart->grid) {
            for (std::size_t column = 0; column < row.size() && !found; ++column) {
                if (row[column] && lumvex::ToUpper(row[column]->DisplayName()).find(filter) !=
                                       std::u16string::npos) {
                    colorPage = static_cast<std::int32_t>(column + 1);
                    found = true;
                }
            }
            if (found)
                break;
        }
    }
    pageBar.hostObject->SetValue(colorPage);
    UpdateColorsListView();
}

void ColorManagerDialog::ColorDisplayModeChanged(const ColorDisplayMode& mode) {
    // Any text other than the localized "names" entry turns on NCS display, which is kept in the
    // static Color::useNCS.
    Color::useNCS = mode.text != lumvex::platform::GetLocalizedUString(26030, 1);
    UpdateColorsListView();
}

void ColorManagerDialog::StoreCurrentVariation() {
    // A variation is added only when the current colour has products listed.
    if (!products.entities.empty())
        controller.AddCurrentVariationToPalette();
}

void ColorManagerDialog::DeleteSelectedVariation() {
    const std::shared_ptr<ProductVariation> selected = palette.GetSelectedEntity();
    // With nothing selected in the palette, nothing is deleted.
    if (selected)
        controller.DeleteFromPalette(selected);
}

} // namespace pelmo::dialogs

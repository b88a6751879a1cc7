// PaletteDialogTest.cpp: the paint palette driven by the user's actions: its materials as rows
// and tiles with their swatches, the method pop-up, the items' enabled states, closing, the
// link, the colour-manager button and the paint-mode button with its cancel from a nested press.
#include "view/PaletteDialog.hpp"

#include "ApplicationState.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Picture.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/SyncTypes.hpp"
#include "lumvex/core/Platform.hpp"
#include "paint/PaletteFixture.hpp"
#include "support/ModelBuilders.hpp"
#include "view/ColorManagerDialog.hpp"

#include <boost/filesystem.hpp>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>

namespace painttest {
namespace {

using pelmo::dialogs::PaletteDialog;
using testing::HasSubstr;
using testing::IsEmpty;

// Resource id by which hostsim addresses the palette's dialog state.
constexpr short kPalette = PaletteDialog::kResourceId;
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

// Returns a reference into hostsim's state for the palette, so it reflects later changes.
const hostsim::DialogItemState& ItemState(short item) {
    return hostsim::DialogItem(kPalette, item);
}

// The first cell's text of each row. Tile view yields empty strings here.
std::vector<std::string> RowTexts(short item) {
    std::vector<std::string> rows;
    for (const hostsim::DialogRowState& row : ItemState(item).rows)
        rows.push_back(lumvex::S(row.cells.at(0).text));
    return rows;
}

std::string ButtonText() { return lumvex::S(ItemState(kPaintMode).text); }

// Expected texts are taken from the localized lists by list and index, so the assertions don't
// depend on the resources' language.
std::string Localized(short list, short index) {
    return lumvex::platform::GetLocalizedString(list, index);
}

// Items by enabled state, in id order.
std::vector<short> EnabledItems() {
    std::vector<short> enabled;
    // Walked in enum order, so the results compare directly with the ordered vectors in the tests.
    for (short item :
         {kLink, kListView, kTileView, kMaterials, kColorManager, kText, kMethod, kPaintMode})
        if (ItemState(item).enabled)
            enabled.push_back(item);
    return enabled;
}

// Replaces the static PaletteDialog::urlOpener with a recorder, so clicking the link opens nothing
// and the URL lands in `opened`.
class PaletteDialogTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        PaletteDialog::urlOpener = [this](const std::string& url) { opened.push_back(url); };
    }
    void TearDown() override {
        // The palette is built from the fixture's controller, so it is destroyed before the base
        // teardown.
        palette.reset();
        // Restores the static opener so later tests are not left with this fixture's lambda.
        PaletteDialog::urlOpener = lumvex::platform::OpenUrl;
        PaletteTest::TearDown();
    }

    PaletteDialog& Open() {
        // The new palette is constructed before the old one is released. EnabledStates therefore
        // resets the first palette before opening a second.
        palette = std::make_unique<PaletteDialog>(controller);
        return *palette;
    }

    // Three paint materials of different colours around a foreign one and a deleted slot.
    void AddThreeMaterials() {
        AddPaintMaterial({u"P1", u"02", u"1001", {1, 0, 0}});
        AddMaterial(u"Brick");
        AddPaintMaterial({u"P1", u"02", u"1002", {0, 1, 0}});
        hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
        AddPaintMaterial({u"P2", u"05", u"1003", {0, 0, 1}});
    }
    // The names in the order the controller lists the three paint materials.
    std::vector<std::string> ThreeNames() const {
        return {lumvex::S(PaintName({u"P1", u"02", u"1001"})),
                lumvex::S(PaintName({u"P1", u"02", u"1002"})),
                lumvex::S(PaintName({u"P2", u"05", u"1003"}))};
    }

    std::unique_ptr<PaletteDialog> palette;
    std::vector<std::string> opened;
};

// The swatch of a row: its size and the colour at its centre.
struct Swatch {
    int width = 0, height = 0;
    int r = -1, g = -1, b = -1;
    bool operator==(const Swatch& o) const {
        return width == o.width && height == o.height && r == o.r && g == o.g && b == o.b;
    }
};
// Lets gtest print Swatch values in failure messages.
std::ostream& operator<<(std::ostream& os, const Swatch& s) {
    return os << s.width << "x" << s.height << " rgb(" << s.r << "," << s.g << "," << s.b << ")";
}

// Samples the centre pixel: for a 33x33 swatch that is At(16, 16). Pixel bytes 0 to 2 are read as
// red, green and blue.
std::vector<Swatch> Swatches() {
    std::vector<Swatch> swatches;
    for (const hostsim::DialogRowState& row : ItemState(kMaterials).rows) {
        Swatch swatch;
        if (const auto& icon = row.cells.at(0).icon) {
            const hostsim::Picture& picture = icon->GetPicture();
            swatch.width = picture.width;
            swatch.height = picture.height;
            const auto pixel = picture.At(picture.width / 2, picture.height / 2);
            swatch.r = pixel[0];
            swatch.g = pixel[1];
            swatch.b = pixel[2];
        }
        swatches.push_back(swatch);
    }
    return swatches;
}

// The palette opens in list mode with 200x40 rows and 33-pixel swatches of each surface colour, so
// {1,0,0} becomes rgb(255,0,0). The first row is selected and current, and the palette is
// registered as the controller's view.
TEST_F(PaletteDialogTest, OpensInListViewWithThePaintMaterialsAndTheFirstCurrent) {
    AddThreeMaterials();
    Open();

    const hostsim::DialogItemState& list = ItemState(kMaterials);
    EXPECT_EQ(RowTexts(kMaterials), ThreeNames());
    EXPECT_EQ(Swatches(),
              (std::vector<Swatch>{{33, 33, 255, 0, 0}, {33, 33, 0, 255, 0}, {33, 33, 0, 0, 255}}));
    EXPECT_EQ(list.viewMode, DG::ListView::ListMode);
    EXPECT_EQ(list.itemWidth, 200);
    EXPECT_EQ(list.itemHeight, 40);
    EXPECT_FALSE(pelmo::paletteTileViewMode);
    // Row selection is 1-based: 1 is the first material, and 0, used later, means nothing is
    // highlighted.
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(controller.CurrentMaterial(), controller.Materials().at(0));
    EXPECT_EQ(controller.View(), palette.get());

    EXPECT_EQ(RowTexts(kMethod),
              (std::vector<std::string>{Localized(17778, 2), Localized(17778, 1)}));
    EXPECT_EQ(ItemState(kMethod).selected, 2);
    for (const hostsim::DialogRowState& row : ItemState(kMethod).rows)
        EXPECT_TRUE(row.cells.at(0).icon) << "the brush";
    EXPECT_EQ(controller.PaintMethod(), pelmo::dialogs::PaintMethod::ClickedSurface);
    EXPECT_EQ(ButtonText(), Localized(17781, 1));
    EXPECT_FALSE(pelmo::keepClicking);

    const hostsim::DialogState state = hostsim::Dialog(kPalette);
    EXPECT_EQ(state.status, 0);
    EXPECT_TRUE(state.processingEvents);
    EXPECT_THAT(hostsim::ReportLog(), IsEmpty());
}

// Switching to tiles gives 50x50 icons without text and swatches redrawn at 50 pixels. The
// highlighted second row stays selected and current across the switch and back.
TEST_F(PaletteDialogTest, TilesShowSwatchesOnlyAndKeepTheHighlightedMaterialCurrent) {
    AddThreeMaterials();
    Open();
    hostsim::SelectRow(kPalette, kMaterials, 2);
    // Kept by index because the switch reloads the materials and makes new objects.
    const Int32 chosen = controller.CurrentMaterial()->index;
    EXPECT_EQ(controller.CurrentMaterial(), controller.Materials().at(1));

    hostsim::Click(kPalette, kTileView);

    const hostsim::DialogItemState& list = ItemState(kMaterials);
    EXPECT_TRUE(pelmo::paletteTileViewMode);
    EXPECT_EQ(list.viewMode, DG::ListView::IconView);
    EXPECT_EQ(list.itemWidth, 50);
    EXPECT_EQ(list.itemHeight, 50);
    EXPECT_EQ(RowTexts(kMaterials), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Swatches(),
              (std::vector<Swatch>{{50, 50, 255, 0, 0}, {50, 50, 0, 255, 0}, {50, 50, 0, 0, 255}}));
    EXPECT_EQ(list.selected, 2);
    ASSERT_TRUE(controller.CurrentMaterial());
    EXPECT_EQ(controller.CurrentMaterial()->index, chosen);
    EXPECT_EQ(controller.CurrentMaterial(), controller.Materials().at(1)); // the reloaded one

    hostsim::Click(kPalette, kListView);

    EXPECT_FALSE(pelmo::paletteTileViewMode);
    EXPECT_EQ(RowTexts(kMaterials), ThreeNames());
    EXPECT_EQ(ItemState(kMaterials).selected, 2);
    EXPECT_EQ(controller.CurrentMaterial()->index, chosen);
    EXPECT_THAT(hostsim::EscapedExceptions(), IsEmpty());
}

// Row 0 leaves nothing current, and a view switch does not pick a material on its own.
TEST_F(PaletteDialogTest, SwitchingViewsWithNothingHighlightedLeavesNothingCurrent) {
    AddThreeMaterials();
    Open();
    hostsim::SelectRow(kPalette, kMaterials, 0);
    EXPECT_FALSE(controller.CurrentMaterial());

    hostsim::Click(kPalette, kTileView);

    EXPECT_FALSE(controller.CurrentMaterial());
    EXPECT_EQ(ItemState(kMaterials).selected, 0);
}

// Material rows map to Materials() one lower, and method row 1 maps to WholeElement, row 2 to
// ClickedSurface. The link goes through urlOpener with the colour manager's web page.
TEST_F(PaletteDialogTest, ChoicesGoToTheController) {
    AddThreeMaterials();
    Open();

    hostsim::SelectRow(kPalette, kMaterials, 3);
    EXPECT_EQ(controller.CurrentMaterial(), controller.Materials().at(2));
    hostsim::SelectRow(kPalette, kMethod, 1);
    EXPECT_EQ(controller.PaintMethod(), pelmo::dialogs::PaintMethod::WholeElement);
    hostsim::SelectRow(kPalette, kMethod, 2);
    EXPECT_EQ(controller.PaintMethod(), pelmo::dialogs::PaintMethod::ClickedSurface);

    hostsim::Click(kPalette, kLink);
    EXPECT_EQ(opened, std::vector<std::string>{pelmo::dialogs::ColorManagerDialog::webPage});
}

// A palette opened empty is refilled by the controller's reload. The first row is highlighted, and
// every item, including method and paint mode, is enabled.
TEST_F(PaletteDialogTest, AReloadRefillsTheListAndHighlightsTheNewCurrentMaterial) {
    Open();
    EXPECT_THAT(ItemState(kMaterials).rows, IsEmpty());

    AddThreeMaterials();
    controller.Update();

    EXPECT_EQ(RowTexts(kMaterials), ThreeNames());
    EXPECT_EQ(ItemState(kMaterials).selected, 1);
    EXPECT_EQ(EnabledItems(), (std::vector<short>{kLink, kListView, kTileView, kMaterials,
                                                  kColorManager, kText, kMethod, kPaintMode}));
}

// EnableItems restores the state that suits the content rather than enabling everything: an empty
// palette keeps method and paint mode off. DisableItems always leaves only the link and paint mode
// on.
TEST_F(PaletteDialogTest, EnabledStates) {
    const std::vector<short> all{kLink,         kListView, kTileView, kMaterials,
                                 kColorManager, kText,     kMethod,   kPaintMode};
    const std::vector<short> withoutPainting{kLink,      kListView,     kTileView,
                                             kMaterials, kColorManager, kText};

    // Without paint materials there is nothing to paint with.
    PaletteDialog& empty = Open();
    EXPECT_EQ(EnabledItems(), withoutPainting);
    empty.DisableItems();
    EXPECT_EQ(EnabledItems(), (std::vector<short>{kLink, kPaintMode}));
    empty.EnableItems();
    EXPECT_EQ(EnabledItems(), withoutPainting);
    // Released before the next Open, so two palettes with the same id never coexist.
    palette.reset();

    AddThreeMaterials();
    PaletteDialog& filled = Open();
    EXPECT_EQ(EnabledItems(), all);
    // While the host has the palettes disabled, paint mode can still be ended and the link
    // followed.
    filled.DisableItems();
    EXPECT_EQ(EnabledItems(), (std::vector<short>{kLink, kPaintMode}));
    // hostsim throws logic_error when a disabled item is clicked, which shows the button is really
    // off.
    EXPECT_THROW(hostsim::Click(kPalette, kColorManager), std::logic_error);
    hostsim::Click(kPalette, kLink);
    EXPECT_EQ(opened.size(), 1u);
    filled.EnableItems();
    EXPECT_EQ(EnabledItems(), all);
}

TEST_F(PaletteDialogTest, ACloseRequestHidesThePalette) {
    AddThreeMaterials();
    PaletteDialog& p = Open();
    // Shown first, so that the hide caused by the close request can be observed.
    lumvex::ac::dgx::detail::DoShowHide<DG::Palette>::Show(*p.hostObject);
    ASSERT_TRUE(hostsim::Dialog(kPalette).visible);

    // The close request is accepted, yet the palette is only hidden; showing it again gives the
    // same rows.
    EXPECT_TRUE(hostsim::RequestClose(kPalette));

    EXPECT_FALSE(hostsim::Dialog(kPalette).visible);
    lumvex::ac::dgx::detail::DoShowHide<DG::Palette>::Show(*p.hostObject);
    EXPECT_TRUE(hostsim::Dialog(kPalette).visible);
    EXPECT_EQ(RowTexts(kMaterials), ThreeNames());
}

// The reload during construction throws on the missing fill 77. The controller is then left
// without a view rather than pointing at the failed palette.
TEST_F(PaletteDialogTest, APaletteThatFailsToBuildIsNotLeftAsTheView) {
    AddPaintMaterial({u"P1", u"02", u"1001", {}, 0, 77}); // a fill that is not there
    EXPECT_THROW(Open(), lumvex::ac::interop::SyncException);
    EXPECT_EQ(controller.View(), nullptr);
}

// ---- The colour-manager button ----

TEST_F(PaletteDialogTest, ColourManagerFailuresReachTheReportAndNotTheHost) {
    AddThreeMaterials();
    Open();
    // No catalogue file in the add-on folder.
    hostsim::Click(kPalette, kColorManager);

    EXPECT_THAT(hostsim::EscapedExceptions(), IsEmpty());
    const auto& report = hostsim::ReportLog();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_TRUE(report[0].withAlert);
    EXPECT_THAT(report[1].Utf8(), HasSubstr("Exception in the palette's colour manager: "));
    EXPECT_THAT(report[1].Utf8(), HasSubstr("pelmo_product_db.xml"));
    EXPECT_EQ(RowTexts(kMaterials), ThreeNames());
}

// Standard output written inside a handler ends up in the report as one line without an alert. The
// trailing newline comes from std::endl.
TEST_F(PaletteDialogTest, WhatAHandlerPrintsReachesTheReport) {
    AddThreeMaterials();
    PaletteDialog::urlOpener = [](const std::string& url) {
        std::cout << "opening " << url << std::endl;
    };
    Open();

    hostsim::Click(kPalette, kLink);

    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(),
              "opening " + pelmo::dialogs::ColorManagerDialog::webPage + "\n");
    EXPECT_FALSE(hostsim::ReportLog()[0].withAlert);
}

// ---- The paint-mode button ----

TEST_F(PaletteDialogTest, WithoutACurrentMaterialThePaintModeButtonFlipsBackAtOnce) {
    AddThreeMaterials();
    Open();
    hostsim::SelectRow(kPalette, kMaterials, 0);
    const int textsSet = hostsim::CallCount("DG::ItemTextProperty::SetText");

    hostsim::Click(kPalette, kPaintMode);

    EXPECT_EQ(hostsim::CallCount("DG::ItemTextProperty::SetText"), textsSet + 2);
    EXPECT_EQ(ButtonText(), Localized(17781, 1));
    EXPECT_FALSE(pelmo::keepClicking);
    EXPECT_EQ(hostsim::CallCount("ACAPI_Interface 'IPOI'"), 0);
    EXPECT_THAT(hostsim::ReportLog(), IsEmpty());
}

// While the first press waits for a point, a nested press cancels the input (one 'INCA' call) and
// restores the idle text. The outer press then ends without starting anything again.
TEST_F(PaletteDialogTest, PressedAgainWhileTheInputWaitsCancelsItAndBothPressesEndRestored) {
    AddThreeMaterials();
    Open();
    std::vector<std::string> seen;
    // `struct` is required because hostsim::Click also names a function, the one called to press
    // items.
    struct hostsim::Click click = hostsim::ClickOnNothing();
    // Runs while the host is waiting for this queued click.
    click.during = [&] {
        seen.push_back(ButtonText() + (pelmo::keepClicking ? " running" : " idle"));
        hostsim::Click(kPalette, kPaintMode);
        seen.push_back(ButtonText() + (pelmo::keepClicking ? " running" : " idle"));
    };
    hostsim::QueueClick(click);

    hostsim::Click(kPalette, kPaintMode);

    EXPECT_EQ(seen, (std::vector<std::string>{Localized(17781, 2) + " running",
                                              Localized(17781, 1) + " idle"}));
    EXPECT_EQ(hostsim::CallCount("ACAPI_Interface 'INCA'"), 1);
    EXPECT_EQ(ButtonText(), Localized(17781, 1));
    EXPECT_FALSE(pelmo::keepClicking);
    EXPECT_THAT(hostsim::EscapedExceptions(), IsEmpty());
    EXPECT_THAT(hostsim::ReportLog(), IsEmpty());
}

// The current material cleared by a nested action while the point input waits: the next
// click changes nothing and ends paint mode, with one report line.
TEST_F(PaletteDialogTest, AMaterialClearedWhileTheInputWaitsEndsPaintModeBeforeTheNextClick) {
    AddThreeMaterials();
    // All three surfaces of both walls get Brick, so any painted field stands out.
    const Int32 brick =
        hostsim::AttributeByName(API_AttrType_SurfaceMaterial, u"Brick")->record.header.index;
    const API_Guid first = AddWall({0, 0}, {5, 0}, false, brick, brick, brick);
    const API_Guid second = AddWall({0, 4}, {5, 4}, false, brick, brick, brick);
    Open();
    const Int32 paint = controller.CurrentMaterial()->index;
    // The first wall's polygon 0 is an end face: its side field.
    const std::vector<Int32> paintedFields{brick, brick, paint};
    // A byte snapshot, compared with memcmp below, to show the second wall is not touched at all.
    const API_Element secondBefore = hostsim::Element(second)->record;
    // The first click paints the first wall. The second clears the material while it waits, so it
    // paints nothing and ends paint mode. The third therefore stays queued, giving a count of 1.
    hostsim::QueueClick(hostsim::ClickOn(first, 0, 0));
    struct hostsim::Click next = hostsim::ClickOn(second, 0, 0);
    next.during = [] { hostsim::SelectRow(kPalette, kMaterials, 0); };
    hostsim::QueueClick(next);
    hostsim::QueueClick(hostsim::ClickOn(second, 0, 1));

    hostsim::Click(kPalette, kPaintMode);

    EXPECT_FALSE(controller.CurrentMaterial());
    const API_WallType painted = hostsim::Element(first)->record.wall;
    EXPECT_EQ(
        std::vector<Int32>({painted.refSurface.attributeIndex, painted.oppSurface.attributeIndex,
                            painted.sideSurface.attributeIndex}),
        paintedFields);
    EXPECT_EQ(std::memcmp(&hostsim::Element(second)->record, &secondBefore, sizeof secondBefore),
              0);
    EXPECT_EQ(hostsim::QueuedClicks(), 1);
    EXPECT_EQ(ButtonText(), Localized(17781, 1));
    EXPECT_FALSE(pelmo::keepClicking);
    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(),
              "Paint mode ended: no paint material is chosen in the palette.\n");
    EXPECT_FALSE(hostsim::ReportLog()[0].withAlert);
}

// An exception from the point input is caught in the handler. The button is restored, an alert
// line and the message are reported, and nothing escapes to the host.
TEST_F(PaletteDialogTest, AnExceptionInPaintModeRestoresTheButtonAndIsReported) {
    AddThreeMaterials();
    Open();
    hostsim::ThrowFromCall("ACAPI_Interface 'IPOI'");

    hostsim::Click(kPalette, kPaintMode);

    EXPECT_EQ(ButtonText(), Localized(17781, 1));
    EXPECT_FALSE(pelmo::keepClicking);
    EXPECT_THAT(hostsim::EscapedExceptions(), IsEmpty());
    const auto& report = hostsim::ReportLog();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_TRUE(report[0].withAlert);
    EXPECT_EQ(report[1].Utf8(), "Exception in the palette's paint mode: Injected exception in "
                                "ACAPI_Interface 'IPOI'\n");

    // The next press starts paint mode again.
    hostsim::Click(kPalette, kPaintMode);
    // The second press calls the point input again, so the earlier failure did not leave paint
    // mode stuck.
    EXPECT_EQ(hostsim::CallCount("ACAPI_Interface 'IPOI'"), 2);
    EXPECT_EQ(ButtonText(), Localized(17781, 1));
}

} // namespace
} // namespace painttest

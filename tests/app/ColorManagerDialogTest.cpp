// The colour manager driven by the user's actions: its opening, paging by bar and wheel, the
// name filter, NCS codes, the palette's views, adding, deleting, accepting and cancelling.
#include "view/ColorManagerDialog.hpp"

#include "ApplicationState.hpp"
#include "app/ColorManagerFixture.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Selectors.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/LibPartHelpers.hpp"
#include "lumvex/core/Platform.hpp"
#include "support/TempFolder.hpp"

#include <boost/filesystem.hpp>

namespace {

using pelmo::dialogs::ColorManagerDialog;

// Every hostsim call below addresses this dialog's items through this resource id.
constexpr short kDialog = ColorManagerDialog::kResourceId;

// One interior chart "Wide" of eight colours in a row (2002 without an NCS code) and one
// exterior chart. 2001 sells P1 and P2 in gloss G5; 2003 only P3, which has neither name nor
// icon and so gets no row in the product list.
const char* const DialogCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
<Localization>
  <Localization id="2001" en="Alder"/>
  <Localization id="2002" en="Birch"/>
  <Localization id="2003" en="Cedar"/>
  <Localization id="2004" en="Dune"/>
  <Localization id="2005" en="Ember"/>
  <Localization id="2006" en="Fjord"/>
  <Localization id="2007" en="Gorse"/>
  <Localization id="2008" en="Heath"/>
  <Localization id="3001" en="Jade"/>
  <Localization id="P1" en="Wall Matt"/>
  <Localization id="P2" en="Wall Silk"/>
  <Localization id="P3" en=""/>
</Localization>
<Textures>
  <Texture id="no" en="Untextured"/>
  <Texture id="05" en="Coarse"/>
</Textures>
<ColorCharts>
  <ColorChart id="W" en="Wide" type="interior" texture="05"/>
  <ColorChart id="X" en="Outside" type="exterior" texture="05"/>
</ColorCharts>
<Colors>
  <Color id="2001" ncs="S 0500-N" r="250" g="250" b="250" luminance="90"/>
  <Color id="2002" ncs="" r="240" g="230" b="210" luminance="80"/>
  <Color id="2003" ncs="S 1010-Y" r="200" g="180" b="150" luminance="60"/>
  <Color id="2004" ncs="S 1020-Y" r="210" g="190" b="140" luminance="60"/>
  <Color id="2005" ncs="S 2030-R" r="200" g="90" b="60" luminance="30"/>
  <Color id="2006" ncs="S 2020-B" r="90" g="120" b="160" luminance="30"/>
  <Color id="2007" ncs="S 1070-Y" r="230" g="200" b="40" luminance="60"/>
  <Color id="2008" ncs="S 3020-R" r="150" g="110" b="120" luminance="30"/>
  <Color id="3001" ncs="S 3030-G" r="60" g="150" b="100" luminance="30"/>
</Colors>
<Glosses>
  <Gloss id="G5" en="Matt"/>
</Glosses>
<Products>
  <Product id="P1"/>
  <Product id="P2"/>
  <Product id="P3"/>
</Products>
<Variations>
  <ProductVariation pos="1.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2001" produkter="P1"/>
  <ProductVariation pos="1.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2001" produkter="P2"/>
  <ProductVariation pos="2.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2002" produkter="P1"/>
  <ProductVariation pos="3.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2003" produkter="P3"/>
  <ProductVariation pos="4.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2004" produkter="P1"/>
  <ProductVariation pos="5.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2005" produkter="P1"/>
  <ProductVariation pos="6.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2006" produkter="P1"/>
  <ProductVariation pos="7.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2007" produkter="P1"/>
  <ProductVariation pos="8.1" colorchart="W" baser="A" glansgrader="G5" std.nr="2008" produkter="P1"/>
  <ProductVariation pos="1.1" colorchart="X" baser="A" glansgrader="G5" std.nr="3001" produkter="P1"/>
</Variations>
</Root>
)";

// The rows' texts of a pop-up or list view; a disabled row is marked with a leading '-'.
std::vector<std::string> Rows(short item) {
    // Only the first cell's text of each row is taken, so list modes without text yield empty
    // strings.
    std::vector<std::string> rows;
    for (const hostsim::DialogRowState& row : hostsim::DialogItem(kDialog, item).rows)
        rows.push_back((row.enabled ? "" : "-") + lumvex::S(row.cells.at(0).text));
    return rows;
}

// The index is 1-based, as the paint-type pop-up shows: Interior is its second row and gives 2,
// while 0 means no selection.
short Selected(short item) { return hostsim::DialogItem(kDialog, item).selected; }

class ColorManagerDialogTest : public apptest::ColorManagerTest {
protected:
    // The catalogue, the add-on's texture library and the two icon prototypes are copied into the
    // add-on folder before any dialog opens. Both hooks are static, so they are set per test:
    // clearing loadedLib makes the first opening load the library itself, and the URL opener is
    // swapped for one that records.
    void SetUp() override {
        ColorManagerTest::SetUp();
        WriteCatalogue(DialogCatalogue);
        // The add-on's own texture library.
        boost::filesystem::create_directory(AddOnFile("PelmoLibrary"));
        for (const auto& file : boost::filesystem::directory_iterator(
                 boost::filesystem::path(PELMO_ADDON_DATA_DIR) / "PelmoLibrary"))
            boost::filesystem::copy_file(file.path(),
                                         AddOnFile("PelmoLibrary") / file.path().filename());
        boost::filesystem::create_directory(AddOnFile("Icons"));
        for (const char* icon : {"color_icon_prototype.png", "color_icon_prototype_small.png"})
            boost::filesystem::copy_file(boost::filesystem::path(PELMO_ADDON_DATA_DIR) / "Icons" /
                                             icon,
                                         AddOnFile("Icons") / icon);
        ColorManagerDialog::loadedLib = false;
        ColorManagerDialog::urlOpener = [this](const std::string& url) { opened.push_back(url); };
    }
    // The dialog is dropped first. Then every static the dialog touches is restored: the URL
    // opener, the library flag, the NCS mode and the tile mode. These outlive a dialog and would
    // otherwise carry into the next test.
    void TearDown() override {
        dialog.reset();
        ColorManagerDialog::urlOpener = lumvex::platform::OpenUrl;
        ColorManagerDialog::loadedLib = false;
        pelmo::Color::useNCS = false;
        pelmo::colorManagerTileViewMode = false;
    }

    // A fresh opening: a new controller with the dialog on it, as the add-on opens them.
    ColorManagerDialog& OpenDialog() {
        // The old dialog was built on the old controller, so it is destroyed before that
        // controller is replaced.
        dialog.reset();
        controller = Open();
        dialog = std::make_unique<ColorManagerDialog>(*controller);
        return *dialog;
    }

    // The colour list as page `page` of chart W shows it, four columns wide.
    static std::vector<std::string> Window(int first) {
        static const char* names[] = {"2001 Alder", "2002 Birch", "2003 Cedar", "2004 Dune",
                                      "2005 Ember", "2006 Fjord", "2007 Gorse", "2008 Heath"};
        return {names[first - 1], names[first], names[first + 1], names[first + 2]};
    }

    std::unique_ptr<pelmo::ColorManagerController> controller;
    std::unique_ptr<ColorManagerDialog> dialog;
    // Each URL the dialog asks to open is recorded here instead of reaching the platform.
    std::vector<std::string> opened;
};

// Opening loads the library, selects Interior (row 2 of pop-up 6) and cascades to W 05 2001 G5 P1.
// The product list takes the hidden gloss list's place.
TEST_F(ColorManagerDialogTest,
       OpensOnTheFirstInteriorChoiceWithTheProductListInTheGlossListsPlace) {
    ColorManagerDialog& d = OpenDialog();

    ASSERT_TRUE(d.initialized);
    EXPECT_TRUE(ColorManagerDialog::loadedLib);
    ASSERT_EQ(1u, hostsim::LibraryList().GetSize()); // the texture library, listed now
    // The host loaded the parts of the catalogue's textures from it.
    for (const char16_t* part : {u"Fine02", u"Coarse05", u"Sand09"})
        EXPECT_LT(0, lumvex::ac::interop::GetLibPartId(part)) << lumvex::S(part);
    EXPECT_EQ((std::vector<std::string>{"Exterior", "Interior"}), Rows(6));
    EXPECT_EQ(2, Selected(6));
    EXPECT_EQ((std::vector<std::string>{"Color names", "NCS codes"}), Rows(5));
    EXPECT_EQ(1, Selected(5));
    EXPECT_EQ(std::vector<std::string>{"Wide"}, Rows(7));
    EXPECT_EQ(std::vector<std::string>{"Coarse"}, Rows(8));
    EXPECT_EQ(4, d.ColorColumns());
    EXPECT_EQ(Window(1), Rows(11));
    EXPECT_EQ(1, Selected(11));
    EXPECT_EQ((std::vector<std::string>{"Wall Matt", "Wall Silk"}), Rows(16));
    EXPECT_EQ(1, Selected(16));
    EXPECT_EQ("W 05 2001 G5 P1", apptest::ChoiceText(*controller));
    // The bar's range counts window positions: 8 columns shown 4 at a time allow first columns 1
    // to 5.
    EXPECT_EQ(5, hostsim::DialogItem(kDialog, 14).max); // 8 columns, 4 at a time
    EXPECT_EQ(1, hostsim::DialogItem(kDialog, 14).value);

    // The gloss list stays hidden but keeps two tab fields, 0–35 and 35–140. The product list
    // moves to left 10 and 520 wide.
    const hostsim::DialogItemState& glosses = hostsim::DialogItem(kDialog, 15);
    EXPECT_FALSE(glosses.visible);
    ASSERT_EQ(2u, glosses.tabFields.size());
    EXPECT_EQ(0, glosses.tabFields[0].begin);
    EXPECT_EQ(35, glosses.tabFields[0].end);
    EXPECT_EQ(35, glosses.tabFields[1].begin);
    EXPECT_EQ(140, glosses.tabFields[1].end);
    EXPECT_EQ(0x1000, glosses.tabFields[1].truncation);
    EXPECT_FALSE(hostsim::DialogItem(kDialog, 12).visible);
    EXPECT_EQ(10, hostsim::DialogItem(kDialog, 13).left);
    EXPECT_EQ(10, hostsim::DialogItem(kDialog, 16).left);
    EXPECT_EQ(520, hostsim::DialogItem(kDialog, 16).width);

    const hostsim::DialogItemState& palette = hostsim::DialogItem(kDialog, 22);
    EXPECT_EQ(2, palette.viewMode);
    EXPECT_EQ(200, palette.itemWidth);
    EXPECT_EQ(40, palette.itemHeight);
    EXPECT_TRUE(palette.rows.empty());
    // The streamed message is built only on failure, when the list is non-empty, so front() is
    // safe here.
    EXPECT_TRUE(hostsim::Misuses().empty()) << hostsim::Misuses().front();
}

// Without the texture library the dialog reports with an alert, fills no pop-ups and refuses to
// run, so Invoke returns false.
TEST_F(ColorManagerDialogTest, WithoutTheTextureLibraryItReportsAndIsNotInitialised) {
    boost::filesystem::remove_all(AddOnFile("PelmoLibrary"));
    ColorManagerDialog& d = OpenDialog();

    EXPECT_FALSE(d.initialized);
    EXPECT_FALSE(ColorManagerDialog::loadedLib);
    ASSERT_FALSE(hostsim::ReportLog().empty());
    EXPECT_EQ("Failed to load texture library!", hostsim::ReportLog().back().Utf8());
    EXPECT_TRUE(hostsim::ReportLog().back().withAlert);
    EXPECT_TRUE(Rows(6).empty());
    EXPECT_FALSE(d.Invoke());
}

// The steps run in order on one dialog, each starting from the page the last one left. Each check
// covers the page, the list window and the bar. The bar at 0 clamps to page 1. Moving left from
// page 1 wraps to page 5, and moving right from page 5 wraps back to 1.
TEST_F(ColorManagerDialogTest, PagesByBarAndWheelWrapAroundTheChart) {
    ColorManagerDialog& d = OpenDialog();
    struct Step {
        const char* action;
        std::function<void()> act;
        int page;
    };
    const Step steps[] = {
        {"bar to 3", [] { hostsim::Scroll(kDialog, 14, 3); }, 3},
        {"wheel +3 -5: left",
         [] {
             hostsim::Wheel(kDialog, 11, {{0, 3}, {0, -5}});
         },
         2},
        {"wheel +1: right",
         [] {
             hostsim::Wheel(kDialog, 11, {{0, 1}});
         },
         3},
        {"bar to 0: first page", [] { hostsim::Scroll(kDialog, 14, 0); }, 1},
        {"wheel 0: left from the first page to the last",
         [] {
             hostsim::Wheel(kDialog, 11, {{0, 0}});
         },
         5},
        {"wheel right from the last page to the first",
         [] {
             hostsim::Wheel(kDialog, 11, {{4, 2}});
         },
         1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        s.act();
        EXPECT_EQ(s.page, d.ColorPage());
        EXPECT_EQ(Window(s.page), Rows(11));
        EXPECT_EQ(s.page, hostsim::DialogItem(kDialog, 14).value);
    }
    // No exception escaped the scroll or wheel handlers.
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
}

// Matching ignores case: "gorse" finds Gorse and "ED" finds Cedar. The page becomes the first
// match's column, and non-matching rows are disabled.
TEST_F(ColorManagerDialogTest, NameFilterJumpsToTheFirstMatchAndDisablesTheRest) {
    ColorManagerDialog& d = OpenDialog();

    hostsim::TypeText(kDialog, 10, u"gorse");
    // ColorPage reports column 7 even though the window can start no later than column 5.
    EXPECT_EQ(7, d.ColorPage());
    // Column 7 lies beyond the last page: the last window is shown.
    EXPECT_EQ((std::vector<std::string>{"-2005 Ember", "-2006 Fjord", "2007 Gorse", "-2008 Heath"}),
              Rows(11));

    hostsim::TypeText(kDialog, 10, u"ED");
    EXPECT_EQ(3, d.ColorPage());
    EXPECT_EQ((std::vector<std::string>{"2003 Cedar", "-2004 Dune", "-2005 Ember", "-2006 Fjord"}),
              Rows(11));

    // A filter with no match leaves the page where it was.
    hostsim::TypeText(kDialog, 10, u"no such colour");
    EXPECT_EQ(3, d.ColorPage());

    // An empty filter returns to page 1 and enables every row again.
    hostsim::TypeText(kDialog, 10, u"");
    EXPECT_EQ(1, d.ColorPage());
    EXPECT_EQ(Window(1), Rows(11));
}

// Row 2 of pop-up 5 switches on the static NCS mode, so the list shows codes. 2002 has an empty
// code, so Rows gives "-": disabled, with no text.
TEST_F(ColorManagerDialogTest, NcsModeShowsCodesDisablesColoursWithoutAndOutlivesTheDialog) {
    OpenDialog();
    hostsim::SelectRow(kDialog, 5, 2);

    EXPECT_TRUE(pelmo::Color::useNCS);
    EXPECT_EQ((std::vector<std::string>{"S 0500-N", "-", "S 1010-Y", "S 1020-Y"}), Rows(11));
    // A colour without a code cannot be chosen: the choice stays.
    hostsim::SelectRow(kDialog, 11, 2);
    EXPECT_EQ(u"2001", controller->CurrentColor()->id);

    // Reopened, the pop-up shows the mode that is in use.
    OpenDialog();
    EXPECT_EQ(2, Selected(5));
    ASSERT_EQ(4u, Rows(11).size());
    EXPECT_EQ("S 0500-N", Rows(11).front());

    hostsim::SelectRow(kDialog, 5, 1);
    EXPECT_FALSE(pelmo::Color::useNCS);
    EXPECT_EQ(Window(1), Rows(11));
}

// Button 17 adds the current variation to the palette. Choosing product row 2 first makes the
// second entry differ from the first.
TEST_F(ColorManagerDialogTest, PaletteIsKeptInListOrTilesWhileItChanges) {
    OpenDialog();
    hostsim::Click(kDialog, 17);
    hostsim::SelectRow(kDialog, 16, 2);
    hostsim::Click(kDialog, 17);
    ASSERT_EQ(2u, controller->Palette().size());
    const std::string first = lumvex::S(controller->Palette()[0]->name);
    const std::string second = lumvex::S(controller->Palette()[1]->name);
    EXPECT_EQ((std::vector<std::string>{first, second}), Rows(22));

    // With palette row 2 selected, button 21 turns on tiles: view mode 0, 50-wide items and icons,
    // and no row text. The selection stays on 2.
    hostsim::SelectRow(kDialog, 22, 2);
    hostsim::Click(kDialog, 21);
    const hostsim::DialogItemState& palette = hostsim::DialogItem(kDialog, 22);
    EXPECT_TRUE(pelmo::colorManagerTileViewMode);
    EXPECT_EQ(0, palette.viewMode);
    EXPECT_EQ(50, palette.itemWidth);
    EXPECT_EQ((std::vector<std::string>{"", ""}), Rows(22));
    EXPECT_EQ(2, palette.selected);
    ASSERT_NE(nullptr, palette.rows[0].cells[0].icon);
    EXPECT_EQ(50, palette.rows[0].cells[0].icon->GetPicture().width);

    // A change of the palette keeps the tiles.
    hostsim::SelectRow(kDialog, 11, 2);
    hostsim::Click(kDialog, 17);
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), Rows(22));

    // Button 20 returns to the list (view mode 2) with names in palette order and 33-wide icons.
    hostsim::Click(kDialog, 20);
    EXPECT_FALSE(pelmo::colorManagerTileViewMode);
    EXPECT_EQ(2, palette.viewMode);
    ASSERT_EQ(3u, Rows(22).size());
    EXPECT_EQ(first, Rows(22).front());
    EXPECT_EQ(33, palette.rows[0].cells[0].icon->GetPicture().width);
}

// Two entries are added first. Delete (24) with no palette row selected changes nothing.
TEST_F(ColorManagerDialogTest, DeleteRemovesTheSelectedEntryAndQueuesItsMaterial) {
    OpenDialog();
    hostsim::Click(kDialog, 17);
    hostsim::SelectRow(kDialog, 16, 2);
    hostsim::Click(kDialog, 17);
    const auto removed = controller->Palette()[0];

    hostsim::Click(kDialog, 24); // nothing selected: nothing happens
    EXPECT_EQ(2u, controller->Palette().size());

    // Deleting row 1 removes the first entry, leaves no row selected and queues that entry's
    // "|"-joined material name for deletion.
    hostsim::SelectRow(kDialog, 22, 1);
    hostsim::Click(kDialog, 24);
    ASSERT_EQ(1u, controller->Palette().size());
    EXPECT_NE(removed, controller->Palette()[0]);
    EXPECT_EQ(1u, Rows(22).size());
    EXPECT_EQ(0, Selected(22));
    EXPECT_EQ(std::vector<std::u16string>{removed->ComposeMaterialName(u"|")},
              controller->MaterialsToDelete());
}

// Each case opens a fresh dialog, and its queued script is played during Invoke. Only accept (25)
// makes Invoke return true. Cancel (2), the close box and a script that runs out all return false.
// Palette changes made before any of them stay on the controller, as the last case's size of 1
// shows.
TEST_F(ColorManagerDialogTest, AcceptCancelAndTheCloseBoxEndTheModalRun) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> script;
        bool accepted;
        std::size_t paletteSize;
    };
    const Case cases[] = {
        {"accept after adding",
         {[] { hostsim::Click(kDialog, 17); }, [] { hostsim::Click(kDialog, 25); }},
         true,
         1},
        {"cancel", {[] { hostsim::Click(kDialog, 2); }}, false, 0},
        {"close box", {[] { hostsim::RequestClose(kDialog); }}, false, 0},
        {"script runs out", {[] { hostsim::Click(kDialog, 17); }}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorManagerDialog& d = OpenDialog();
        hostsim::QueueDialogScript(kDialog, c.script);
        EXPECT_EQ(c.accepted, d.Invoke());
        EXPECT_EQ(c.paletteSize, controller->Palette().size());
    }
}

TEST_F(ColorManagerDialogTest, TheAddButtonDoesNothingWithoutProducts) {
    OpenDialog();
    ASSERT_FALSE(Rows(16).empty());
    // No gloss: the product list is emptied, the product chosen before stays current.
    controller->ChangeShininess(nullptr, true);
    EXPECT_TRUE(Rows(16).empty());
    hostsim::Click(kDialog, 17);
    EXPECT_TRUE(controller->Palette().empty());
}

// Selecting Cedar (row 3) cascades to P3, which has no product row. The dialog reports this once,
// with an alert and no format misuse, closes with Cancel and never runs the queued accept.
TEST_F(ColorManagerDialogTest, AFailedSelectionIsReportedReadablyAndCancelsTheDialog) {
    ColorManagerDialog& d = OpenDialog();
    // Cedar's only product has neither name nor icon, so it gets no row to select.
    hostsim::QueueDialogScript(
        kDialog, {[] { hostsim::SelectRow(kDialog, 11, 3); }, [] { hostsim::Click(kDialog, 25); }});
    EXPECT_FALSE(d.Invoke());

    EXPECT_EQ(DG::ModalDialog::Cancel, hostsim::Dialog(kDialog).closeResponse);
    // Once, as the dialog words it, with the alert.
    ASSERT_EQ(1u, hostsim::ReportLog().size());
    const hostsim::ReportEntry& entry = hostsim::ReportLog()[0];
    EXPECT_EQ("Unable to select product: ", entry.Utf8());
    EXPECT_TRUE(entry.withAlert);
    EXPECT_FALSE(entry.formatMisuse);
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    EXPECT_TRUE(controller->Palette().empty()); // the accept after it never ran
}

// Button 1 places the palette while the dialog stays open: the script adds, places, adds a second
// product and places again before accepting.
TEST_F(ColorManagerDialogTest, PlacingWritesThePaletteAndKeepsTheDialogOpen) {
    ScratchHome home;
    ColorManagerDialog& d = OpenDialog();
    hostsim::QueueDialogScript(
        kDialog, {[] { hostsim::Click(kDialog, 17); }, [] { hostsim::Click(kDialog, 1); },
                  [] { hostsim::SelectRow(kDialog, 16, 2); }, [] { hostsim::Click(kDialog, 17); },
                  [] { hostsim::Click(kDialog, 1); }, [] { hostsim::Click(kDialog, 25); }});
    EXPECT_TRUE(d.Invoke());

    ASSERT_EQ(2u, controller->Palette().size());
    // Each palette entry must exist as a surface material attribute named by its "|"-joined
    // material name. Placing must also leave undo entries and raise no alert.
    for (const auto& variation : controller->Palette()) {
        const std::u16string name = variation->ComposeMaterialName(u"|");
        EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, name).has_value())
            << lumvex::S(name);
    }
    EXPECT_FALSE(hostsim::UndoLog().empty());
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    for (const hostsim::ReportEntry& e : hostsim::ReportLog())
        EXPECT_FALSE(e.withAlert) << e.Utf8();
}

// Clicking the logo (item 4) passes webPage to the opener that SetUp installed, so the URL lands
// in `opened`.
TEST_F(ColorManagerDialogTest, TheLogoOpensTheWebPageThroughTheOpener) {
    OpenDialog();
    hostsim::Click(kDialog, 4);
    EXPECT_EQ(std::vector<std::string>{ColorManagerDialog::webPage}, opened);
}

} // namespace

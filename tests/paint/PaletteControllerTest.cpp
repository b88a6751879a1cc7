// PaletteControllerTest.cpp: reading the project's paint materials (order, deleted slots,
// foreign and look-alike names, fills, host errors, texture locations), the current material
// across reloads, the colour manager opened from the palette and the 3D-material look-up.
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Selectors.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/SyncTypes.hpp"
#include "paint/PaletteFixture.hpp"
#include "view/ColorManagerDialog.hpp"

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace painttest {
namespace {

using testing::IsEmpty;

class PaletteControllerTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        controller.AttachView(&view);
    }
    RecordingPaletteView view;
};

// Only names in the paint form are listed. "Brick", the lower-case prefix and the bare prefix are
// skipped, and so is the deleted slot. The two paint materials keep their attribute indices and
// stay in index order around the foreign ones.
TEST_F(PaletteControllerTest, ReadsThePaintMaterialsInIndexOrderAndMakesTheFirstCurrent) {
    const Int32 first = AddPaintMaterial({u"P1", u"02", u"1001"});
    AddMaterial(u"Brick");
    // This differs from a paint name only in the case of its prefix, so the list of two shows that
    // the prefix is compared case-sensitively.
    AddMaterial(u"pelmo|P1|T02|lower case");
    AddMaterial(u"Pelmo"); // the prefix without its separator
    hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
    const Int32 second = AddPaintMaterial({u"P2", u"05", u"1002"});

    controller.Update();

    ASSERT_EQ(controller.Materials().size(), 2u);
    EXPECT_EQ(controller.Materials()[0]->index, first);
    EXPECT_EQ(controller.Materials()[1]->index, second);
    // Each Update adds one entry to view.changes, so this single reload gives one list that holds
    // both names.
    EXPECT_EQ(view.changes, (std::vector<std::vector<std::string>>{
                                {lumvex::S(PaintName({u"P1", u"02", u"1001"})),
                                 lumvex::S(PaintName({u"P2", u"05", u"1002"}))}}));
    EXPECT_EQ(controller.CurrentMaterial(), controller.Materials()[0]);
    EXPECT_THAT(hostsim::ReportLog(), IsEmpty());
}

// Fill, surface colour and shine are read back from the host. A spec whose fill is 0 still comes
// back with a fill, the one at hostsim::kPaintFillIndex.
TEST_F(PaletteControllerTest, ReadsEachMaterialBackWithItsFillAndColour) {
    const Int32 ownFill = hostsim::AddSolidFill(u"Own fill");
    // The fourth to sixth spec fields are the surface colour (read back as surfaceColor), the
    // shine and the fill index, as the assertions below show.
    MaterialSpec withFill{u"P1", u"02", u"1001", {0.25, 0.5, 0.75}, 30, ownFill};
    AddPaintMaterial(withFill);
    AddPaintMaterial({u"P1", u"02", u"1002", {1, 0, 0}, 40, 0}); // no fill of its own

    controller.Update();

    ASSERT_EQ(controller.Materials().size(), 2u);
    const MaterialPtr& a = controller.Materials()[0];
    ASSERT_TRUE(a->fill);
    EXPECT_EQ(a->fill->index, ownFill);
    EXPECT_EQ(lumvex::S(a->fill->name), "Own fill");
    EXPECT_DOUBLE_EQ(a->surfaceColor.blue, 0.75);
    EXPECT_EQ(a->shine, 30);
    const MaterialPtr& b = controller.Materials()[1];
    ASSERT_TRUE(b->fill);
    EXPECT_EQ(b->fill->index, hostsim::kPaintFillIndex);
    EXPECT_EQ(b->shine, 40);
}

// After ResetHost only the paint fill and a foreign material exist. The reload empties the list
// and clears the current material, but it still notifies the view, so the second change entry is
// an empty list.
TEST_F(PaletteControllerTest, AReloadWithoutPaintMaterialsLeavesNoneCurrent) {
    AddPaintMaterial();
    controller.Update();
    ASSERT_TRUE(controller.CurrentMaterial());

    ResetHost();
    hostsim::AddPaintFill();
    AddMaterial(u"Brick");
    controller.Update();

    EXPECT_THAT(controller.Materials(), IsEmpty());
    EXPECT_FALSE(controller.CurrentMaterial());
    ASSERT_EQ(view.changes.size(), 2u);
    EXPECT_THAT(view.changes[1], IsEmpty());
}

TEST_F(PaletteControllerTest, HostErrorsWhileReading) {
    AddPaintMaterial({u"P1", u"02", u"1001"});
    AddPaintMaterial({u"P1", u"02", u"1002"});
    AddPaintMaterial({u"P1", u"02", u"1003"});

    // A failing read ends the list there, and the session report says so. The first material
    // takes three reads: its slot, its fill and itself by name.
    const std::string unread = "Cannot read the surface materials of the project: ";
    // The failure is placed so the first material is read whole and reading stops after it. That
    // leaves one material and one report line that ends with the error code.
    hostsim::FailCall("ACAPI_Attribute_Get", APIERR_GENERAL, 1, 3);
    controller.Update();
    EXPECT_EQ(controller.Materials().size(), 1u);
    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), unread + "APIERR_GENERAL\n");

    // No count: nothing is read.
    hostsim::FailCall("ACAPI_Attribute_GetNum", APIERR_MEMFULL);
    controller.Update();
    EXPECT_THAT(controller.Materials(), IsEmpty());
    ASSERT_EQ(hostsim::ReportLog().size(), 2u);
    EXPECT_EQ(hostsim::ReportLog()[1].Utf8(), unread + "APIERR_MEMFULL\n");
}

// A material whose fill index names no fill in the project is not skipped. Update throws
// SyncException, carrying the generic synchronization message.
TEST_F(PaletteControllerTest, AFillThatCannotBeReadBackThrows) {
    AddPaintMaterial({u"P1", u"02", u"1001", {}, 0, 77}); // no fill 77 in the project
    try {
        controller.Update();
        // Reached only if Update returns normally.
        FAIL() << "no exception";
    } catch (const lumvex::ac::interop::SyncException& e) {
        EXPECT_STREQ(e.what(), "Model2Api or Api2Model synchronization failed!");
    }
}

// Every texture location allocated while reading is freed again. This holds for the foreign
// material as well as the paint one, so the live count ends where it started and no handles are
// left open.
TEST_F(PaletteControllerTest, DeletesTheTextureLocationOfEveryRead) {
    const std::string texture = AddOnFile("wood.jpg").string();
    const Int32 paint = AddPaintMaterial();
    hostsim::SetTextureFile(paint, texture);
    const Int32 foreign = AddMaterial(u"Oak");
    hostsim::SetTextureFile(foreign, texture);
    // Counted after setup, so the comparison covers only what Update allocates.
    const int before = hostsim::LiveHeapLocations();

    controller.Update();

    EXPECT_EQ(controller.Materials().size(), 1u);
    EXPECT_EQ(hostsim::LiveHeapLocations(), before);
    EXPECT_EQ(hostsim::LiveHandles(), 0);
}

// ChangeMaterial accepts any pointer, including nullptr, which leaves nothing current.
// ChangePaintMethod stores the method exactly as given.
TEST_F(PaletteControllerTest, ChangeMaterialAndMethod) {
    AddPaintMaterial({u"P1", u"02", u"1001"});
    AddPaintMaterial({u"P1", u"02", u"1002"});
    controller.Update();

    controller.ChangeMaterial(controller.Materials()[1]);
    EXPECT_EQ(controller.CurrentMaterial(), controller.Materials()[1]);
    controller.ChangeMaterial(nullptr);
    EXPECT_FALSE(controller.CurrentMaterial());
    controller.ChangePaintMethod(pelmo::dialogs::PaintMethod::WholeElement);
    EXPECT_EQ(controller.PaintMethod(), pelmo::dialogs::PaintMethod::WholeElement);
}

// FindMaterial matches the product and the texture after "T" in the name, plus the shine passed
// alongside. The colour id is ignored, the first match wins, and -1 means no match. For example,
// "Pelmo|P1|T02|9999" with shine 60 passes over both shine-20 T02 materials and returns t02Shiny.
TEST_F(PaletteControllerTest, FindMaterialMatchesProductTextureAndShine) {
    const Int32 t02 = AddPaintMaterial({u"P1", u"02", u"1001", {}, 20});
    AddPaintMaterial({u"P1", u"02", u"1002", {}, 20}); // the second of its kind
    const Int32 t02Shiny = AddPaintMaterial({u"P1", u"02", u"1003", {}, 60});
    const Int32 t021 = AddPaintMaterial({u"P1", u"021", u"1004", {}, 20});
    controller.Update();

    struct Case {
        const char* name;
        std::u16string material;
        short shine;
        Int32 expected;
    };
    const Case cases[] = {
        {"the first of two with product, texture and shine", u"Pelmo|P1|T02|9999|x", 20, t02},
        {"the shine picks", u"Pelmo|P1|T02|9999", 60, t02Shiny},
        {"a longer texture id is another texture", u"Pelmo|P1|T021|1", 20, t021},
        {"a shorter texture id matches nothing", u"Pelmo|P1|T0|1001", 20, -1},
        {"no paint material of that shine", u"Pelmo|P1|T02|1001", 21, -1},
        {"another product", u"Pelmo|P2|T02|1001", 20, -1},
        {"two separators only", u"Pelmo|P1|T02", 20, -1},
        {"no separator", u"Concrete", 20, -1},
    };
    // Each case's name is printed on failure, so a broken case can be identified inside the loop.
    for (const Case& c : cases)
        EXPECT_EQ(controller.FindMaterial(c.material, c.shine), c.expected) << c.name;
}

// ---- The colour manager opened from the palette ----

class OpenColorManagerTest : public PaletteControllerTest {
protected:
    // Prepares the texture library folder, the icon prototype and the catalogue for each test. It
    // adds one paint material and reloads, so the controller has something listed before the
    // dialog runs.
    void SetUp() override {
        PaletteControllerTest::SetUp();
        boost::filesystem::create_directory(AddOnFile("PelmoLibrary"));
        boost::filesystem::copy_file(boost::filesystem::path(PELMO_ADDON_DATA_DIR) / "Icons" /
                                         "color_icon_prototype.png",
                                     AddOnFile("Icons") / "color_icon_prototype.png");
        WriteCatalogue(apptest::CascadeCatalogue);
        // loadedLib is a static member, so it is reset here and in TearDown. That keeps one test's
        // library load from carrying into the next.
        pelmo::dialogs::ColorManagerDialog::loadedLib = false;
        AddPaintMaterial({u"P1", u"02", u"1001"});
        controller.Update();
        // Drops the entry from the reload above, so only changes made by OpenColorManager are
        // counted.
        view.changes.clear();
    }
    void TearDown() override {
        pelmo::dialogs::ColorManagerDialog::loadedLib = false;
        PaletteControllerTest::TearDown();
    }

    static constexpr short kColorManager = pelmo::dialogs::ColorManagerDialog::kResourceId;
};

// For each way of closing, the dialog is invoked exactly once and the list reloads exactly once.
// Afterwards no dialog with that id remains.
TEST_F(OpenColorManagerTest, RunsTheDialogThenReloadsWhetherAcceptedOrNot) {
    struct Case {
        const char* name;
        short closeItem; // 0: the script ends without closing (cancel)
        std::u16string colour;
    };
    // Each case adds a distinct colour id, so the last listed name identifies the material added
    // by that case's own script.
    for (const Case& c : {Case{"accepted", 25, u"7001"}, Case{"cancelled", 2, u"7002"},
                          Case{"script ends", 0, u"7003"}}) {
        SCOPED_TRACE(c.name);
        view.changes.clear();
        // The invoke counter accumulates across the loop, so each case compares against the value
        // taken before it.
        const int invokes = hostsim::CallCount("DG::ModalDialog::Invoke");
        // The script's first step adds a paint material while the dialog is open. The optional
        // second step clicks the close item.
        std::vector<std::function<void()>> script{[&c] {
            AddPaintMaterial({u"P9", u"02", c.colour});
        }};
        if (c.closeItem != 0)
            script.push_back([&c] { hostsim::Click(kColorManager, c.closeItem); });
        hostsim::QueueDialogScript(kColorManager, script);

        controller.OpenColorManager();

        EXPECT_EQ(hostsim::CallCount("DG::ModalDialog::Invoke"), invokes + 1);
        ASSERT_EQ(view.changes.size(), 1u);
        // The material added while the dialog ran is listed.
        EXPECT_EQ(view.changes[0].size(), controller.Materials().size());
        EXPECT_EQ(lumvex::S(controller.Materials().back()->name),
                  lumvex::S(PaintName({u"P9", u"02", c.colour})));
        EXPECT_FALSE(hostsim::DialogExists(kColorManager));
    }
    // Checked once after all three cases: no exception reached the host in any of them.
    EXPECT_THAT(hostsim::EscapedExceptions(), IsEmpty());
}

// With P2's localization removed, the catalogue import fails. OpenColorManager then shows no
// dialog and reloads nothing, and the import's own message is the first report line.
TEST_F(OpenColorManagerTest, NothingIsShownOrReloadedForACatalogueThatDidNotLoad) {
    std::string xml = apptest::CascadeCatalogue;
    const std::string productName = R"(<Localization id="P2" en="Wall Silk"/>)";
    xml.erase(xml.find(productName), productName.size());
    WriteCatalogue(xml);

    controller.OpenColorManager();

    EXPECT_EQ(hostsim::CallCount("DG::ModalDialog::Invoke"), 0);
    EXPECT_FALSE(hostsim::DialogExists(kColorManager));
    EXPECT_THAT(view.changes, IsEmpty());
    ASSERT_FALSE(hostsim::ReportLog().empty()); // the import's own report
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), "Cannot find the localized string for key: P2");
}

// Without the PelmoLibrary folder the texture library fails to load. The dialog is not invoked,
// the view is untouched and one report line says why.
TEST_F(OpenColorManagerTest, NothingIsShownOrReloadedWithoutTheTextureLibrary) {
    boost::filesystem::remove_all(AddOnFile("PelmoLibrary"));

    controller.OpenColorManager();

    EXPECT_EQ(hostsim::CallCount("DG::ModalDialog::Invoke"), 0);
    EXPECT_THAT(view.changes, IsEmpty());
    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), "Failed to load texture library!");
}

// A controller with an empty catalogue name returns before making any host call, so the call log
// does not grow and the view gets nothing.
TEST_F(OpenColorManagerTest, WithoutACatalogueNameNothingHappens) {
    pelmo::PaletteController unnamed("");
    unnamed.AttachView(&view);
    const std::size_t calls = hostsim::CallLog().size();

    unnamed.OpenColorManager();

    EXPECT_EQ(hostsim::CallLog().size(), calls);
    EXPECT_THAT(view.changes, IsEmpty());
}

// Unlike the failures above, a missing catalogue file is not reported. FileNotFoundException
// propagates out of OpenColorManager, and the view is left unchanged.
TEST_F(OpenColorManagerTest, AMissingCatalogueFileThrows) {
    boost::filesystem::remove(AddOnFile("pelmo_product_db.xml"));
    EXPECT_THROW(controller.OpenColorManager(), lumvex::FileNotFoundException);
    EXPECT_THAT(view.changes, IsEmpty());
}

} // namespace
} // namespace painttest

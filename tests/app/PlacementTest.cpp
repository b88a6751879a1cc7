// Placing the palette end to end through the host: master scripts the host runs from a
// temporary library, surface materials, deletions, the two undo steps, the library list and
// the temporary folder left as they were, and each failure.
#include "app/ColorManagerFixture.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/MasterScripts.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Selectors.hpp"
#include "lumvex/TextConversion.hpp"

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>

namespace apptest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The names of the host's undo steps, oldest first.
std::vector<std::string> Undos() {
    std::vector<std::string> names;
    for (const auto& entry : hostsim::UndoLog())
        names.push_back(entry.NameUtf8());
    return names;
}

// The whole report log joined into one string, so an empty string means nothing was reported.
std::string Report() {
    std::string text;
    for (const auto& entry : hostsim::ReportLog())
        text += entry.Utf8();
    return text;
}

// Only the location is set; the tests compare library lists by path alone.
API_LibraryInfo Library(const std::string& path) {
    API_LibraryInfo info;
    info.location = IO::Location(path.c_str());
    return info;
}

// A textured chart (1001 Matt in P1) and an untextured one (1002 Silk matt and 1001 Matt in P2).
const char* const PlacementCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
<Localization>
  <Localization id="1001" en="White"/>
  <Localization id="1002" en="Linen"/>
  <Localization id="P1" en="Wall Matt"/>
  <Localization id="P2" en="Wall Silk"/>
</Localization>
<Textures>
  <Texture id="no" en="Untextured"/>
  <Texture id="02" en="Fine" gsm="Fine02.gsm"/>
</Textures>
<ColorCharts>
  <ColorChart id="T" en="Textured" type="interior" texture="02"/>
  <ColorChart id="U" en="Smooth" type="interior" texture="no"/>
</ColorCharts>
<Colors>
  <Color id="1001" ncs="S 0500-N" r="246" g="246" b="242" luminance="88.2"/>
  <Color id="1002" ncs="S 0502-Y" r="240" g="236" b="224" luminance="84.5"/>
</Colors>
<Glosses>
  <Gloss id="G5" en="Matt"/>
  <Gloss id="G10-20" en="Silk matt"/>
</Glosses>
<Products>
  <Product id="P1" icon="p1.png"/>
  <Product id="P2" icon="p2.png"/>
</Products>
<Variations>
  <ProductVariation pos="1.1" colorchart="T" baser="A" glansgrader="G5" std.nr="1001" produkter="P1"/>
  <ProductVariation pos="1.1" colorchart="U" baser="A" glansgrader="G10-20" std.nr="1002" produkter="P2"/>
  <ProductVariation pos="2.1" colorchart="U" baser="A" glansgrader="G5" std.nr="1001" produkter="P2"/>
</Variations>
</Root>)";

// SetUp writes the placement catalogue and copies two master scripts from the add-on data folder
// into the scratch add-on folder. It then gives the host two user libraries and opens the colour
// manager.
class Placement : public ColorManagerTest {
protected:
    void SetUp() override {
        ColorManagerTest::SetUp();
        WriteCatalogue(PlacementCatalogue);
        for (const char* base : {"Fine02", "Coarse05"}) {
            const std::string name = std::string("CineRenderMaterials/") + base + ".masterscript";
            addOnFolder.WriteFile(name,
                                  ReadBytes(boost::filesystem::path(PELMO_ADDON_DATA_DIR) / name));
        }
        // These paths are only compared as strings against the host's library list; nothing reads
        // them from disk.
        userLibraries = {"/Users/lib/Basic", "/Users/lib/Extra"};
        ListUserLibrariesAndOpen();
    }

    // This sets the host's library list and then opens, so call it again after ResetHost to put
    // both back.
    void ListUserLibrariesAndOpen() {
        GS::Array<API_LibraryInfo> list;
        for (const auto& path : userLibraries)
            list.Push(Library(path));
        hostsim::SetLibraryList(list);
        controller = Open();
    }

    // The palette: 1001 G5 P1 with texture 02, then untextured 1002 G10-20 P2 and 1001 G5 P2.
    void FillPalette() {
        controller->ChangeColorChartFilter(pelmo::Paint_Type::Interior, true);
        controller->AddCurrentVariationToPalette(); // texture 02
        // Index 1 is chart U, the untextured one, provided that FilterColorCharts keeps catalogue
        // order (T, then U).
        controller->ChangeColorChart(
            controller->Catalogue().FilterColorCharts(pelmo::Paint_Type::Interior)[1], true, true);
        controller->AddCurrentVariationToPalette();
        controller->ChangeColor(Color(u"1001"), true);
        controller->AddCurrentVariationToPalette();
        ASSERT_EQ(controller->Palette().size(), 3u);
    }

    // A search of the current chart's grid. Cells may be null, hence the check, and the result is
    // nullptr when the chart has no colour with that id.
    std::shared_ptr<pelmo::Color> Color(const std::u16string& id) {
        for (const auto& row : controller->CurrentChart()->grid)
            for (const auto& color : row)
                if (color && color->id == id)
                    return color;
        return nullptr;
    }

    // The composed name with "|" is the name the placed surface material carries in the project.
    std::u16string NameOf(std::size_t i) const {
        return controller->Palette()[i]->ComposeMaterialName(u"|");
    }

    std::vector<std::string> LibraryPaths() const {
        std::vector<std::string> paths;
        for (const auto& info : hostsim::LibraryList()) {
            GS::UniString path;
            info.location.ToPath(&path);
            paths.push_back(path.ToCStr().Get());
        }
        return paths;
    }

    boost::filesystem::path TempLibrary() const {
        return home.Path() / "Library/Application Support/PelmoTempLibrary";
    }

    ScratchHome home;
    std::vector<std::string> userLibraries;
    // Replaced by Open in several tests, so helpers always act on the latest controller.
    std::unique_ptr<pelmo::ColorManagerController> controller;
};

TEST_F(Placement, PlacesTexturedAndUntexturedVariations) {
    FillPalette();
    // A user file and an older placement folder already in the temporary library must come through
    // the placement untouched.
    boost::filesystem::create_directories(TempLibrary() / "placement-old");
    const auto userFile = TempLibrary() / "notes.txt";
    std::ofstream(userFile.string()) << "mine";
    std::ofstream((TempLibrary() / "placement-old" / "material0.gdl").string()) << "stale";

    controller->PlaceACAttributes();

    EXPECT_THAT(Undos(), ElementsAre("Load Pelmo Master Scripts", "Place Pelmo Materials"));
    EXPECT_EQ(Report(), "");
    // The host ran the one master script, from the placement's own folder, byte for byte.
    ASSERT_EQ(hostsim::MasterScriptRuns().size(), 1u);
    const auto& run = hostsim::MasterScriptRuns()[0];
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(boost::filesystem::path(run.path).filename(), "material0.gdl");
    // Two levels up means the script sits in a subfolder of the temporary library, the placement's
    // own folder.
    EXPECT_EQ(boost::filesystem::path(run.path).parent_path().parent_path(), TempLibrary());
    const std::string header = "! Document name: master_gdl_material0\n\n";
    EXPECT_EQ(run.bytes.substr(0, header.size()), header);
    EXPECT_THAT(run.bytes, HasSubstr("material_name = \"" + lumvex::S(NameOf(0)) + "\"\n"));
    EXPECT_THAT(run.bytes, HasSubstr(ReadBytes(addOnFolder.Path() /
                                               "CineRenderMaterials/Fine02.masterscript") +
                                     "\n"));
    EXPECT_EQ(run.material, NameOf(0));

    // The script's material and the two written ones.
    const auto scripted = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(0));
    ASSERT_TRUE(scripted);
    const auto& color = *controller->Palette()[0]->color;
    // The scripted material's red is snapped to a 1/255 step with halves rounded down. For
    // example, r = 0.5 gives ceil(127.5 - 0.5) = 127, that is 127/255.
    EXPECT_NEAR(scripted->record.material.surfaceRGB.red, std::ceil(color.r * 255 - 0.5) / 255,
                1e-9);
    // The two untextured entries are written directly: fixed ambient 86 and diffuse 81, specular
    // and shine taken from the gloss value, colours copied exactly, and the fill set to the
    // controller's solid fill.
    for (std::size_t i : {1u, 2u}) {
        const auto stored = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(i));
        ASSERT_TRUE(stored) << i;
        const API_MaterialType& m = stored->record.material;
        const auto& v = *controller->Palette()[i];
        EXPECT_EQ(m.materialType, 0);
        EXPECT_EQ(m.ambientPc, 86);
        EXPECT_EQ(m.diffusePc, 81);
        EXPECT_EQ(m.specularPc, Int16(v.gloss->value));
        EXPECT_EQ(m.shine, Int16(v.gloss->value * 100));
        EXPECT_EQ(m.transparencyPc, 0);
        EXPECT_EQ(m.surfaceRGB.red, v.color->r);
        EXPECT_EQ(m.surfaceRGB.green, v.color->g);
        EXPECT_EQ(m.surfaceRGB.blue, v.color->b);
        EXPECT_EQ(m.specularRGB.red, 1.0);
        EXPECT_EQ(m.emissionRGB.blue, 0.0);
        EXPECT_EQ(m.fillIndex, controller->SolidFill()->index);
        EXPECT_EQ(m.fillColorPen, -1);
    }
    // Three materials: one defined by the script and two written.
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 3);

    // Listed once, then the user's libraries as before, in order.
    const auto& changes = hostsim::LibraryListChanges();
    // The list changes twice: first the user's two libraries plus the temporary one appended after
    // them, then the user's list restored as it was.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].size(), 3u);
    EXPECT_EQ(std::vector<std::string>(changes[0].begin(), changes[0].begin() + 2), userLibraries);
    EXPECT_EQ(changes[1], userLibraries);
    EXPECT_EQ(LibraryPaths(), userLibraries);
    // Only the placement's own folder is gone.
    EXPECT_THAT(FilesIn(TempLibrary()), ElementsAre("notes.txt", "placement-old"));
    EXPECT_EQ(ReadBytes(userFile), "mine");
    EXPECT_EQ(ReadBytes(TempLibrary() / "placement-old" / "material0.gdl"), "stale");
}

TEST_F(Placement, SecondPlacementModifiesAndDeletionsEmptyTheQueue) {
    FillPalette();
    controller->PlaceACAttributes();
    const int materials = hostsim::AttributeCount(API_AttrType_SurfaceMaterial);
    const std::u16string removed = NameOf(2);
    const Int32 index =
        hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1))->record.header.index;

    controller->DeleteFromPalette(controller->Palette()[2]);
    controller->PlaceACAttributes();

    EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, removed));
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), materials - 1);
    // The same index shows that the existing material was modified in place, not deleted and made
    // again.
    EXPECT_EQ(
        hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1))->record.header.index,
        index);
    EXPECT_THAT(controller->MaterialsToDelete(), IsEmpty());
    // The second placement's write step changed one material (modify) and deleted one.
    const auto& write = hostsim::UndoLog().back();
    std::vector<std::string> calls;
    for (const auto& change : write.changes)
        calls.push_back(change.call);
    EXPECT_THAT(calls, ElementsAre("ACAPI_Attribute_ModifyExt", "ACAPI_Attribute_DeleteMore"));
    EXPECT_THAT(Undos(), ElementsAre("Load Pelmo Master Scripts", "Place Pelmo Materials",
                                     "Load Pelmo Master Scripts", "Place Pelmo Materials"));
    EXPECT_EQ(Report(), "");
}

// With no textured entry, no library list change, no counted script and no temporary folder are
// expected.
TEST_F(Placement, UntexturedPaletteLeavesTheLibraryListAlone) {
    FillPalette();
    controller->DeleteFromPalette(controller->Palette()[0]);
    controller->PlaceACAttributes();
    EXPECT_THAT(hostsim::LibraryListChanges(), IsEmpty());
    EXPECT_EQ(controller->GdlCounter(), 0u);
    EXPECT_FALSE(boost::filesystem::exists(TempLibrary())); // no folder was needed
}

TEST_F(Placement, ATemporaryLibraryThatCannotBeMadeFailsOnlyATexturedPalette) {
    boost::filesystem::create_directories(TempLibrary().parent_path());
    // A file where the temporary library should be makes folder creation fail; the throw comes
    // before any material is written.
    std::ofstream(TempLibrary().string()) << "not a folder";
    FillPalette();
    EXPECT_THAT([&] { controller->PlaceACAttributes(); },
                ::testing::ThrowsMessage<std::exception>(
                    HasSubstr("Cannot create a temporary library folder")));
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);
    EXPECT_THAT(hostsim::LibraryListChanges(), IsEmpty());

    // Untextured variations need no folder.
    controller->DeleteFromPalette(controller->Palette()[0]);
    controller->PlaceACAttributes();
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(0)));
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1)));
    EXPECT_EQ(Report(), "");
    // The untextured placement left the blocking file as it was.
    EXPECT_EQ(ReadBytes(TempLibrary()), "not a folder");
}

TEST_F(Placement, AVariationAddedBackIsNotDeleted) {
    FillPalette();
    controller->PlaceACAttributes();
    const auto variation = controller->Palette()[1];
    const std::u16string name = NameOf(1);
    controller->DeleteFromPalette(variation);
    // Choosing 1001 and then 1002 leaves 1002 G10-20 P2 current, the entry just deleted, so adding
    // it takes its name back out of the queue.
    controller->ChangeColor(Color(u"1001"), true);
    controller->ChangeColor(Color(u"1002"), true);
    controller->AddCurrentVariationToPalette();
    controller->PlaceACAttributes();
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, name));
}

// A reopened colour manager: a placed variation deleted, another added, then placed.
TEST_F(Placement, ADeletedVariationStaysDeletedWhenAnotherIsAdded) {
    controller->ChangeColorChartFilter(pelmo::Paint_Type::Interior, true);
    controller->AddCurrentVariationToPalette(); // texture 02
    controller->ChangeColorChart(
        controller->Catalogue().FilterColorCharts(pelmo::Paint_Type::Interior)[1], true, true);
    controller->AddCurrentVariationToPalette(); // 1002 G10-20 P2
    const std::u16string textured = NameOf(0);
    const std::u16string removed = NameOf(1);
    controller->PlaceACAttributes();
    ASSERT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, removed));

    // Reopening rebuilds the palette from the two placed materials, so both deletions below queue
    // names of materials that exist.
    controller = Open();
    ASSERT_EQ(controller->Palette().size(), 2u);
    controller->DeleteFromPalette(controller->Palette()[1]);
    controller->DeleteFromPalette(controller->Palette()[0]);
    ASSERT_EQ(controller->MaterialsToDelete().size(), 2u);
    controller->ChangeColorChartFilter(pelmo::Paint_Type::Interior, true);
    controller->ChangeColorChart(
        controller->Catalogue().FilterColorCharts(pelmo::Paint_Type::Interior)[1], true, true);
    controller->ChangeColor(Color(u"1001"), true);
    controller->AddCurrentVariationToPalette(); // 1001 G5 P2, never placed
    // The new entry's name matches neither queued name, so the queue keeps its deletion order: the
    // untextured name first, then the textured one.
    EXPECT_EQ(lumvex::S(controller->MaterialsToDelete()[0]), lumvex::S(removed));
    EXPECT_EQ(lumvex::S(controller->MaterialsToDelete()[1]), lumvex::S(textured));
    controller->PlaceACAttributes();

    EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, removed));
    EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, textured));
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(0)));
    // Only the newly added variation is left.
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 1);
    EXPECT_EQ(Report(), "");
}

// The folder cannot be listed: reported once, the list left alone.
TEST_F(Placement, ATemporaryLibraryThatCannotBeListedIsReportedOnce) {
    const std::string glib = hostsim::SelectorCallName("ACAPI_Environment", EnvSel_GLIB);
    struct ListCase {
        const char* label;
        std::function<void()> inject;
        const char* report;
    };
    const std::vector<ListCase> cases = {
        {"folder gone before it is listed",
         [&] {
             // Replaces the library-list read: it empties the temporary library and then returns
             // the list unchanged, so the placement's folder is gone by the time it is listed.
             hostsim::SetCallHandler(glib, [this](const std::vector<hostsim::CallArg>& args) {
                 for (const auto& entry : boost::filesystem::directory_iterator(TempLibrary()))
                     boost::filesystem::remove_all(entry.path());
                 *reinterpret_cast<GS::Array<API_LibraryInfo>*>(args.at(0)) =
                     hostsim::LibraryList();
                 return NoError;
             });
         },
         "Cannot add the temporary library to the library list: APIERR_GENERAL\n"},
        {"no memory for the list", [] { hostsim::FailArrayAppends(); },
         "Cannot add the temporary library to the library list: APIERR_MEMFULL\n"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case runs on a reset host with its paint fill, the user libraries and a full
        // palette before the fault is injected.
        ResetHost();
        hostsim::AddPaintFill();
        ListUserLibrariesAndOpen();
        FillPalette();
        c.inject();
        controller->PlaceACAttributes();
        // Faults are cleared before the checks, so reading the host afterwards is not affected by
        // them.
        hostsim::ClearFaults();
        EXPECT_EQ(Report(), c.report);
        EXPECT_THAT(hostsim::LibraryListChanges(), IsEmpty());
        EXPECT_EQ(LibraryPaths(), userLibraries);
        EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(0)));
        // Only the two untextured materials exist; the textured one, which needed the listed
        // folder, was not placed.
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 2);
        EXPECT_THAT(FilesIn(TempLibrary()), IsEmpty());
    }
}

TEST_F(Placement, AMasterScriptTheHostCannotRunIsReported) {
    // A script the host cannot run: the run is recorded with an error, and the reported line is
    // marked with an alert.
    addOnFolder.WriteFile("CineRenderMaterials/Fine02.masterscript", "DEFINE NOTHING AT ALL\n");
    FillPalette();
    controller->PlaceACAttributes();

    ASSERT_EQ(hostsim::MasterScriptRuns().size(), 1u);
    EXPECT_NE(hostsim::MasterScriptRuns()[0].error, "");
    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(),
              "These materials were not defined by their master scripts: [" + lumvex::S(NameOf(0)) +
                  "]\n");
    EXPECT_TRUE(hostsim::ReportLog()[0].withAlert);
    // What was placed stays placed.
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1)));
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(2)));
    EXPECT_EQ(LibraryPaths(), userLibraries);
}

// A textured variation whose script was not written: the folder is not listed.
TEST_F(Placement, NoScriptWrittenLeavesTheLibraryListAlone) {
    boost::filesystem::remove(AddOnFile("CineRenderMaterials/Fine02.masterscript"));
    FillPalette();
    controller->PlaceACAttributes();

    // The textured entry is still counted, yet with no script written, nothing is listed, run or
    // left in the folder, and both undo steps still happen.
    EXPECT_EQ(controller->GdlCounter(), 1u);
    EXPECT_THAT(hostsim::LibraryListChanges(), IsEmpty());
    EXPECT_THAT(hostsim::MasterScriptRuns(), IsEmpty());
    EXPECT_THAT(FilesIn(TempLibrary()), IsEmpty());
    EXPECT_THAT(Report(), HasSubstr("Error while opening master script file"));
    EXPECT_THAT(Report(), ::testing::Not(HasSubstr("not defined by their master scripts")));
    EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1)));
    EXPECT_THAT(Undos(), ElementsAre("Load Pelmo Master Scripts", "Place Pelmo Materials"));
}

struct HomeCase {
    const char* label;
    // boost::none unsets HOME, an empty string sets it to empty.
    boost::optional<std::string> home;
    const char* message;
};

TEST_F(Placement, UnusableHomeFailsBeforeAnythingIsCreated) {
    FillPalette();
    for (const HomeCase& c : std::vector<HomeCase>{
             {"unset", boost::none, "HOME is not set"},
             {"empty", std::string(), "HOME is empty"},
             {"relative", std::string("rel/home"), "HOME is not an absolute path"}}) {
        SCOPED_TRACE(c.label);
        // HOME is changed only within this scope, so the next case and the rest of the fixture see
        // the original value.
        ScopedEnv env("HOME", c.home);
        EXPECT_THAT([&] { controller->PlaceACAttributes(); },
                    ::testing::ThrowsMessage<std::exception>(HasSubstr(c.message)));
        EXPECT_THAT(Undos(), IsEmpty());
        EXPECT_FALSE(boost::filesystem::exists(TempLibrary()));
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);
    }
}

// The temporary library's parent cannot be made: the message gives the cause of that failure.
TEST_F(Placement, ATemporaryLibraryParentThatCannotBeMadeReportsItsOwnCause) {
    boost::filesystem::create_directories(home.Path());
    // Library becomes a symlink to a path that does not exist, so making the parent folder fails
    // with EEXIST, and the message must carry that cause.
    boost::filesystem::create_symlink(home.Path() / "nowhere" / "Library", home.Path() / "Library");
    FillPalette();
    EXPECT_THAT([&] { controller->PlaceACAttributes(); },
                ::testing::ThrowsMessage<std::exception>(
                    ::testing::StrEq("Cannot create a temporary library folder in " +
                                     TempLibrary().string() + ": " + std::strerror(EEXIST))));
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);
    EXPECT_THAT(hostsim::LibraryListChanges(), IsEmpty());
}

struct FaultCase {
    const char* label;
    std::function<void()> inject;
    const char* report;
    // The count expected after the failed placement. For example, 2 when only the untextured
    // materials were written, and 3 when everything was placed but the list was not restored.
    int materials; // surface materials left in the project
};

TEST_F(Placement, FailuresAreReportedAndLeaveNoFolder) {
    const std::string glib = hostsim::SelectorCallName("ACAPI_Environment", EnvSel_GLIB);
    const std::string slib = hostsim::SelectorCallName("ACAPI_Environment", EnvSel_SLIB);
    const std::vector<FaultCase> cases = {
        {"library list unreadable", [&] { hostsim::FailCall(glib, APIERR_GENERAL); },
         "Cannot read the library list: APIERR_GENERAL\n", 2},
        {"library list not set", [&] { hostsim::FailCall(slib, APIERR_GENERAL); },
         "Cannot add the temporary library to the library list: APIERR_GENERAL\n", 2},
        {"library list not restored", [&] { hostsim::FailCall(slib, APIERR_GENERAL, 1, 1); },
         "Cannot remove the temporary library from the library list: APIERR_GENERAL\n", 3},
        {"no memory for the list", [] { hostsim::FailArrayAppends(); },
         "Cannot add the temporary library to the library list: APIERR_MEMFULL\n", 2},
        {"script command refused",
         [] { hostsim::FailCall("ACAPI_CallUndoableCommand", APIERR_REFUSEDCMD); },
         "The master scripts of the palette were not placed: APIERR_REFUSEDCMD\n", 0},
        {"material command refused",
         [] { hostsim::FailCall("ACAPI_CallUndoableCommand", APIERR_REFUSEDCMD, 1, 1); },
         "The surface materials of the palette were not placed: APIERR_REFUSEDCMD\n", 1},
        {"material write refused",
         [] { hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_GENERAL); },
         "The material was not written: Pelmo|P2|Tno|1002", 2},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.label);
        ResetHost();
        hostsim::AddPaintFill();
        controller = Open();
        FillPalette();
        // The fault goes in after the palette is filled, so only the placement meets it; the
        // folder must be empty whichever step failed.
        c.inject();
        controller->PlaceACAttributes();
        hostsim::ClearFaults();
        EXPECT_THAT(Report(), HasSubstr(c.report));
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), c.materials);
        EXPECT_THAT(FilesIn(TempLibrary()), IsEmpty());
    }
}

TEST_F(Placement, FailedDeletionThrowsAndKeepsTheQueue) {
    FillPalette();
    controller->PlaceACAttributes();
    controller->DeleteFromPalette(controller->Palette()[2]);
    hostsim::FailCall("ACAPI_Attribute_DeleteMore", APIERR_REFUSEDCMD);
    EXPECT_THAT([&] { controller->PlaceACAttributes(); },
                ::testing::ThrowsMessage<std::exception>(
                    ::testing::StrEq("An error has occured while attempting to delete materials: "
                                     "APIERR_REFUSEDCMD")));
    // The queued name stays, so a later placement can try the deletion again, and no pointer from
    // the deletion attempt is left allocated.
    EXPECT_EQ(controller->MaterialsToDelete().size(), 1u);
    EXPECT_EQ(hostsim::LivePointers(), 0);
    EXPECT_THAT(FilesIn(TempLibrary()), IsEmpty());
}

// The surface materials in index order: "name/red".
std::string MaterialsText() {
    std::string text;
    // Every slot up to the last is visited, and deleted slots are skipped, so the text follows
    // index order.
    for (Int32 i = 1; i <= hostsim::AttributeSlots(API_AttrType_SurfaceMaterial); ++i)
        if (const auto m = hostsim::Attribute(API_AttrType_SurfaceMaterial, i))
            text +=
                lumvex::S(m->name) + "/" + std::to_string(m->record.material.surfaceRGB.red) + " ";
    return text;
}

struct StepFailure {
    const char* label;
    bool placedBefore; // a first placement made the materials, then one was edited and removed
    std::function<void()> inject;
    const char* message;
};

// The write step fails part-way: the host takes back everything it wrote; what the
// master-script step defined, an undo step of its own, stays.
TEST_F(Placement, AFailedWriteStepLeavesNothingOfItsOwn) {
    const std::vector<StepFailure> cases = {
        {"second write throws", false,
         [] { hostsim::ThrowFromCall("ACAPI_Attribute_CreateExt", 1, 1); },
         "Injected exception in ACAPI_Attribute_CreateExt"},
        {"deletion refused after the writes", true,
         [] { hostsim::FailCall("ACAPI_Attribute_DeleteMore", APIERR_REFUSEDCMD); },
         "An error has occured while attempting to delete materials: APIERR_REFUSEDCMD"},
        {"no memory for the deletion list", true,
         [] { hostsim::FailCall("BMAllocatePtr", APIERR_MEMFULL); },
         "An error has occured while attempting to delete materials: APIERR_MEMFULL"},
    };
    for (const StepFailure& c : cases) {
        SCOPED_TRACE(c.label);
        ResetHost();
        hostsim::AddPaintFill();
        ListUserLibrariesAndOpen();
        FillPalette();
        if (c.placedBefore) {
            // The first placement makes all three materials. The user then edits one, and deleting
            // entry 2 means the second placement will both modify and delete.
            controller->PlaceACAttributes();
            // The user's own edit of a placed material, which the failed step overwrote.
            auto edited = *hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1));
            edited.record.material.surfaceRGB.red = 0.125;
            hostsim::DefineAttribute(edited.record, edited.name);
            controller->DeleteFromPalette(controller->Palette()[2]);
        }
        const std::string before = MaterialsText();
        const std::string scripted = lumvex::S(NameOf(0));
        c.inject();
        EXPECT_THAT([&] { controller->PlaceACAttributes(); },
                    ::testing::ThrowsMessage<std::exception>(::testing::StrEq(c.message)));
        hostsim::ClearFaults();

        ASSERT_EQ(hostsim::UndoLog().back().NameUtf8(), "Place Pelmo Materials");
        EXPECT_TRUE(hostsim::UndoLog().back().rolledBack);
        const std::string after = MaterialsText();
        // After a prior placement, the rollback brings back the user's edit and the material
        // queued for deletion. Without one, only the scripted material, made in its own step,
        // comes first in index order.
        if (c.placedBefore)
            EXPECT_EQ(after, before);
        else
            EXPECT_EQ(after.substr(0, scripted.size() + 1), scripted + "/");
        // 3 when all earlier materials survive the rollback, 1 when only the scripted one does.
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), c.placedBefore ? 3 : 1);
        EXPECT_THAT(FilesIn(TempLibrary()), IsEmpty());
        EXPECT_EQ(LibraryPaths(), userLibraries);
    }
}

TEST_F(Placement, GlossBeyondTheHostRangeIsClampedAndReported) {
    std::string catalogue = PlacementCatalogue;
    // Every G10-20 in the catalogue, in the gloss list and in the variation, becomes G250, so the
    // palette's second entry gets that gloss.
    for (std::size_t at; (at = catalogue.find("G10-20")) != std::string::npos;)
        catalogue.replace(at, 6, "G250");
    WriteCatalogue(catalogue);
    controller = Open();
    FillPalette();
    controller->PlaceACAttributes();
    const auto stored = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, NameOf(1));
    ASSERT_TRUE(stored);
    // Specular is clamped to 100, and shine follows it as 100 × 100 = 10000, with one report line
    // naming the material.
    EXPECT_EQ(stored->record.material.specularPc, 100);
    EXPECT_EQ(stored->record.material.shine, 10000);
    EXPECT_EQ(Report(), "The gloss 250 of " + lumvex::S(NameOf(1)) +
                            " is out of the host's range and was clamped\n");
}

TEST_F(Placement, MaterialsBeyondSixteenBitIndicesAreDeleted) {
    FillPalette();
    const std::u16string name = NameOf(2);
    // 32767 deleted slots push the next material to index 32768, one past the largest 16-bit
    // signed value.
    for (int i = 0; i < 32767; ++i)
        hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
    API_Attribute record{};
    record.header.typeID = API_AttrType_SurfaceMaterial;
    ASSERT_EQ(hostsim::AddAttribute(record, name), 32768);
    EXPECT_EQ(pelmo::ColorManagerController::GetMaterialIndex(name), 32768);
    EXPECT_EQ(pelmo::ColorManagerController::GetMaterialIndex(u"Pelmo|none"), -1);

    // Deleting both untextured entries queues the high-index name; the placement must still delete
    // it without a report.
    controller->DeleteFromPalette(controller->Palette()[2]);
    controller->DeleteFromPalette(controller->Palette()[1]);
    controller->PlaceACAttributes();

    EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, name));
    EXPECT_EQ(Report(), "");
}

} // namespace
} // namespace apptest

// The texture library helper, the paint type and method names, and the rows the application's
// lists show.
#include "Utils.hpp"

#include "ApplicationState.hpp"
#include "ListBindings.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Selectors.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/GSException.hpp"
#include "support/TempFolder.hpp"

#include <boost/filesystem.hpp>
#include <functional>
#include <gtest/gtest.h>

namespace {

using lumvex::ApplicationContentCache;
using lumvex::ac::dgx::CompositeEntityBinding;
using lumvex::ac::dgx::EntityBinding;
using pelmo::dialogs::PaintMethod;

// Reads the host simulator's current library list back as plain path strings, in list order, so a
// test can compare the whole list with one EXPECT_EQ.
std::vector<std::string> ListedPaths() {
    std::vector<std::string> paths;
    for (const API_LibraryInfo& library : hostsim::LibraryList()) {
        GS::UniString path;
        // ToPath fills the UniString, and S turns its UTF-16 units into a std::string for
        // comparison.
        library.location.ToPath(&path);
        paths.push_back(lumvex::S(path.Units()));
    }
    return paths;
}

// Each test gets a fresh temporary add-on folder and a library list that holds only the user
// library.
class TextureLibrary : public testing::Test {
protected:
    void SetUp() override {
        // The add-on's own location is a file inside the temp folder, so the helper looks for the
        // texture folder beside it, which is the path Folder() returns.
        hostsim::SetAddOnLocation((addOn.Path() / "Pelmo_AC").string());
        GS::Array<API_LibraryInfo> libraries;
        API_LibraryInfo user;
        user.location = IO::Location(userLibrary.c_str());
        libraries.Push(user);
        // Replaces whatever list an earlier test left in the simulator, so every test starts from
        // the one user library.
        hostsim::SetLibraryList(libraries);
    }

    // create_directory makes only the last level; the temp folder above it already exists.
    void MakeFolder() { boost::filesystem::create_directory(Folder()); }
    std::string Folder() const { return (addOn.Path() / "PelmoLibrary").string(); }

    TempFolder addOn;
    const std::string userLibrary = "/projects/office/Library";
};

TEST_F(TextureLibrary, ListsTheFolderBesideTheAddOnOnceOrAnswersTheFailure) {
    // Each row builds the folder and the list, injects one fault, and then checks the returned
    // code, the list afterwards and how many SLIB calls were made.
    struct Case {
        const char* name;
        bool folderExists;
        bool alreadyListed;
        std::function<void()> fault;
        GSErrCode expected;
        bool listed; // the folder is in the list afterwards
    };
    // Both names serve for injecting faults and for counting calls. The rows show the list is read
    // through GLIB before any SLIB: when GLIB fails, no SLIB call is expected.
    const std::string slib = hostsim::SelectorCallName("ACAPI_Environment", APISelector("SLIB"));
    const std::string glib = hostsim::SelectorCallName("ACAPI_Environment", APISelector("GLIB"));
    const Case cases[] = {
        {"absent", true, false, [] {}, NoError, true},
        {"listed", true, true, [] {}, NoError, true},
        {"folder missing", false, false, [] {}, APIERR_GENERAL, false},
        {"GLIB fails", true, false, [&] { hostsim::FailCall(glib, APIERR_NOACCESSRIGHT); },
         APIERR_NOACCESSRIGHT, false},
        {"SLIB fails", true, false, [&] { hostsim::FailCall(slib, APIERR_NOACCESSRIGHT); },
         APIERR_NOACCESSRIGHT, false},
        {"SLIB throws", true, false, [&] { hostsim::ThrowFromCall(slib); }, APIERR_GENERAL, false},
        {"out of memory", true, false, [] { hostsim::FailArrayAppends(); }, APIERR_MEMFULL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults injected by the previous row are dropped, so each row sees only its own.
        hostsim::ClearFaults();
        // remove_all tolerates a missing folder, so every row starts with no folder and creates it
        // only when folderExists is set.
        boost::filesystem::remove_all(Folder());
        if (c.folderExists)
            MakeFolder();
        GS::Array<API_LibraryInfo> libraries;
        API_LibraryInfo user;
        user.location = IO::Location(userLibrary.c_str());
        libraries.Push(user);
        if (c.alreadyListed) {
            API_LibraryInfo texture;
            texture.location = IO::Location(Folder().c_str());
            libraries.Push(texture);
        }
        hostsim::SetLibraryList(libraries);
        // SLIB calls are measured as a difference from here, because the simulator's count keeps
        // running across rows.
        const int setsBefore = hostsim::CallCount(slib);
        // The fault is injected only after the setup, so MakeFolder and SetLibraryList run without
        // it.
        c.fault();

        // A failing call must leave the list untouched. That is why the list is checked separately
        // from the code.
        EXPECT_EQ(c.expected, pelmo::utils::TryLoadLibraryIfNotPresent("PelmoLibrary"));

        std::vector<std::string> expected{userLibrary};
        if (c.listed)
            expected.push_back(Folder());
        EXPECT_EQ(expected, ListedPaths());
        // A set is expected only when there is something to add and the helper gets that far. It
        // is not expected when the folder is already listed or missing, when GLIB fails, or when a
        // failing array append comes before SLIB. The SLIB rows still count one call, because the
        // call is made before it fails or throws.
        const bool mustSet = !c.alreadyListed && c.folderExists && c.expected != APIERR_MEMFULL &&
                             std::string(c.name) != "GLIB fails";
        EXPECT_EQ(mustSet ? 1 : 0, hostsim::CallCount(slib) - setsBefore);
    }
}

// An unreadable add-on location is not answered with a code. It throws GSException carrying the
// host's code, and the list stays as the fixture left it.
TEST_F(TextureLibrary, AnUnreadableAddOnLocationThrowsWithTheHostCode) {
    MakeFolder();
    hostsim::FailCall("ACAPI_GetOwnLocation", APIERR_GENERAL);
    try {
        pelmo::utils::TryLoadLibraryIfNotPresent("PelmoLibrary");
        // Reached only when the call returned instead of throwing.
        FAIL() << "no exception";
    } catch (const lumvex::ac::interop::GSException& e) {
        EXPECT_EQ(APIERR_GENERAL, e.code);
        EXPECT_STREQ("Error in GS call!", e.what());
    }
    // Checked after the try block so it holds however the call ended.
    EXPECT_EQ(std::vector<std::string>{userLibrary}, ListedPaths());
}

TEST(DisplayNames, PaintTypesAndMethodsHaveTheirResourceTextsReadOnce) {
    EXPECT_EQ(u"Interior", pelmo::utils::GetPaintTypeAsUString(pelmo::Paint_Type::Interior));
    EXPECT_EQ(u"Exterior", pelmo::utils::GetPaintTypeAsUString(pelmo::Paint_Type::Exterior));
    EXPECT_EQ(u"Clicked surface",
              pelmo::utils::GetPaintMethodAsUString(PaintMethod::ClickedSurface));
    EXPECT_EQ(u"Whole element", pelmo::utils::GetPaintMethodAsUString(PaintMethod::WholeElement));
    // Equal addresses show that the function returns a reference to one stored string rather than
    // building a new one on each call.
    EXPECT_EQ(&pelmo::utils::GetPaintTypeAsUString(pelmo::Paint_Type::Interior),
              &pelmo::utils::GetPaintTypeAsUString(pelmo::Paint_Type::Interior));

    // None and InteriorExterior are both outside the name lookup and must throw the same message.
    for (pelmo::Paint_Type type : {pelmo::Paint_Type::None, pelmo::Paint_Type::InteriorExterior})
        EXPECT_THROW(
            {
                try {
                    pelmo::utils::GetPaintTypeAsUString(type);
                } catch (const lumvex::LumvexException& e) {
                    EXPECT_STREQ("Unknown paint type!", e.what());
                    // Rethrowing after the message check lets EXPECT_THROW still see the exception
                    // type; swallowing it here would fail the outer check.
                    throw;
                }
            },
            lumvex::LumvexException);
    // -1 and 2 lie just below and just above the two named methods, so both ends of the range are
    // checked.
    for (int method : {-1, 2})
        EXPECT_THROW(
            {
                try {
                    pelmo::utils::GetPaintMethodAsUString(static_cast<PaintMethod>(method));
                } catch (const lumvex::LumvexException& e) {
                    EXPECT_STREQ("Unknown paint method!", e.what());
                    throw;
                }
            },
            lumvex::LumvexException);
}

// TearDown resets the two global tile-view flags that the palette test changes, so later tests see
// list mode again.
class Bindings : public testing::Test {
protected:
    void TearDown() override {
        pelmo::paletteTileViewMode = false;
        pelmo::colorManagerTileViewMode = false;
    }

    // A content cache rooted at the add-on data folder supplies the icon files the bindings load.
    ApplicationContentCache cache{PELMO_ADDON_DATA_DIR};
};

TEST_F(Bindings, PaintMethodsShowTheBrushAtTheAskedSizeAndRejectOtherValues) {
    EntityBinding<PaintMethod> binding;
    auto icon = binding.GetIcon(PaintMethod::WholeElement, glm::dvec2(16, 16), cache);
    ASSERT_NE(nullptr, icon);
    // Both methods show the same brush, and the cache hands out one object for one name and size,
    // so the two pointers are equal.
    EXPECT_EQ(icon, binding.GetIcon(PaintMethod::ClickedSurface, glm::dvec2(16, 16), cache));
    EXPECT_THROW(binding.GetIcon(static_cast<PaintMethod>(2), glm::dvec2(16, 16), cache),
                 lumvex::LumvexException);
}

TEST_F(Bindings, PaletteRowsShowNamesWithSmallSwatchesOrTilesWithoutText) {
    auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
    material->name = u"Pelmo|White";
    material->surfaceColor = {0.5, 0.25, 1.0};
    // The twin is a copy with the same colour but another name, which is used below to show
    // swatches are not keyed by material.
    auto twin = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>(*material);
    twin->name = u"Pelmo|Twin";
    auto variation = std::make_shared<pelmo::ProductVariation>();
    variation->name = u"White matt";
    variation->color = std::make_shared<pelmo::Color>();
    variation->color->r = 0.5;

    EntityBinding<std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>> materials;
    EntityBinding<std::shared_ptr<pelmo::ProductVariation>> variations;
    struct Mode {
        bool tiles;
        const char16_t* materialText;
        const char16_t* variationText;
        int side;
    };
    // The view mode, not the asked 10x10 size, decides the picture: list mode gives names and
    // 33-pixel swatches, and tile mode gives no text and 50-pixel tiles.
    for (const Mode& m :
         {Mode{false, u"Pelmo|White", u"White matt", 33}, Mode{true, u"", u"", 50}}) {
        SCOPED_TRACE(m.tiles ? "tiles" : "list");
        pelmo::paletteTileViewMode = m.tiles;
        pelmo::colorManagerTileViewMode = m.tiles;
        EXPECT_EQ(m.materialText, materials.GetText(material, cache));
        EXPECT_EQ(m.variationText, variations.GetText(variation, cache));
        auto swatch = materials.GetIcon(material, glm::dvec2(10, 10), cache);
        ASSERT_NE(nullptr, swatch);
        const hostsim::Picture& picture = swatch->Icon().GetPicture();
        EXPECT_EQ(m.side, picture.width);
        EXPECT_EQ(m.side, picture.height);
        // One swatch per colour and size, whichever material asks.
        EXPECT_EQ(swatch, materials.GetIcon(twin, boost::none, cache));
        // Variation icons follow the same mode-dependent side as the material swatches.
        ASSERT_NE(nullptr, variations.GetIcon(variation, boost::none, cache));
        EXPECT_EQ(m.side,
                  variations.GetIcon(variation, boost::none, cache)->Icon().GetPicture().width);
    }
    // A null entry gives a null icon and empty text instead of throwing.
    EXPECT_EQ(nullptr, materials.GetIcon(nullptr, boost::none, cache));
    EXPECT_EQ(u"", materials.GetText(nullptr, cache));
    EXPECT_EQ(nullptr, variations.GetIcon(nullptr, boost::none, cache));
}

TEST_F(Bindings, AColourGapHasNeitherTextNorIcon) {
    EntityBinding<std::shared_ptr<pelmo::Color>> colors;
    EXPECT_EQ(u"", colors.GetText(nullptr, cache));
    EXPECT_EQ(nullptr, colors.GetIcon(nullptr, boost::none, cache));

    auto color = std::make_shared<pelmo::Color>();
    color->id = u"1001";
    color->name = u"White";
    color->icon = "color_icon_prototype.png";
    // The text is the id and the name joined by one space.
    EXPECT_EQ(u"1001 White", colors.GetText(color, cache));
    auto swatch = colors.GetIcon(color, glm::dvec2(10, 10), cache);
    ASSERT_NE(nullptr, swatch);
    // The colour icon is not square and ignores the asked size: it is 130 wide and 33 high.
    EXPECT_EQ(130, swatch->Icon().GetPicture().width);
    EXPECT_EQ(33, swatch->Icon().GetPicture().height);
}

TEST_F(Bindings, GlossColumnsDropTheIdsFirstCharacter) {
    CompositeEntityBinding<std::shared_ptr<pelmo::Gloss>, 2> binding;
    struct Case {
        const char16_t* id;
        const char16_t* first;
    };
    // The rows cover a normal id, an id of one character that leaves empty text, and an empty id
    // that also gives empty text without an error.
    for (const Case& c : {Case{u"G10-20", u"10-20"}, Case{u"G", u""}, Case{u"", u""}}) {
        auto gloss = std::make_shared<pelmo::Gloss>();
        gloss->id = c.id;
        gloss->name = u"Silk matt";
        // One text per column: the gloss id without its first character, then the name.
        const std::vector<std::u16string> texts = binding.GetComponentTexts(gloss);
        EXPECT_EQ((std::vector<std::u16string>{c.first, u"Silk matt"}), texts);
    }
    // A null entry still gets one icon slot per column, and the first slot is null.
    const auto& icons = binding.GetComponentIcons(nullptr, boost::none, cache);
    EXPECT_EQ(2u, icons.size());
    EXPECT_EQ(nullptr, icons[0]);
}

} // namespace

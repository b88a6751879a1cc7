// Adding and deleting palette variations, and the deletion queue that placement consumes.
#include "app/ColorManagerFixture.hpp"
#include "hostsim/PaintProject.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"

#include <algorithm>
#include <gmock/gmock.h>

namespace apptest {
namespace {

using hostsim::PaintMaterialName;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const std::u16string WhiteMaterial = PaintMaterialName{}.Text();
const std::u16string OldWhiteMaterial =
    u"Pelmo|P1|T02|1001|Old White|S 0500-N|Lum88.2|Wall Matt|G5";
const std::u16string WhiteG10Material =
    u"Pelmo|P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G10-20";

class PaletteEdit : public ColorManagerTest {
protected:
    // Opens on the cascade catalogue, chooses interior (chart C1, texture 02, colour 1001,
    // gloss G10-20, product P1) and forgets what the view heard.
    std::unique_ptr<pelmo::ColorManagerController> OpenInterior() {
        WriteCatalogue(CascadeCatalogue);
        auto controller = Open();
        controller->ChangeColorChartFilter(pelmo::Paint_Type::Interior, true);
        view.lines.clear();
        return controller;
    }
};

TEST_F(PaletteEdit, AddsTheCurrentVariationOnce) {
    auto controller = OpenInterior();
    controller->AddCurrentVariationToPalette();
    controller->AddCurrentVariationToPalette();

    ASSERT_EQ(controller->Palette().size(), 1u);
    EXPECT_EQ(lumvex::S(controller->Palette()[0]->ComposeMaterialName(u"|")),
              lumvex::S(WhiteG10Material));
    EXPECT_THAT(view.lines, ElementsAre("palette " + lumvex::S(WhiteG10Material.substr(6))));
}

TEST_F(PaletteEdit, AddingACombinationNotSoldThrowsAndChangesNothing) {
    auto controller = OpenInterior();
    controller->ChangeProduct(controller->Catalogue().FindProduct(u"P2"));
    view.lines.clear();

    EXPECT_THAT([&] { controller->AddCurrentVariationToPalette(); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("Error! The following product variation is invalid: "
                          "P2|T02|1001|White|S 0500-N|Lum88.2|Wall Silk|G10-20")));
    EXPECT_THAT(controller->Palette(), IsEmpty());
    EXPECT_THAT(view.lines, IsEmpty());
}

// Each step acts on the palette entry or catalogue variation named; the queue is checked after
// every step as "name@tag" entries, the tag being the variation that queued it.
TEST_F(PaletteEdit, DeletionQueueFollowsDeletesAndAddsBack) {
    hostsim::AddSurfaceMaterial(WhiteMaterial);
    hostsim::AddSurfaceMaterial(OldWhiteMaterial);
    auto controller = OpenInterior();
    ASSERT_EQ(controller->Palette().size(), 1u);
    const auto white = controller->Palette()[0];
    EXPECT_THAT(controller->MaterialsOf(0), ElementsAre(WhiteMaterial, OldWhiteMaterial));

    // Delete queues the composed name and the project name that resolved to it.
    controller->DeleteFromPalette(white);
    EXPECT_THAT(controller->Palette(), IsEmpty());
    EXPECT_THAT(controller->MaterialsToDelete(), ElementsAre(WhiteMaterial, OldWhiteMaterial));

    // Adding it back before placing takes both out again, and the entry keeps them.
    controller->ChangeShininess(controller->Catalogue().FindShininess(u"G5"), true);
    controller->AddCurrentVariationToPalette();
    ASSERT_EQ(controller->Palette().size(), 1u);
    EXPECT_EQ(controller->Palette()[0], white);
    EXPECT_THAT(controller->MaterialsToDelete(), IsEmpty());
    EXPECT_THAT(controller->MaterialsOf(0), ElementsAre(WhiteMaterial, OldWhiteMaterial));

    // A variation deleted while not in the palette still queues its name, each time.
    controller->ChangeShininess(controller->Catalogue().FindShininess(u"G10-20"), true);
    controller->AddCurrentVariationToPalette();
    const auto whiteG10 = controller->Palette()[1];
    controller->DeleteFromPalette(whiteG10);
    controller->DeleteFromPalette(whiteG10);
    EXPECT_THAT(controller->MaterialsToDelete(), ElementsAre(WhiteG10Material, WhiteG10Material));
    EXPECT_EQ(controller->Palette().size(), 1u);

    // Deleting the first entry again queues its two names behind the others.
    controller->DeleteFromPalette(white);
    EXPECT_THAT(controller->MaterialsToDelete(),
                ElementsAre(WhiteG10Material, WhiteG10Material, WhiteMaterial, OldWhiteMaterial));

    // Adding one back removes only its own names, all of them.
    controller->AddCurrentVariationToPalette();
    EXPECT_THAT(controller->MaterialsToDelete(), ElementsAre(WhiteMaterial, OldWhiteMaterial));

    // One palette notice per change of the palette or the queue.
    EXPECT_EQ(std::count_if(view.lines.begin(), view.lines.end(),
                            [](const std::string& line) { return line.rfind("palette", 0) == 0; }),
              7);
}

TEST_F(PaletteEdit, AddingAVariationTakesOutItsNameQueuedByAnotherOfTheSameName) {
    auto controller = OpenInterior();
    controller->ChangeShininess(controller->Catalogue().FindShininess(u"G5"), true);
    // Base paint B's variation has the same name as the one the cascade adds (base paint A).
    std::shared_ptr<pelmo::ProductVariation> baseB;
    for (const auto& variation : controller->Catalogue().Variations())
        if (variation->baser == u"B" && variation->texture->id == u"02")
            baseB = variation;
    ASSERT_TRUE(baseB);
    controller->DeleteFromPalette(baseB);
    ASSERT_THAT(controller->MaterialsToDelete(), ElementsAre(WhiteMaterial));

    controller->AddCurrentVariationToPalette();

    ASSERT_EQ(controller->Palette().size(), 1u);
    EXPECT_NE(controller->Palette()[0], baseB);
    EXPECT_THAT(controller->MaterialsToDelete(), IsEmpty());
}

TEST_F(PaletteEdit, DeletingNothingIsIgnored) {
    auto controller = OpenInterior();
    controller->DeleteFromPalette(nullptr);
    EXPECT_THAT(controller->MaterialsToDelete(), IsEmpty());
    EXPECT_THAT(view.lines, IsEmpty());
}

} // namespace
} // namespace apptest

// The choice cascade: what the view hears, in order, and the choice it ends in.
#include "app/ColorManagerFixture.hpp"
#include "lumvex/Exceptions.hpp"

#include <functional>
#include <gmock/gmock.h>

namespace apptest {
namespace {

using pelmo::ColorManagerController;
using pelmo::Paint_Type;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Step = std::function<void(ColorManagerController&)>;

// Each factory returns a step that captures its arguments by value and runs one controller action
// on whatever controller it is given. This lets one table drive a freshly opened controller per
// case. The true argument asks for the cascade; the test below with false shows that without it
// nothing gets chosen.
Step Filter(Paint_Type type) {
    return [type](ColorManagerController& c) { c.ChangeColorChartFilter(type, true); };
}
// The chart is looked up in the catalogue of the controller the step runs on, not when the table
// is built. With selectTexture false the texture stays unchosen, giving "C1 - - - -".
Step Chart(const char16_t* id, bool selectTexture = true) {
    return [=](ColorManagerController& c) {
        c.ChangeColorChart(c.Catalogue().FindColorChart(id), true, selectTexture);
    };
}
// Passing nullptr clears the chart. From a fresh controller this is a repeat of no chart, so the
// view hears nothing.
Step NoChart() {
    return [](ColorManagerController& c) { c.ChangeColorChart(nullptr, true, true); };
}
// ChangeTexture takes no cascade flag: choosing texture 05 notifies only "texture 05" and leaves
// colour, gloss and product as they were.
Step Texture(const char16_t* id) {
    return [=](ColorManagerController& c) { c.ChangeTexture(c.Catalogue().FindTexture(id)); };
}
Step Colour(const char16_t* id) {
    return [=](ColorManagerController& c) { c.ChangeColor(c.Catalogue().FindColor(id), true); };
}
Step Gloss(const char16_t* id) {
    return [=](ColorManagerController& c) {
        c.ChangeShininess(c.Catalogue().FindShininess(id), true);
    };
}
// A null gloss empties the product list ("gloss ") but leaves the current gloss and product in
// place, as the "no gloss" case shows.
Step NoGloss() {
    return [](ColorManagerController& c) { c.ChangeShininess(nullptr, true); };
}
Step Product(const char16_t* id) {
    return [=](ColorManagerController& c) { c.ChangeProduct(c.Catalogue().FindProduct(id)); };
}
// Every case checks that the palette is still empty. So in the cases that call this, the add is
// refused because the chart, texture or colour is missing.
Step AddToPalette() {
    return [](ColorManagerController& c) { c.AddCurrentVariationToPalette(); };
}

// A test case: `before` builds the starting state, and the view is cleared before `steps` run.
// `heard` joins the notifications with " | ", each as a kind followed by comma-separated ids, and
// "" means none. `choice` gives the five current ids, with '-' for an empty slot.
struct CascadeCase {
    const char* name;
    std::vector<Step> before; // not recorded
    std::vector<Step> steps;
    const char* heard;
    const char* choice; // chart texture colour gloss product
};

// The state the dialog's initialisation leads to: interior, chart C1, its first texture, its
// first colour with its first gloss that has products, and the first product of that gloss.
const char* const InteriorChoice = "C1 02 1001 G10-20 P1";

// A gloss's product list can repeat an id: "gloss P1,P2,P1" lists P1 twice, yet the chosen product
// is P1.
const CascadeCase CascadeCases[] = {
    {"interior from nothing",
     {},
     {Filter(Paint_Type::Interior)},
     "filter C1,C2,C3 | chart 02,05 | texture 02 | colour G10-20,G5 | gloss P1 | product P1",
     InteriorChoice},
    {"a paint type without charts",
     {Filter(Paint_Type::Interior)},
     {Filter(Paint_Type::Exterior)},
     "filter  | chart  | texture - | colour  | gloss ",
     "- - - - -"},
    {"the same paint type twice",
     {Filter(Paint_Type::Interior)},
     {Filter(Paint_Type::Interior)},
     "filter C1,C2,C3",
     InteriorChoice},
    {"the same chart twice", {Filter(Paint_Type::Interior)}, {Chart(u"C1")}, "", InteriorChoice},
    {"no chart twice", {}, {NoChart()}, "", "- - - - -"},
    {"a chart whose first slot is empty",
     {Filter(Paint_Type::Interior)},
     {Chart(u"C2")},
     "chart 05 | texture 05 | colour  | gloss ",
     "C2 05 - - -"},
    {"a chart without textures or colours",
     {Filter(Paint_Type::Interior)},
     {Chart(u"C3")},
     "chart  | colour  | gloss ",
     "C3 no - - -"},
    {"back from an empty chart",
     {Filter(Paint_Type::Interior), Chart(u"C2")},
     {Chart(u"C1")},
     "chart 02,05 | texture 02 | colour G10-20,G5 | gloss P1 | product P1",
     InteriorChoice},
    {"a chart without choosing its texture",
     {},
     {Chart(u"C1", false)},
     "chart 02,05 | colour  | gloss ",
     "C1 - - - -"},
    {"another colour",
     {Filter(Paint_Type::Interior)},
     {Colour(u"1002")},
     "colour G10-20 | gloss P2 | product P2",
     "C1 02 1002 G10-20 P2"},
    {"the same colour twice",
     {Filter(Paint_Type::Interior)},
     {Colour(u"1001")},
     "",
     InteriorChoice},
    {"a colour without products keeps gloss and product",
     {Filter(Paint_Type::Interior)},
     {Texture(u"no"), Colour(u"1002")},
     "texture no | colour  | gloss ",
     "C1 no 1002 G10-20 P1"},
    {"a texture choice filters nothing",
     {Filter(Paint_Type::Interior)},
     {Texture(u"05")},
     "texture 05",
     "C1 05 1001 G10-20 P1"},
    {"a gloss sold in two base paints",
     {Filter(Paint_Type::Interior)},
     {Gloss(u"G5")},
     "gloss P1,P2,P1 | product P1",
     "C1 02 1001 G5 P1"},
    {"the same gloss again",
     {Filter(Paint_Type::Interior)},
     {Gloss(u"G10-20")},
     "gloss P1 | product P1",
     InteriorChoice},
    {"no gloss", {Filter(Paint_Type::Interior)}, {NoGloss()}, "gloss ", InteriorChoice},
    {"a product",
     {Filter(Paint_Type::Interior), Gloss(u"G5")},
     {Product(u"P2")},
     "product P2",
     "C1 02 1001 G5 P2"},
    {"colour, gloss and palette need a chart",
     {},
     {Texture(u"02"), Colour(u"1001"), Gloss(u"G5"), AddToPalette()},
     "texture 02",
     "- 02 - - -"},
    {"colour, gloss and palette need a texture",
     {Chart(u"C1", false)},
     {Colour(u"1001"), Gloss(u"G5"), AddToPalette()},
     "",
     "C1 - - - -"},
    {"a gloss needs a colour", {Chart(u"C2")}, {Gloss(u"G5"), AddToPalette()}, "", "C2 05 - - -"},
};

class ColorCascade : public ColorManagerTest {};

// The catalogue is written once. Each case then opens its own controller, so no choice leaks from
// one case into the next.
TEST_F(ColorCascade, NotifiesInOrderAndEndsInItsChoice) {
    WriteCatalogue(CascadeCatalogue);
    for (const CascadeCase& c : CascadeCases) {
        SCOPED_TRACE(c.name);
        auto controller = Open();
        for (const Step& step : c.before)
            step(*controller);
        // Clearing here is what keeps the `before` steps out of `heard`.
        view.lines.clear();
        for (const Step& step : c.steps)
            step(*controller);
        EXPECT_EQ(view.Text(), c.heard);
        EXPECT_EQ(ChoiceText(*controller), c.choice);
        EXPECT_TRUE(controller->Palette().empty());
    }
}

// Passing false sets the filter without cascading: PaintTypeFilter reports the type given, and the
// view hears only the filter line.
TEST_F(ColorCascade, PaintTypeFilterKeepsTheLastTypeGivenAndSkipsBothTypeCharts) {
    WriteCatalogue(CascadeCatalogue);
    auto controller = Open();
    EXPECT_EQ(controller->PaintTypeFilter(), Paint_Type::None);
    controller->ChangeColorChartFilter(Paint_Type::InteriorExterior, false);
    EXPECT_EQ(controller->PaintTypeFilter(), Paint_Type::InteriorExterior);
    // Without the cascade nothing is chosen.
    EXPECT_EQ(view.Text(), "filter C4");
    EXPECT_EQ(ChoiceText(*controller), "- - - - -");
}

// After AttachView(nullptr) the changes still apply, and C3 even falls back to the "no" texture,
// but nothing reaches the recording view.
TEST_F(ColorCascade, WithoutAViewNothingIsTold) {
    WriteCatalogue(CascadeCatalogue);
    auto controller = Open();
    controller->AttachView(nullptr);
    controller->ChangeColorChartFilter(Paint_Type::Interior, true);
    controller->ChangeColorChart(controller->Catalogue().FindColorChart(u"C3"), true, true);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(ChoiceText(*controller), "C3 no - - -");
}

// C3 has no textures, so choosing it falls back to the "no" texture. With that entry cut out of
// the XML, the lookup fails and ChangeColorChart throws.
TEST_F(ColorCascade, ChartWithoutTexturesInACatalogueWithoutTheNullTextureThrows) {
    std::string xml = CascadeCatalogue;
    xml.replace(xml.find(R"(<Texture id="no" en="Untextured"/>)"),
                std::string(R"(<Texture id="no" en="Untextured"/>)").size(), "");
    WriteCatalogue(xml);
    auto controller = Open();
    // Asserting that the trimmed catalogue still loaded ensures the throw comes from the chart
    // change and not from opening.
    ASSERT_TRUE(controller->Catalogue().loaded);
    EXPECT_THAT(
        [&] {
            controller->ChangeColorChart(controller->Catalogue().FindColorChart(u"C3"), true, true);
        },
        ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid texture id: no")));
}

} // namespace
} // namespace apptest

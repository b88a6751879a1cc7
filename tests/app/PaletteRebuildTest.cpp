// The palette rebuilt from the project's paint materials when the colour manager opens, and
// the project's fill 65 read on the way.
#include "HostAPI.hpp"
#include "app/ColorManagerFixture.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/SyncTypes.hpp"

#include <gmock/gmock.h>

namespace apptest {
namespace {

using hostsim::PaintMaterialName;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

PaintMaterialName White() { return PaintMaterialName{}; }

// A second paint name that is expected to resolve to its own catalogue variation (texture 05,
// colour 1002, P2, G10-20), so the rebuilt palette holds two entries.
PaintMaterialName Linen() {
    return PaintMaterialName{u"P2",       u"05",   u"1002",      u"Linen",
                             u"S 0502-Y", u"84.5", u"Wall Silk", u"G10-20"};
}

// The parts of White with one part replaced.
PaintMaterialName WhiteWith(std::u16string PaintMaterialName::*part, const std::u16string& value) {
    // Starting from White means each skipped case differs from a valid name in one part only, so
    // the reported reason can only come from that part.
    PaintMaterialName name = White();
    name.*part = value;
    return name;
}

// The exact report line expected for one skipped material, newline included, since the test
// compares the whole report line by line.
std::u16string LeftOut(const std::u16string& materialName, const std::u16string& reason) {
    return u"Surface material \"" + materialName +
           u"\" left out of the colour manager's palette: " + reason + u"\n";
}

// One name that the rebuild must leave out: a label for the case, the surface material name put
// into the project, and the reason text expected after the colon in its report line.
struct SkippedCase {
    const char* name;
    std::u16string materialName;
    std::u16string reason;
};

std::vector<SkippedCase> SkippedCases() {
    const PaintMaterialName unsold{u"P2",          u"05",   u"1003",      u"Sage",
                                   u"S 2010-G30Y", u"50.4", u"Wall Silk", u"G5"};
    return {
        {"too few parts", u"Pelmo|P1|T02", u"its name has 3 of the 9 parts"},
        {"no texture part", u"Pelmo|P1||1001|White|S 0500-N|Lum88.2|Wall Matt|G5",
         u"Invalid texture id: "},
        {"unknown texture", WhiteWith(&PaintMaterialName::texture, u"99").Text(),
         u"Invalid texture id: 99"},
        {"unknown product", WhiteWith(&PaintMaterialName::product, u"P9").Text(),
         u"Invalid product id: P9"},
        {"unknown gloss", WhiteWith(&PaintMaterialName::gloss, u"G7").Text(),
         u"Invalid shininess name: G7"},
        {"unknown colour", WhiteWith(&PaintMaterialName::colour, u"9999").Text(),
         u"Invalid color code: 9999"},
        {"texture looked up before product",
         PaintMaterialName{u"P9", u"99", u"1001", u"White", u"S 0500-N", u"88.2", u"Wall Matt",
                           u"G5"}
             .Text(),
         u"Invalid texture id: 99"},
        {"a combination not sold", unsold.Text(),
         u"Error! The following product variation is invalid: "
         u"P2|T05|1003|Sage|S 2010-G30Y|Lum50.4|Wall Silk|G5"},
        {"a percent sign", WhiteWith(&PaintMaterialName::product, u"P%s").Text(),
         u"Invalid product id: P%s"},
        {"an unpaired surrogate", WhiteWith(&PaintMaterialName::product, u"P\xD800").Text(),
         u"Invalid product id: P\xD800"},
    };
}

class PaletteRebuild : public ColorManagerTest {};

// The project mixes resolvable paint names, a second name for White's variation, deleted slots, a
// material that is not paint, names that cannot be resolved and foreign names. Only the resolvable
// ones reach the palette, and only the unresolvable paint names are reported.
TEST_F(PaletteRebuild, ListsEachResolvedVariationOnceAndReportsTheRest) {
    WriteCatalogue(CascadeCatalogue);
    const std::string texture = (addOnFolder.Path() / "oak.jpg").string();
    const PaintMaterialName oldWhite = WhiteWith(&PaintMaterialName::colourName, u"Old White");
    hostsim::AddPaintMaterial(White(), texture);
    hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
    hostsim::AddSurfaceMaterial(u"Brick", {}, texture);
    hostsim::AddPaintMaterial(Linen(), texture);
    std::vector<std::u16string> expectedReport;
    // The cases are added in list order, so the expected report follows that same order.
    for (const SkippedCase& c : SkippedCases()) {
        hostsim::AddSurfaceMaterial(c.materialName, {}, texture);
        expectedReport.push_back(LeftOut(c.materialName, c.reason));
    }
    hostsim::AddPaintMaterial(oldWhite, texture);
    // None of these appear in the report: a bare "Pelmo", another prefix, a lower-case prefix and
    // a dash instead of the bar are all passed over without a message.
    for (const char16_t* foreign : {u"Pelmo", u"PelmoX|P1",
                                    u"pelmo|P1|T02|1001|White|S 0500-N|"
                                    u"Lum88.2|Wall Matt|G5",
                                    u"Pelmo-P1|T02"})
        hostsim::AddSurfaceMaterial(foreign, {}, texture);
    hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
    const int locations = hostsim::LiveHeapLocations();

    auto controller = Open();

    const pelmo::ProductDB& catalogue = controller->Catalogue();
    const auto& white =
        catalogue.GetVariation(catalogue.FindTexture(u"02"), catalogue.FindColor(u"1001"),
                               catalogue.FindProduct(u"P1"), catalogue.FindShininess(u"G5"));
    const auto& linen =
        catalogue.GetVariation(catalogue.FindTexture(u"05"), catalogue.FindColor(u"1002"),
                               catalogue.FindProduct(u"P2"), catalogue.FindShininess(u"G10-20"));
    // Three variations share White's name (base paint B, chart C4): the first listed is kept.
    EXPECT_EQ(white->chart->id, u"C1");
    EXPECT_EQ(white->baser, u"A");
    ASSERT_EQ(controller->Palette().size(), 2u);
    EXPECT_EQ(controller->Palette()[0], white);
    EXPECT_EQ(controller->Palette()[1], linen);
    // The names in each entry follow the order in which they sit in the project.
    EXPECT_THAT(controller->MaterialsOf(0), ElementsAre(White().Text(), oldWhite.Text()));
    EXPECT_THAT(controller->MaterialsOf(1), ElementsAre(Linen().Text()));
    EXPECT_TRUE(controller->MaterialsToDelete().empty());

    std::vector<std::u16string> report;
    for (const hostsim::ReportEntry& entry : hostsim::ReportLog()) {
        report.push_back(entry.text);
        EXPECT_FALSE(entry.withAlert);
        EXPECT_FALSE(entry.formatMisuse);
    }
    EXPECT_EQ(report, expectedReport);
    EXPECT_EQ(hostsim::LiveHeapLocations(), locations);
    EXPECT_TRUE(view.lines.empty());
}

// Only White ends up in the palette and Linen does not. The rebuild keeps what it resolved before
// the failed read and stops there rather than going on to the next material.
TEST_F(PaletteRebuild, EndsAtAReadThatFailsAndStillReleasesTheLocations) {
    WriteCatalogue(CascadeCatalogue);
    const std::string texture = (addOnFolder.Path() / "oak.jpg").string();
    hostsim::AddPaintMaterial(White(), texture);
    hostsim::AddPaintMaterial(Linen(), texture);
    const int locations = hostsim::LiveHeapLocations();
    // The first read is the fill's, the second White's.
    hostsim::FailCall("ACAPI_Attribute_Get", APIERR_GENERAL, 1, 2);

    auto controller = Open();

    ASSERT_EQ(controller->Palette().size(), 1u);
    EXPECT_EQ(lumvex::S(controller->Palette()[0]->name), lumvex::S(White().Text().substr(6)));
    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(),
              "Cannot read the surface materials of the project: APIERR_GENERAL\n");
    EXPECT_EQ(hostsim::LiveHeapLocations(), locations);
}

// Removing P2's localization makes the catalogue import fail. Zero GetNum calls show that the
// project's materials are never counted in that case.
TEST_F(PaletteRebuild, IsSkippedWhenTheCatalogueDidNotLoad) {
    std::string xml = CascadeCatalogue;
    const std::string productName = R"(<Localization id="P2" en="Wall Silk"/>)";
    xml.erase(xml.find(productName), productName.size());
    WriteCatalogue(xml);
    hostsim::AddPaintMaterial(White());

    auto controller = Open();

    EXPECT_FALSE(controller->Catalogue().loaded);
    EXPECT_TRUE(controller->Palette().empty());
    EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_GetNum"), 0);
    ASSERT_EQ(hostsim::ReportLog().size(), 2u); // the import's error and its alert
    EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), "Cannot find the localized string for key: P2");
}

// A solid fill at 65 is found even with deleted slots below it and gives no report. A vector fill
// at 65 is still kept, with a one-line notice.
TEST_F(PaletteRebuild, KeepsTheFill65ThatMaterialsReferTo) {
    struct FillCase {
        const char* name;
        API_FillSubtype subType;
        std::vector<Int32> deletedSlots;
        const char* report;
    };
    const FillCase cases[] = {
        {"solid, after filled and deleted slots", APIFill_Solid, {1, 40, 64}, ""},
        {"a vector fill",
         APIFill_Vector,
         {},
         "The project's fill 65 is not a solid fill; the paint materials refer to it all the "
         "same.\n"},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset host, so fills from an earlier case cannot stand in for
        // this one's.
        ResetHost();
        WriteCatalogue(CascadeCatalogue);
        hostsim::AddPaintFill(c.subType, c.deletedSlots, u"Paint fill");

        auto controller = Open();

        ASSERT_TRUE(controller->SolidFill());
        EXPECT_EQ(controller->SolidFill()->index, 65);
        EXPECT_EQ(controller->SolidFill()->name, u"Paint fill");
        std::string report;
        for (const hostsim::ReportEntry& entry : hostsim::ReportLog())
            report += entry.Utf8();
        EXPECT_EQ(report, c.report);
    }
}

// When no fill exists at index 65, either because only 64 were made or because slot 65 is deleted,
// opening throws the sync exception instead of going on without one.
TEST_F(PaletteRebuild, DoesNotOpenWithoutFill65) {
    struct MissingCase {
        const char* name;
        bool deleted65;
    };
    const MissingCase cases[] = {{"64 fills", false}, {"fill 65 deleted", true}};
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHost();
        WriteCatalogue(CascadeCatalogue);
        for (Int32 index = 1; index <= 64; ++index)
            hostsim::AddSolidFill(u"Fill " + lumvex::U(std::to_string(index)));
        if (c.deleted65)
            hostsim::AddDeletedSlot(API_AttrType_Fill);
        hostsim::AddPaintMaterial(White());

        EXPECT_THAT([&] { Open(); }, ThrowsMessage<lumvex::ac::interop::SyncException>(
                                         StrEq("Model2Api or Api2Model synchronization failed!")));
    }
}

} // namespace
} // namespace apptest

// AttributesTest.cpp: type ids, names and printed form of the attribute classes.
#include "lumvex/ac/Attributes.hpp"

#include "APITypeIds.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <utf8.h>
#include <vector>

using namespace lumvex::ac;

namespace {

// Runs PrintImpl on a fresh string stream and returns everything it wrote, so a test compares a
// whole printout with one string.
std::string Print(const PlanObject& object) {
    std::ostringstream os;
    object.PrintImpl(os);
    return os.str();
}

// Counts flushes, so a test sees whether each printed line is flushed.
class FlushCountingBuffer : public std::stringbuf {
public:
    // Incremented once per sync call and read by the test after printing. It is never reset, so
    // one buffer serves exactly one printout.
    int flushes = 0;

protected:
    // An ostream flush reaches the buffer through pubsync, which calls this override, so each
    // flush adds one. Forwarding to the base keeps its result, so a failing sync still reports
    // failure to the stream.
    int sync() override {
        ++flushes;
        return std::stringbuf::sync();
    }
};

} // namespace

// ---- Type ids and display names ----

TEST(AttributeTypes, EveryClassReportsTheHostIdOfItsAttributeBaseLayer) {
    // One row per class: a trace label, a factory that gives a fresh object as an Attribute
    // pointer, the expected enum value and the host's integer for that kind.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Attribute>()> make;
        AttributeType type;
        int hostId;
    };
    const Case cases[] = {
        {"SolidFill", [] { return std::make_shared<SolidFillAttribute>(); }, AttributeType::Fill,
         API_AttrType_Fill},
        {"VectorFill", [] { return std::make_shared<VectorFillAttribute>(); }, AttributeType::Fill,
         API_AttrType_Fill},
        {"SymbolFill", [] { return std::make_shared<SymbolFillAttribute>(); }, AttributeType::Fill,
         API_AttrType_Fill},
        {"ImageFill", [] { return std::make_shared<ImageFillAttribute>(); }, AttributeType::Fill,
         API_AttrType_Fill},
        {"Fill", [] { return std::make_shared<FillAttribute>(); }, AttributeType::Fill,
         API_AttrType_Fill},
        {"Line", [] { return std::make_shared<LineAttribute>(); }, AttributeType::Line,
         API_AttrType_Line},
        {"SolidLine", [] { return std::make_shared<SolidLineAttribute>(); }, AttributeType::Line,
         API_AttrType_Line},
        {"DashedLine", [] { return std::make_shared<DashedLineAttribute>(); }, AttributeType::Line,
         API_AttrType_Line},
        {"SurfaceMaterial", [] { return std::make_shared<SurfaceMaterialAttribute>(); },
         AttributeType::SurfaceMaterial, API_AttrType_SurfaceMaterial},
        {"BuildingMaterial", [] { return std::make_shared<BuildingMaterialAttribute>(); },
         AttributeType::BuildingMaterial, API_AttrType_BuildingMaterial},
        {"Composite", [] { return std::make_shared<CompositeAttribute>(); },
         AttributeType::Composite, API_AttrType_Composite},
        {"Layer", [] { return std::make_shared<LayerAttribute>(); }, AttributeType::Layer,
         API_AttrType_Layer},
        {"ZoneCategory", [] { return std::make_shared<ZoneCategoryAttribute>(); },
         AttributeType::ZoneCategory, API_AttrType_ZoneCategory},
    };
    // GetType is called through the base pointer, so each row checks the value the concrete class
    // reports, not just the base.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Attribute> a = c.make();
        EXPECT_EQ(a->GetType(), c.type);
        // The enum must equal the host constant numerically, so an attribute type can be cast
        // straight to the host's integer.
        EXPECT_EQ(static_cast<int>(a->GetType()), c.hostId);
    }
    // The numbers themselves, as the host knows them.
    EXPECT_EQ(API_AttrType_Layer, 2);
    // Fixed values pin the host constants themselves, so a changed host header fails here instead
    // of silently moving every row above along with it.
    EXPECT_EQ(API_AttrType_Line, 3);
    EXPECT_EQ(API_AttrType_Fill, 4);
    EXPECT_EQ(API_AttrType_Composite, 5);
    EXPECT_EQ(API_AttrType_SurfaceMaterial, 6);
    EXPECT_EQ(API_AttrType_ZoneCategory, 9);
    EXPECT_EQ(API_AttrType_BuildingMaterial, 17);
}

// The plain PlanObject row expects "ACPlanObject", not its class name, while every attribute class
// expects its own class name.
TEST(AttributeNames, DisplayNameIsTheClassName) {
    struct Case {
        std::function<std::shared_ptr<PlanObject>()> make;
        const char* displayName;
    };
    const Case cases[] = {
        {[] { return std::make_shared<PlanObject>(); }, "ACPlanObject"},
        {[] { return std::make_shared<SolidFillAttribute>(); }, "SolidFillAttribute"},
        {[] { return std::make_shared<SurfaceMaterialAttribute>(); }, "SurfaceMaterialAttribute"},
        {[] { return std::make_shared<FillAttribute>(); }, "FillAttribute"},
        {[] { return std::make_shared<VectorFillAttribute>(); }, "VectorFillAttribute"},
        {[] { return std::make_shared<SymbolFillAttribute>(); }, "SymbolFillAttribute"},
        {[] { return std::make_shared<ImageFillAttribute>(); }, "ImageFillAttribute"},
        {[] { return std::make_shared<LineAttribute>(); }, "LineAttribute"},
        {[] { return std::make_shared<SolidLineAttribute>(); }, "SolidLineAttribute"},
        {[] { return std::make_shared<DashedLineAttribute>(); }, "DashedLineAttribute"},
        {[] { return std::make_shared<BuildingMaterialAttribute>(); }, "BuildingMaterialAttribute"},
        {[] { return std::make_shared<CompositeAttribute>(); }, "CompositeAttribute"},
        {[] { return std::make_shared<LayerAttribute>(); }, "LayerAttribute"},
        {[] { return std::make_shared<ZoneCategoryAttribute>(); }, "ZoneCategoryAttribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayName);
        EXPECT_EQ(c.make()->DisplayName(), c.displayName);
    }
}

// ---- Printing ----

TEST(AttributePrinting, NewSurfaceMaterialPrintsZerosAndNoFillLine) {
    // Only the name is set, so every other field shows its default: the nil uuid as all zero hex
    // digits, colours and numbers as 0, and an empty texture name.
    auto material = std::make_shared<SurfaceMaterialAttribute>();
    material->name = u"Paint";
    // With fill left null, no "Fillname" line appears, so the line after the attenuations is
    // FillColorIndex. That gives twelve lines in all.
    EXPECT_EQ(Print(*material), "Name: Paint\n"
                                "Guid: 00000000-0000-0000-0000-000000000000\n"
                                "SurfaceColor RGB: (0,0,0)\n"
                                "EmissionColor RGB: (0,0,0)\n"
                                "SpecularColor RGB: (0,0,0)\n"
                                "Reflections (ambient, diffuse, specular): [0,0,0]\n"
                                "Transparency: 0\n"
                                "Shine: 0\n"
                                "Attenuations (transparency, emission): [0,0]\n"
                                "FillColorIndex: 0\n"
                                "Texture data below:\n"
                                "[name=, status=0, sizeXY=(0,0), angle=0]\n");
}

// Every printed field gets a distinct value, so a value written under the wrong label or in the
// wrong place shows up as a mismatch.
TEST(AttributePrinting, SurfaceMaterialWithNamedFillPrintsEveryValueInItsPlace) {
    auto fill = std::make_shared<SolidFillAttribute>();
    // The names use characters outside ASCII, so the expected text also checks that UTF-16 names
    // are written out as UTF-8 bytes.
    fill->name = u"Vollfl\u00e4che";
    auto material = std::make_shared<SurfaceMaterialAttribute>();
    material->name = u"Wei\u00df 9010";
    material->uuid = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc,
                       0xdd, 0xee, 0xff}};
    material->materialType = 3; // not printed
    material->ambientReflection = 10;
    material->diffuseReflection = 20;
    material->specularReflection = 30;
    material->transparency = 40;
    material->shine = 50;
    material->transparencyAttenuation = 60;
    // The negative values for emissionAttenuation and fillColorIndex check that these fields print
    // with their sign.
    material->emissionAttenuation = -70;
    material->surfaceColor = {0.1, 0.2, 0.3};
    material->specularColor = {0.4, 0.5, 0.6};
    material->emissionColor = {0.7, 0.8, 0.9};
    // With a fill set, a "Fillname" line carrying the fill's own name appears between the
    // attenuations and FillColorIndex.
    material->fill = fill;
    material->fillColorIndex = -3;
    material->textureStatus = 2;
    material->textureSizeX = 1.5;
    material->textureSizeY = 2.25;
    // Fractional texture values such as 1.5 and 2.25 print in the stream's default format, with no
    // padding or trailing zeros.
    material->textureAngle = 0.5;
    material->textureName = u"Eiche";
    // Colours print surface, emission, specular: not their declaration order.
    EXPECT_EQ(Print(*material), "Name: Wei\xc3\x9f 9010\n"
                                "Guid: 00112233-4455-6677-8899-aabbccddeeff\n"
                                "SurfaceColor RGB: (0.1,0.2,0.3)\n"
                                "EmissionColor RGB: (0.7,0.8,0.9)\n"
                                "SpecularColor RGB: (0.4,0.5,0.6)\n"
                                "Reflections (ambient, diffuse, specular): [10,20,30]\n"
                                "Transparency: 40\n"
                                "Shine: 50\n"
                                "Attenuations (transparency, emission): [60,-70]\n"
                                "Fillname: Vollfl\xc3\xa4"
                                "che\n"
                                "FillColorIndex: -3\n"
                                "Texture data below:\n"
                                "[name=Eiche, status=2, sizeXY=(1.5,2.25), angle=0.5]\n");
}

TEST(AttributePrinting, MaterialsSharingOneFillBothPrintItsName) {
    auto fill = std::make_shared<SolidFillAttribute>();
    fill->name = u"Solid";
    auto first = std::make_shared<SurfaceMaterialAttribute>();
    auto second = std::make_shared<SurfaceMaterialAttribute>();
    first->fill = fill;
    second->fill = fill;
    fill->name = u"Renamed"; // the materials hold the fill, not a copy of its name
    // The leading and trailing newlines in the substring force a match on a whole line, not on a
    // fragment of another line.
    EXPECT_THAT(Print(*first), testing::HasSubstr("\nFillname: Renamed\n"));
    EXPECT_THAT(Print(*second), testing::HasSubstr("\nFillname: Renamed\n"));
}

TEST(AttributePrinting, EveryLineIsFlushedAndDoublesFollowTheStreamFormat) {
    FlushCountingBuffer buffer;
    std::ostream os(&buffer);
    // Formatting set on the stream before the call stays in force. Under fixed with precision 2,
    // 0.125 prints as 0.12 and 1.0 prints as 1.00.
    os << std::fixed << std::setprecision(2);
    auto material = std::make_shared<SurfaceMaterialAttribute>();
    material->surfaceColor = {0.125, 1.0, 0.0};
    material->fill = std::make_shared<SolidFillAttribute>();
    // PrintImpl must hand back the stream it was given, so calls can be chained.
    std::ostream& returned = material->PrintImpl(os);
    EXPECT_EQ(&returned, &os);
    // Twelve lines for a material with no fill plus the Fillname line makes 13. One sync per line
    // means each line ends with a flush.
    EXPECT_EQ(buffer.flushes, 13); // 13 lines with the fill line
    EXPECT_THAT(buffer.str(), testing::HasSubstr("\nSurfaceColor RGB: (0.12,1.00,0.00)\n"));
    EXPECT_THAT(buffer.str(), testing::HasSubstr("\n[name=, status=0, sizeXY=(0.00,0.00), "
                                                 "angle=0.00]\n"));
}

// LayerAttribute prints only the Name and Guid lines, so the Guid line can be checked on its own.
TEST(AttributePrinting, GuidLineWritesTheUuidBytesInOrder) {
    struct Case {
        const char* name;
        boost::uuids::uuid uuid;
        const char* line;
    };
    // The 16 bytes print in their stored order as two lower-case hex digits each, with dashes
    // after bytes 4, 6, 8 and 10.
    const Case cases[] = {
        {"all zero", {{0}}, "Guid: 00000000-0000-0000-0000-000000000000\n"},
        {"counting bytes",
         {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e,
           0x0f}},
         "Guid: 00010203-0405-0607-0809-0a0b0c0d0e0f\n"},
        {"high bytes in lower case",
         {{0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10, 0xff, 0xa0, 0x0a, 0xb1, 0xc2, 0xd3, 0xe4,
           0xf5}},
         "Guid: fedcba98-7654-3210-ffa0-0ab1c2d3e4f5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = std::make_shared<LayerAttribute>();
        layer->name = u"L";
        layer->uuid = c.uuid;
        EXPECT_EQ(Print(*layer), std::string("Name: L\n") + c.line);
    }
}

// Each row sets only the pattern. The other fill fields stay the same, so only the text after
// "Pattern: " differs between rows.
TEST(AttributePrinting, FillPrintsItsPatternUpToTheFirstZeroByteAndAtMostEightBytes) {
    struct Case {
        const char* name;
        std::array<unsigned char, 8> pattern;
        std::string printed;
    };
    // Output stops at the first zero byte, or after eight bytes if none is zero. For example, 'x',
    // 'y', 0 prints "xy", and the 'z' bytes after the zero never appear.
    const Case cases[] = {
        {"all eight bytes non-zero", {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}}, "ABCDEFGH"},
        {"all zero", {{0, 0, 0, 0, 0, 0, 0, 0}}, ""},
        {"zero in the middle", {{'x', 'y', 0, 'z', 'z', 'z', 'z', 'z'}}, "xy"},
        {"zero first", {{0, 'q', 'q', 'q', 'q', 'q', 'q', 'q'}}, ""},
        {"bit pattern bytes",
         {{0xff, 0x81, 0x42, 0x24, 0x18, 0x24, 0x42, 0x81}},
         "\xff\x81\x42\x24\x18\x24\x42\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = std::make_shared<SolidFillAttribute>();
        fill->name = u"F";
        fill->pattern = c.pattern;
        fill->spacingX = 0.5;
        // The whole number 2 prints as "2" and 0.5 as "0.5", so spacing and angle use the stream's
        // default number format.
        fill->spacingY = 2;
        fill->angle = 1.25;
        fill->extraValue = 99; // not printed
        EXPECT_EQ(Print(*fill), "Name: F\n"
                                "Guid: 00000000-0000-0000-0000-000000000000\n"
                                "Pattern: " +
                                    c.printed +
                                    "\n"
                                    "Spacing X: 0.5\n"
                                    "Spacing Y: 2\n"
                                    "Angle: 1.25\n");
    }
}

// The composite's totalThickness and the image fill's textureName do not appear in the output. The
// composite prints only the Name and Guid lines, and the image fill prints the four fill lines
// with default values.
TEST(AttributePrinting, OtherAttributesPrintTheAttributeLinesAndFillsTheFillLines) {
    auto composite = std::make_shared<CompositeAttribute>();
    composite->name = u"Wall";
    composite->totalThickness = 0.3;
    EXPECT_EQ(Print(*composite), "Name: Wall\nGuid: 00000000-0000-0000-0000-000000000000\n");
    auto image = std::make_shared<ImageFillAttribute>();
    image->textureName = u"brick";
    // An unset name still prints its label, as "Name: " followed by nothing.
    EXPECT_EQ(Print(*image), "Name: \nGuid: 00000000-0000-0000-0000-000000000000\n"
                             "Pattern: \nSpacing X: 0\nSpacing Y: 0\nAngle: 0\n");
}

TEST(AttributePrinting, NameWithAnUnpairedSurrogateFailsTheConversion) {
    auto layer = std::make_shared<LayerAttribute>();
    // 0xD800 is a high surrogate with no low surrogate after it, so the UTF-16 to UTF-8 conversion
    // in utfcpp rejects it.
    layer->name = std::u16string(1, char16_t(0xD800));
    std::ostringstream os;
    // The exception leaves PrintImpl, so any caller that prints a name has to handle invalid_utf16
    // itself.
    EXPECT_THROW(layer->PrintImpl(os), utf8::invalid_utf16);
}

// Fresh objects start with a nil uuid, zero indices and flags, a null fill pointer, an all-zero
// pattern and empty code and lines.
TEST(AttributeDefaults, NewObjectsAreEmpty) {
    const auto material = std::make_shared<SurfaceMaterialAttribute>();
    EXPECT_TRUE(material->uuid.is_nil());
    EXPECT_EQ(material->index, 0);
    EXPECT_EQ(material->fill, nullptr);
    const auto category = std::make_shared<ZoneCategoryAttribute>();
    EXPECT_EQ(category->libPartIndex, 0);
    EXPECT_TRUE(category->code.empty());
    const auto fill = std::make_shared<VectorFillAttribute>();
    EXPECT_EQ(fill->pattern, (std::array<unsigned char, 8>{}));
    EXPECT_EQ(fill->flags, 0);
    EXPECT_TRUE(fill->lines.empty());
}

/*
 * Tests the resources that carry surface materials, fills, building materials, composites, layers
 * and zone categories between model objects and a simulated host project. Most tests write an
 * object through SynchronizationContext::Model2API inside InCommand, then inspect the record and
 * parts that hostsim stored. Other tests read an attribute back through a resource's Api2Model and
 * compare it field by field. Host call counters and allocation tracking show which host calls a
 * step makes and that host handles are released. Failure cases expect an exact exception message,
 * nothing stored and no host memory left behind.
 */
#include "lumvex/ac/interop/AttributeResources.hpp"

#include "APIErrors.hpp"
#include "SyncTestSupport.hpp"
#include "hostsim/LibParts.hpp"
#include "lumvex/Exceptions.hpp"
#include "support/AllocationFaults.hpp"
#include "support/HostSetup.hpp"

#include <cstring>
#include <functional>

namespace {

using namespace lumvex::ac;
using namespace lumvex::ac::interop;
using synctest::ExpectedUuid;
using synctest::InCommand;
using synctest::MakeMaterial;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Fixture helpers for building raw host records, fetching stored attributes by name and arranging
// host indices before a test runs.
class AttributeResourcesTest : public synctest::HostMemoryTest {
protected:
    // Zeroes the whole record so every field a test does not set is 0, then sets only the type.
    // Tests pass the result to hostsim::AddAttribute to plant records the writer could never
    // produce.
    static API_Attribute ZeroRecord(API_AttributeTypeID type) {
        API_Attribute record;
        std::memset(&record, 0, sizeof record);
        record.header.typeID = type;
        return record;
    }

    // Looks the attribute up by type and name in the simulated project and throws when it is
    // absent, so a missing write fails the test instead of dereferencing an empty result.
    static hostsim::StoredAttribute Stored(API_AttributeTypeID type, const std::u16string& name) {
        const auto stored = hostsim::AttributeByName(type, name);
        if (!stored)
            throw std::runtime_error("not in the project");
        return *stored;
    }

    // Reads the solid fill at `index` back through the context.
    static std::shared_ptr<SolidFillAttribute> ReadFill(SynchronizationContext& ctx, Int32 index) {
        // Because the read goes through `ctx`, the context records the fill with its host index,
        // and later writes in the same context refer to that recorded index.
        auto fill = std::make_shared<SolidFillAttribute>();
        SolidFillResource resource;
        resource.attribute.header.index = index;
        resource.Api2Model(fill, ctx, 1);
        return fill;
    }

    // Puts `count` emptied fill slots before the next fill.
    static void SkipFillSlots(int count) {
        // Each deleted slot uses up one fill index, so after `count` skips the next fill gets
        // index count + 1 (64 gives 65, 32767 gives 32768).
        for (int i = 0; i < count; ++i)
            hostsim::AddDeletedSlot(API_AttrType_Fill);
    }
};

// Every field gets a distinct non-zero value, so a field that is dropped or copied into the wrong
// record member shows up as a mismatch. No fill is attached.
std::shared_ptr<SurfaceMaterialAttribute> FullMaterial() {
    auto m = std::make_shared<SurfaceMaterialAttribute>();
    m->name = u"Pelmo|Sandstein 3|matt";
    m->materialType = 4;
    m->ambientReflection = 11;
    m->diffuseReflection = 12;
    m->specularReflection = 13;
    m->transparency = 14;
    m->shine = 1500;
    m->transparencyAttenuation = 16;
    m->emissionAttenuation = 17;
    m->surfaceColor = {0.1, 0.2, 0.3};
    m->specularColor = {0.4, 0.5, 0.6};
    m->emissionColor = {0.7, 0.8, 0.9};
    // fillColorIndex is stored in the record's fillColorPen, not in fillIndex.
    m->fillColorIndex = 21;
    m->textureStatus = 3;
    m->textureSizeX = 1.25;
    m->textureSizeY = 2.5;
    m->textureAngle = 0.75;
    m->textureName = u"Sandstein.jpg";
    return m;
}

// ---- Surface materials ----

TEST_F(AttributeResourcesTest, SurfaceMaterialIsWrittenFieldByField) {
    auto material = FullMaterial();
    InCommand([&] {
        SynchronizationContext ctx;
        // The context lives only inside the command, so everything checked below comes from the
        // stored host record.
        ctx.Model2API(material);
    });
    const API_MaterialType r = Stored(API_AttrType_SurfaceMaterial, material->name).record.material;
    EXPECT_EQ(r.materialType, 4);
    EXPECT_EQ(r.ambientPc, 11);
    EXPECT_EQ(r.diffusePc, 12);
    EXPECT_EQ(r.specularPc, 13);
    EXPECT_EQ(r.transparencyPc, 14);
    EXPECT_EQ(r.shine, 1500);
    EXPECT_EQ(r.transparencyAttenuation, 16);
    EXPECT_EQ(r.emissionAttenuation, 17);
    EXPECT_EQ(r.surfaceRGB.blue, 0.3);
    EXPECT_EQ(r.specularRGB.red, 0.4);
    EXPECT_EQ(r.emissionRGB.green, 0.8);
    // Zero because FullMaterial attaches no fill.
    EXPECT_EQ(r.fillIndex, 0);
    EXPECT_EQ(r.fillColorPen, 21);
    EXPECT_EQ(r.texture.status, 3);
    EXPECT_EQ(r.texture.sizeX, 1.25);
    EXPECT_EQ(r.texture.sizeY, 2.5);
    EXPECT_EQ(r.texture.angle, 0.75);
    EXPECT_EQ(hostsim::FieldText(r.texture.name), u"Sandstein.jpg");
    EXPECT_TRUE(r.textureFlag);
}

// One case searches the material by its name, the other by its host index.
struct MaterialSearchCase {
    const char* what;
    bool byIndex;
};

TEST_F(AttributeResourcesTest, SurfaceMaterialReadsBackByNameOrIndexWithoutItsFill) {
    const MaterialSearchCase cases[] = {{"by name", false}, {"by index", true}};
    for (const MaterialSearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        hostsim::AddSolidFill(u"Vollton");
        auto written = FullMaterial();
        InCommand([&] {
            SynchronizationContext writer;
            // Written first so the material under test gets index 2 rather than 1, which keeps the
            // index lookup from passing by accident.
            writer.Model2API(MakeMaterial(u"first"));
            // The fill is read through the writer so the writer has its index recorded when the
            // material is written.
            written->fill = ReadFill(writer, 1);
            writer.Model2API(written);
        });
        const hostsim::StoredAttribute stored = Stored(API_AttrType_SurfaceMaterial, written->name);

        const int searches = hostsim::CallCount("ACAPI_Attribute_Search");
        const int defExtReads = hostsim::CallCount("ACAPI_Attribute_GetDefExt");
        SynchronizationContext reader;
        auto read = std::make_shared<SurfaceMaterialAttribute>();
        read->fill = std::make_shared<SolidFillAttribute>();
        {
            // Scoped so the resource is destroyed before the checks run.
            SurfaceMaterialResource resource;
            if (c.byIndex)
                resource.attribute.header.index = stored.record.header.index;
            else
                resource.name = GS::UniString(written->name);
            resource.Api2Model(read, reader, 1);
        }
        EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_Search"), searches);
        EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_GetDefExt"), defExtReads);
        EXPECT_EQ(read->name, written->name);
        EXPECT_EQ(read->index, 2);
        EXPECT_EQ(read->index, stored.record.header.index);
        EXPECT_FALSE(read->fill);
        EXPECT_EQ(read->materialType, written->materialType);
        EXPECT_EQ(read->ambientReflection, written->ambientReflection);
        EXPECT_EQ(read->diffuseReflection, written->diffuseReflection);
        EXPECT_EQ(read->specularReflection, written->specularReflection);
        EXPECT_EQ(read->transparency, written->transparency);
        EXPECT_EQ(read->shine, written->shine);
        EXPECT_EQ(read->transparencyAttenuation, written->transparencyAttenuation);
        EXPECT_EQ(read->emissionAttenuation, written->emissionAttenuation);
        EXPECT_EQ(read->surfaceColor.green, 0.2);
        EXPECT_EQ(read->specularColor.blue, 0.6);
        EXPECT_EQ(read->emissionColor.red, 0.7);
        EXPECT_EQ(read->fillColorIndex, 21);
        EXPECT_EQ(read->textureStatus, 3);
        EXPECT_EQ(read->textureSizeX, 1.25);
        EXPECT_EQ(read->textureSizeY, 2.5);
        EXPECT_EQ(read->textureAngle, 0.75);
        EXPECT_EQ(read->textureName, u"Sandstein.jpg");
        // The uuid is derived from the host guid through ExpectedUuid.
        EXPECT_EQ(read->uuid, ExpectedUuid(stored.record.header.guid));
        // The read leaves a proxy in the reader that carries the stored host index.
        EXPECT_EQ(reader.GetProxy(read).attributeIndex, stored.record.header.index);
        EXPECT_EQ(reader.LastResult(), SyncResult::Imported);
    }
}

// A written -1 arrives as -1. A stored 65536 + 3 = 0x10003 reads back as 3, so the read keeps only
// the low 16 bits.
TEST_F(AttributeResourcesTest, MaterialTypeIsSignExtendedOnWriteAndCutToSixteenBitsOnRead) {
    auto negative = MakeMaterial(u"negative");
    negative->materialType = -1;
    InCommand([&] {
        SynchronizationContext ctx;
        ctx.Model2API(negative);
    });
    EXPECT_EQ(Stored(API_AttrType_SurfaceMaterial, u"negative").record.material.materialType, -1);

    API_Attribute record = ZeroRecord(API_AttrType_SurfaceMaterial);
    record.material.materialType = 65536 + 3;
    // Planted directly through hostsim because the writer cannot store a value this wide.
    const Int32 index = hostsim::AddAttribute(record, u"wide");
    SynchronizationContext ctx;
    auto read = std::make_shared<SurfaceMaterialAttribute>();
    SurfaceMaterialResource resource;
    resource.attribute.header.index = index;
    resource.Api2Model(read, ctx, 1);
    EXPECT_EQ(read->materialType, 3);
}

// A texture file gives the material a texture location. The read allocates one host heap location,
// and it must be freed once the context and resource go away.
TEST_F(AttributeResourcesTest, ReadingATexturedMaterialReleasesTheTextureLocation) {
    API_Attribute record = ZeroRecord(API_AttrType_SurfaceMaterial);
    const Int32 index = hostsim::AddAttribute(record, u"textured");
    hostsim::SetTextureFile(index, "/Textures/Sandstein.jpg");
    {
        // The context and resource live in an inner block so their destructors run before
        // ExpectHostMemoryBack.
        SynchronizationContext ctx;
        auto read = std::make_shared<SurfaceMaterialAttribute>();
        SurfaceMaterialResource resource;
        resource.attribute.header.index = index;
        resource.Api2Model(read, ctx, 1);
        EXPECT_EQ(hostsim::LiveHeapLocations(), 1) << "the get allocates the location";
    }
    ExpectHostMemoryBack();
}

// The material's fill index: the fill's index as this context recorded it, else the fill's own.
TEST_F(AttributeResourcesTest, MaterialRefersToItsFillByTheRecordedIndex) {
    // After 64 skipped slots the fill takes index 65, which differs from the own indices 7 and 3
    // used below and from 0.
    SkipFillSlots(64);
    const Int32 solidIndex = hostsim::AddSolidFill(u"Vollton");
    ASSERT_EQ(solidIndex, 65);

    struct Case {
        const char* what;
        bool withFill;
        bool readThroughContext;
        std::int16_t ownIndex; // the fill object's index when not read through the context
        // The fillIndex the stored material must carry.
        Int32 expected;
    };
    // Worked cases: with no fill the index is 0. A recorded fill gives 65. An unrecorded fill with
    // own index 7 gives 7. A recorded fill whose own index was changed to 3 still gives 65,
    // because the recorded index wins.
    const Case cases[] = {
        {"no fill", false, false, 0, 0},
        {"fill read back through the same context", true, true, 0, 65},
        {"fill known only by its own index", true, false, 7, 7},
        {"stale own index of a recorded fill", true, true, 3, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto material = MakeMaterial(u"material");
        SynchronizationContext ctx;
        if (c.withFill) {
            // The fill is either read through this same context, and so recorded, or a fresh
            // object the context has never seen.
            material->fill = c.readThroughContext ? ReadFill(ctx, solidIndex)
                                                  : std::make_shared<SolidFillAttribute>();
            if (c.ownIndex != 0)
                material->fill->index = c.ownIndex;
        }
        // The fill count taken before the write must stay the same, so writing a material never
        // writes its fill as well.
        const int fillsBefore = hostsim::AttributeCount(API_AttrType_Fill);
        InCommand([&] { ctx.Model2API(material); });
        EXPECT_EQ(Stored(API_AttrType_SurfaceMaterial, u"material").record.material.fillIndex,
                  c.expected);
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_Fill), fillsBefore) << "no fill written";
    }
}

// ---- Fills ----

TEST_F(AttributeResourcesTest, SolidFillReadsBackWithSignExtendedFlags) {
    API_Attribute record = ZeroRecord(API_AttrType_Fill);
    record.header.flags = 0x8001;
    record.filltype.subType = APIFill_Solid;
    // The 0xFF and 0x80 bytes check that pattern bytes with the high bit set are copied unchanged.
    const unsigned char pattern[8] = {0xFF, 1, 2, 3, 4, 5, 6, 0x80};
    std::memcpy(record.filltype.bitPattern, pattern, 8);
    record.filltype.spacingX = 0.5;
    record.filltype.spacingY = 0.25;
    record.filltype.angle = 1.5;
    record.filltype.extraValue = 9.75;
    const Int32 index = hostsim::AddAttribute(record, u"Vollton");

    SynchronizationContext ctx;
    auto fill = std::make_shared<SolidFillAttribute>();
    {
        SolidFillResource resource;
        resource.attribute.header.index = index;
        resource.Api2Model(fill, ctx, 1);
    }
    EXPECT_EQ(fill->name, u"Vollton");
    EXPECT_EQ(fill->index, index);
    EXPECT_EQ(fill->flags, -32767);
    EXPECT_TRUE(std::equal(fill->pattern.begin(), fill->pattern.end(), pattern));
    EXPECT_EQ(fill->spacingX, 0.5);
    EXPECT_EQ(fill->spacingY, 0.25);
    EXPECT_EQ(fill->angle, 1.5);
    EXPECT_EQ(fill->extraValue, 9.75);
    // Exactly one extended-definition fetch is made for one solid fill read.
    EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_GetDefExt"), 1);
}

void SetFillCommon(FillAttribute& fill, const char16_t* name) {
    fill.name = name;
    // 0x12345 is wider than 16 bits. ExpectFillCommon expects 0x2345 = 0x12345 & 0xFFFF, so the
    // writer keeps only the low 16 bits.
    fill.flags = 0x12345;
    fill.pattern = {1, 2, 3, 4, 5, 6, 7, 8};
    fill.spacingX = 0.5;
    fill.spacingY = 0.75;
    fill.angle = 0.25;
    fill.extraValue = 4.5;
}

// Checks the fields every fill subtype shares, as set by SetFillCommon, plus the subtype written.
void ExpectFillCommon(const API_Attribute& stored, API_FillSubtype subtype) {
    EXPECT_EQ(stored.header.flags, 0x2345);
    EXPECT_EQ(stored.filltype.subType, subtype);
    const unsigned char pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(stored.filltype.bitPattern, pattern, 8), 0);
    EXPECT_EQ(stored.filltype.spacingX, 0.5);
    EXPECT_EQ(stored.filltype.spacingY, 0.75);
    EXPECT_EQ(stored.filltype.angle, 0.25);
    EXPECT_EQ(stored.filltype.extraValue, 4.5);
}

TEST_F(AttributeResourcesTest, VectorFillWritesItsLinesAndTheirPartPairs) {
    auto fill = std::make_shared<VectorFillAttribute>();
    SetFillCommon(*fill, u"Schraffur");
    fill->fillOffset = {1.0, 2.0};
    fill->fillExtent = {3.0, 4.0};
    FillLineItem first;
    first.origin = {0.5, 0.25};
    first.angle = 0.125;
    first.offset = {1.5, 2.5};
    first.dashes = {10.0, 20.0};
    first.gaps = {1.0, 2.0};
    FillLineItem second;
    second.origin = {5.0, 6.0};
    second.angle = 1.0;
    second.offset = {7.0, 8.0};
    second.dashes = {30.0};
    second.gaps = {3.0};
    // Worked layout: the first line has 2 dashes and 2 gaps, so partCount is 4 and firstPart is 0.
    // The second line has 1 dash and 1 gap, so partCount is 2 and firstPart is 4. Parts alternate
    // dash, gap across all lines: 10, 1, 20, 2, 30, 3.
    fill->lines = {first, second};
    InCommand([&] {
        SynchronizationContext ctx;
        // Created because the context has not seen this fill before.
        EXPECT_EQ(ctx.Model2API(fill), SyncResult::Created);
    });

    const hostsim::StoredAttribute stored = Stored(API_AttrType_Fill, u"Schraffur");
    ExpectFillCommon(stored.record, APIFill_Vector);
    EXPECT_EQ(stored.record.filltype.lineCount, 2);
    EXPECT_EQ(stored.record.filltype.patternOrigin.y, 2.0);
    EXPECT_EQ(stored.record.filltype.patternSize.x, 3.0);
    ASSERT_EQ(stored.parts.fillLines.size(), 2u);
    const API_FillLine& l0 = stored.parts.fillLines[0];
    const API_FillLine& l1 = stored.parts.fillLines[1];
    EXPECT_EQ(l0.start.x, 0.5);
    EXPECT_EQ(l0.direction, 0.125);
    EXPECT_EQ(l0.offset.y, 2.5);
    EXPECT_EQ(l0.partCount, 4);
    EXPECT_EQ(l0.firstPart, 0);
    EXPECT_EQ(l1.start.y, 6.0);
    EXPECT_EQ(l1.partCount, 2);
    EXPECT_EQ(l1.firstPart, 4);
    EXPECT_THAT(stored.parts.fillParts, ElementsAre(10.0, 1.0, 20.0, 2.0, 30.0, 3.0));
}

TEST_F(AttributeResourcesTest, VectorFillWithUnequalPartListsThrowsAndWritesNothing) {
    auto fill = std::make_shared<VectorFillAttribute>();
    fill->name = u"Schraffur";
    FillLineItem item;
    item.dashes = {1.0, 2.0, 3.0};
    item.gaps = {1.0, 2.0};
    fill->lines = {FillLineItem(), item};
    SynchronizationContext ctx;
    EXPECT_THAT([&] { InCommand([&] { ctx.Model2API(fill); }); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("VectorFillResource: line 1 has 3 dashes and 2 gaps")));
    // The mismatch is caught before any fill reaches the project.
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_Fill), 0);
}

TEST_F(AttributeResourcesTest, SymbolFillWritesItsItems) {
    auto fill = std::make_shared<SymbolFillAttribute>();
    SetFillCommon(*fill, u"Symbole");
    fill->fillOffset = {1.0, 2.0};
    fill->fillExtent = {3.0, 4.0};
    fill->items = {{{0.5, 1.5}, {2.5, 3.5}}, {{4.5, 5.5}, {6.5, 7.5}}};
    InCommand([&] {
        SynchronizationContext ctx;
        ctx.Model2API(fill);
    });
    const hostsim::StoredAttribute stored = Stored(API_AttrType_Fill, u"Symbole");
    ExpectFillCommon(stored.record, APIFill_Symbol);
    EXPECT_EQ(stored.record.filltype.symbolItemCount, 2);
    EXPECT_EQ(stored.record.filltype.patternSize.y, 4.0);
    ASSERT_EQ(stored.parts.symbolItems.size(), 2u);
    EXPECT_EQ(stored.parts.symbolItems[0].position.y, 1.5);
    EXPECT_EQ(stored.parts.symbolItems[0].offset.x, 2.5);
    EXPECT_EQ(stored.parts.symbolItems[1].position.x, 4.5);
    EXPECT_EQ(stored.parts.symbolItems[1].offset.y, 7.5);
}

TEST_F(AttributeResourcesTest, ImageFillWritesItsTexture) {
    auto fill = std::make_shared<ImageFillAttribute>();
    SetFillCommon(*fill, u"Bild");
    fill->fillOffset = {1.0, 2.0};
    fill->fillExtent = {3.0, 4.0};
    fill->textureName = u"Ziegel.png";
    fill->textureStatus = 5;
    // textureAngle is stored as image.value and textureSize as image.size.
    fill->textureAngle = 0.5;
    fill->textureSize = {2.0, 3.0};
    InCommand([&] {
        SynchronizationContext ctx;
        ctx.Model2API(fill);
    });
    const hostsim::StoredAttribute stored = Stored(API_AttrType_Fill, u"Bild");
    ExpectFillCommon(stored.record, APIFill_Image);
    EXPECT_EQ(stored.record.filltype.patternOrigin.x, 1.0);
    EXPECT_EQ(hostsim::FieldText(stored.record.filltype.image.textureName), u"Ziegel.png");
    EXPECT_EQ(stored.record.filltype.image.textureStatus, 5);
    EXPECT_EQ(stored.record.filltype.image.value, 0.5);
    EXPECT_EQ(stored.record.filltype.image.size.x, 2.0);
    EXPECT_EQ(stored.record.filltype.image.size.y, 3.0);
}

// ---- Fixed text fields ----

struct TextLimitCase {
    const char* what;
    std::size_t length;
    bool fits;
};
// Boundary lengths around the 256-unit field: 255 and 256 are stored, and 257 is refused.
const TextLimitCase kTextLimits[] = {
    {"255 units", 255, true},
    {"exactly the limit", 256, true},
    {"one over the limit", 257, false},
};

// Each writer puts `text` into one 256-unit field and answers the attribute's type and name.
struct TextFieldWriter {
    const char* field;
    // Builds an object named "target" that carries the given text in the field under test.
    std::function<std::shared_ptr<PlanObject>(const std::u16string&)> make;
    API_AttributeTypeID type;
    // Pulls the same field back out of the stored host record.
    std::function<std::u16string(const API_Attribute&)> read;
};

TEST_F(AttributeResourcesTest, TextFieldsTakeUpToTheirLimitAndRefuseLongerTexts) {
    const TextFieldWriter writers[] = {
        {"surface-material texture",
         [](const std::u16string& t) {
             auto m = MakeMaterial(u"target");
             m->textureName = t;
             return m;
         },
         API_AttrType_SurfaceMaterial,
         [](const API_Attribute& a) { return hostsim::FieldText(a.material.texture.name); }},
        {"image-fill texture",
         [](const std::u16string& t) {
             auto f = std::make_shared<ImageFillAttribute>();
             f->name = u"target";
             f->textureName = t;
             return f;
         },
         API_AttrType_Fill,
         [](const API_Attribute& a) { return hostsim::FieldText(a.filltype.image.textureName); }},
        {"zone-category code",
         [](const std::u16string& t) {
             auto z = std::make_shared<ZoneCategoryAttribute>();
             z->name = u"target";
             z->code = t;
             return z;
         },
         API_AttrType_ZoneCategory,
         [](const API_Attribute& a) { return hostsim::FieldText(a.zoneCat.categoryCode); }},
        {"zone-category stamp name",
         [](const std::u16string& t) {
             auto z = std::make_shared<ZoneCategoryAttribute>();
             z->name = u"target";
             z->stampName = t;
             return z;
         },
         API_AttrType_ZoneCategory,
         [](const API_Attribute& a) { return hostsim::FieldText(a.zoneCat.stampName); }},
    };
    // Every writer is run with every length, giving 12 runs, each on a freshly reset host.
    for (const TextFieldWriter& w : writers) {
        for (const TextLimitCase& c : kTextLimits) {
            SCOPED_TRACE(std::string(w.field) + ", " + c.what);
            ResetHostForTest();
            const std::u16string text(c.length, u'x');
            SynchronizationContext ctx;
            auto object = w.make(text);
            if (c.fits) {
                InCommand([&] { EXPECT_EQ(ctx.Model2API(object), SyncResult::Created); });
                EXPECT_EQ(w.read(Stored(w.type, u"target").record), text);
            } else {
                EXPECT_THAT(
                    [&] { InCommand([&] { ctx.Model2API(object); }); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq("CopyString: limit exceeded!")));
                // An over-long text throws before the create call, so no attribute of that type
                // exists.
                EXPECT_EQ(hostsim::AttributeCount(w.type), 0);
                EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_CreateExt"), 0);
            }
            // Host memory must come back on both the success and the throwing paths.
            ExpectHostMemoryBack();
        }
    }
}

// ---- Building materials ----

TEST_F(AttributeResourcesTest, BuildingMaterialRoundTripKeepsTextsValuesAndFlags) {
    // The fill is added once and is shared by both flag cases.
    const Int32 fillIndex = hostsim::AddSolidFill(u"Vollton");
    // Each case sets exactly one of the two flags, so a swapped pair of flags would fail one of
    // them.
    const bool flagCases[][2] = {{true, false}, {false, true}};
    for (const auto& flags : flagCases) {
        SCOPED_TRACE(flags[0] ? "first flag set" : "second flag set");
        const int defExtReads = hostsim::CallCount("ACAPI_Attribute_GetDefExt");
        SynchronizationContext ctx;
        auto written = std::make_shared<BuildingMaterialAttribute>();
        written->name = flags[0] ? u"Beton" : u"Ziegel";
        written->id = u"B-25";
        written->manufacturer = u"Werk S\u00FCd";
        written->description = u"Ortbeton";
        written->priority = 42;
        // The fill must be read through `ctx`; a fill the context never recorded makes the write
        // throw (see BuildingMaterialNeedsItsFillRecordedInTheContext).
        written->fill = ReadFill(ctx, fillIndex);
        written->fillPen = 3;
        written->fillBackgroundPen = 4;
        written->surfaceMaterial =
            MakeMaterial(std::u16string(written->name) + u" Oberfl\u00E4che");
        written->options = 77;
        written->physicalValues = {1.5, 2400.0, 880.0};
        written->offset = {0.25, 0.5};
        written->firstFlag = flags[0];
        written->secondFlag = flags[1];
        InCommand([&] { EXPECT_EQ(ctx.Model2API(written), SyncResult::Created); });

        const hostsim::StoredAttribute stored =
            Stored(API_AttrType_BuildingMaterial, written->name);
        EXPECT_EQ(stored.record.buildingMaterial.cutFillIndex, fillIndex);
        EXPECT_EQ(stored.record.buildingMaterial.cutMaterialIndex,
                  ctx.GetProxy(written->surfaceMaterial).attributeIndex);
        // The manufacturer is kept as the second of the stored texts.
        EXPECT_EQ(stored.texts[1], u"Werk S\u00FCd");

        auto read = std::make_shared<BuildingMaterialAttribute>();
        read->fill = written->fill;
        read->surfaceMaterial = written->surfaceMaterial;
        {
            BuildingMaterialResource resource;
            resource.name = GS::UniString(written->name);
            resource.Api2Model(read, ctx, 1);
        }
        EXPECT_EQ(read->id, u"B-25");
        EXPECT_EQ(read->manufacturer, u"Werk S\u00FCd");
        EXPECT_EQ(read->description, u"Ortbeton");
        EXPECT_EQ(read->priority, 42);
        EXPECT_FALSE(read->fill);
        EXPECT_FALSE(read->surfaceMaterial);
        EXPECT_EQ(read->fillPen, 3);
        EXPECT_EQ(read->fillBackgroundPen, 4);
        EXPECT_EQ(read->options, 77);
        EXPECT_EQ(read->physicalValues[1], 2400.0);
        EXPECT_EQ(read->offset.y, 0.5);
        EXPECT_EQ(read->firstFlag, flags[0]);
        EXPECT_EQ(read->secondFlag, flags[1]);
        EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_GetDefExt") - defExtReads, 1)
            << "only the fill's read";
    }
}

TEST_F(AttributeResourcesTest, BuildingMaterialReadWithUnsetTextPointersReadsEmptyTexts) {
    auto written = std::make_shared<BuildingMaterialAttribute>();
    written->name = u"Beton";
    written->id = u"B-25";
    written->manufacturer = u"Werk";
    written->description = u"Ortbeton";
    written->priority = 7;
    SynchronizationContext ctx;
    InCommand([&] { ctx.Model2API(written); });

    // Only the resource's own search points the text pointers; a get without it leaves them unset.
    BuildingMaterialResource resource;
    resource.name = GS::UniString(u"Beton");
    // A plain host get rather than the resource's search, so the text pointers stay unset, as the
    // assert below confirms.
    ASSERT_EQ(ACAPI_Attribute_Get(&resource.attribute), NoError);
    ASSERT_EQ(resource.attribute.buildingMaterial.idText, nullptr);
    auto read = std::make_shared<BuildingMaterialAttribute>();
    // Preset to non-empty values so the empty results below show that the read overwrote them.
    read->id = u"old";
    read->manufacturer = u"old";
    read->description = u"old";
    // Calls the implementation directly so the resource's own search does not run first.
    resource.Api2ModelImpl(*read, ctx, 1);
    EXPECT_EQ(read->name, u"Beton");
    EXPECT_EQ(read->priority, 7);
    EXPECT_EQ(read->id, u"");
    EXPECT_EQ(read->manufacturer, u"");
    EXPECT_EQ(read->description, u"");
}

TEST_F(AttributeResourcesTest, BuildingMaterialNeedsItsFillRecordedInTheContext) {
    auto material = std::make_shared<BuildingMaterialAttribute>();
    material->name = u"Beton";
    // A fresh fill that was never read through `ctx`, so the context has no proxy for it.
    material->fill = std::make_shared<SolidFillAttribute>();
    SynchronizationContext ctx;
    EXPECT_THAT([&] { InCommand([&] { ctx.Model2API(material); }); },
                ThrowsMessage<lumvex::LumvexException>(StrEq(
                    "SynchronizationContext.GetProxy(): SolidFillAttribute not imported yet :(")));
    // The missing proxy is reported before the building material is stored.
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_BuildingMaterial), 0);
}

// ---- Composites and layers ----

std::shared_ptr<CompositeAttribute> Composite(std::size_t lineComponents) {
    // A composite with two skins, the first using a new "Ziegel" building material and the second
    // with none. Line component i gets line type -(i + 1) and pen 10 + i, so i = 2 gives -3 and
    // 12. A valid composite needs one line more than it has skins.
    auto c = std::make_shared<CompositeAttribute>();
    c->name = u"Wand 36";
    c->flags = 0x0102;
    c->totalThickness = 0.365;
    auto brick = std::make_shared<BuildingMaterialAttribute>();
    brick->name = u"Ziegel";
    c->skins = {{brick, 0.24, 5, 1}, {nullptr, 0.125, 6, 2}};
    for (std::size_t i = 0; i < lineComponents; ++i)
        c->lineComponents.push_back(
            {-static_cast<std::int32_t>(i) - 1, static_cast<std::int16_t>(10 + i)});
    return c;
}

TEST_F(AttributeResourcesTest, CompositeWritesSkinsWithTheirBuildingMaterialsAndLines) {
    auto composite = Composite(3);
    SynchronizationContext ctx;
    // Writing the composite also writes the building material of its first skin.
    InCommand([&] { EXPECT_EQ(ctx.Model2API(composite), SyncResult::Created); });

    const hostsim::StoredAttribute stored = Stored(API_AttrType_Composite, u"Wand 36");
    EXPECT_EQ(stored.record.header.flags, 0x0102);
    EXPECT_EQ(stored.record.compWall.totalThickness, 0.365);
    EXPECT_EQ(stored.record.compWall.skinCount, 2);
    ASSERT_EQ(stored.parts.skins.size(), 2u);
    const auto brick = Stored(API_AttrType_BuildingMaterial, u"Ziegel");
    EXPECT_EQ(stored.parts.skins[0].buildingMaterial, brick.record.header.index);
    EXPECT_EQ(stored.parts.skins[0].framePen, 5);
    EXPECT_EQ(stored.parts.skins[0].flags, 1);
    EXPECT_EQ(stored.parts.skins[0].thickness, 0.24);
    // A skin with no building material is stored with index 0.
    EXPECT_EQ(stored.parts.skins[1].buildingMaterial, 0);
    EXPECT_EQ(stored.parts.skins[1].thickness, 0.125);
    ASSERT_EQ(stored.parts.lineComponents.size(), 3u);
    EXPECT_EQ(stored.parts.lineComponents[2].lineType, -3);
    EXPECT_EQ(stored.parts.lineComponents[2].linePen, 12);
    // The reserved field of each line component is written as 0.
    EXPECT_EQ(stored.parts.lineComponents[0].reserved, 0);
}

TEST_F(AttributeResourcesTest, CompositeWithoutOneLineMoreThanSkinsThrows) {
    // Two skins need 3 line components; both 2 and 4 are refused.
    for (std::size_t lines : {std::size_t(2), std::size_t(4)}) {
        SCOPED_TRACE(lines);
        auto composite = Composite(lines);
        SynchronizationContext ctx;
        EXPECT_THAT([&] { InCommand([&] { ctx.Model2API(composite); }); },
                    ThrowsMessage<lumvex::LumvexException>(
                        StrEq("boost::size(a.LineComponents()) != c.nComps + 1")));
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_Composite), 0);
        // The check runs before the skin's building material is written, so neither attribute
        // exists.
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_BuildingMaterial), 0);
    }
}

// With no skins, the single remaining line component satisfies skins + 1 = 1.
TEST_F(AttributeResourcesTest, CompositeWithoutSkinsKeepsItsOneLineComponent) {
    auto composite = Composite(1);
    composite->skins.clear();
    SynchronizationContext ctx;
    InCommand([&] { EXPECT_EQ(ctx.Model2API(composite), SyncResult::Created); });
    const hostsim::StoredAttribute stored = Stored(API_AttrType_Composite, u"Wand 36");
    EXPECT_EQ(stored.record.compWall.skinCount, 0);
    EXPECT_TRUE(stored.parts.skins.empty());
    ASSERT_EQ(stored.parts.lineComponents.size(), 1u);
    EXPECT_EQ(stored.parts.lineComponents[0].lineType, -1);
    EXPECT_EQ(stored.parts.lineComponents[0].linePen, 10);
}

// Counts that the host keeps in 16 bits: the skins of a composite and the parts of each line of
// a vector fill (two per dash).
TEST_F(AttributeResourcesTest, CountsBeyondTheirRecordFieldThrowBeforeAnythingIsWritten) {
    // Builds a composite with n skins where only the first has a building material, plus the n + 1
    // line components a valid composite needs.
    auto skins = [](std::size_t n) {
        auto c = std::make_shared<CompositeAttribute>();
        c->name = u"Wand";
        auto brick = std::make_shared<BuildingMaterialAttribute>();
        brick->name = u"Ziegel";
        c->skins.assign(n, {nullptr, 0.01, 1, 0});
        c->skins.front().buildingMaterial = brick;
        c->lineComponents.assign(n + 1, {-1, 1});
        return c;
    };
    auto dashes = [](std::size_t n) {
        auto f = std::make_shared<VectorFillAttribute>();
        f->name = u"Schraffur";
        FillLineItem item;
        item.dashes.assign(n, 1.0);
        item.gaps.assign(n, 0.5);
        f->lines = {FillLineItem(), item};
        return f;
    };
    struct Case {
        const char* what;
        std::function<SyncResult(SynchronizationContext&)> write;
        API_AttributeTypeID type;
        const char* message; // null: written
    };
    // Limits traced: 32767 skins are written, while 32768 and 65536 are refused. 16383 dashes make
    // 32766 parts and are written, while 16384 dashes make 32768 parts and are refused.
    const Case cases[] = {
        {"32767 skins", [&](SynchronizationContext& ctx) { return ctx.Model2API(skins(32767)); },
         API_AttrType_Composite, nullptr},
        {"65536 skins", [&](SynchronizationContext& ctx) { return ctx.Model2API(skins(65536)); },
         API_AttrType_Composite, "Count out of range: \"Wand\" has 65536 skins"},
        {"32768 skins", [&](SynchronizationContext& ctx) { return ctx.Model2API(skins(32768)); },
         API_AttrType_Composite, "Count out of range: \"Wand\" has 32768 skins"},
        {"16383 dashes", [&](SynchronizationContext& ctx) { return ctx.Model2API(dashes(16383)); },
         API_AttrType_Fill, nullptr},
        {"16384 dashes", [&](SynchronizationContext& ctx) { return ctx.Model2API(dashes(16384)); },
         API_AttrType_Fill, "Count out of range: \"Schraffur\" has 32768 parts on line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        SynchronizationContext ctx;
        if (c.message == nullptr) {
            InCommand([&] { EXPECT_EQ(c.write(ctx), SyncResult::Created); });
            ASSERT_EQ(hostsim::AttributeCount(c.type), 1);
            // After a reset the only attribute of that type sits at index 1.
            const hostsim::StoredAttribute stored = *hostsim::Attribute(c.type, 1);
            if (c.type == API_AttrType_Composite) {
                EXPECT_EQ(stored.record.compWall.skinCount, 32767);
                EXPECT_EQ(stored.parts.skins.size(), 32767u);
                EXPECT_EQ(stored.parts.lineComponents.size(), 32768u);
            } else {
                EXPECT_EQ(stored.parts.fillLines[1].partCount, 32766);
                EXPECT_EQ(stored.parts.fillParts.size(), 32766u);
            }
            continue;
        }
        EXPECT_THAT([&] { InCommand([&] { c.write(ctx); }); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq(c.message)));
        EXPECT_EQ(hostsim::AttributeCount(c.type), 0);
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_BuildingMaterial), 0);
        // No handle was allocated, so the range check comes before any host allocation.
        EXPECT_EQ(hostsim::CallCount("BMAllocateHandle"), 0);
    }
}

// Every handle a writer makes, made to fail in turn: the write throws std::bad_alloc, the
// project is unchanged and no host memory is left behind.
TEST_F(AttributeResourcesTest, WriterThatRunsOutOfHostMemoryThrowsAndWritesNothing) {
    FillLineItem line;
    line.dashes = {1.0, 2.0};
    line.gaps = {0.5, 0.5};
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Attribute>()> make;
        API_AttributeTypeID type;
        // How many host handles this writer allocates; the test expects that many failing runs.
        int allocations;
    };
    const Case cases[] = {
        {"vector fill",
         [&] {
             auto f = std::make_shared<VectorFillAttribute>();
             f->name = u"Schraffur";
             f->lines = {line, line};
             return f;
         },
         API_AttrType_Fill, 2},
        {"symbol fill",
         [] {
             auto f = std::make_shared<SymbolFillAttribute>();
             f->name = u"Symbole";
             f->items = {{{0.5, 1.5}, {2.5, 3.5}}};
             return f;
         },
         API_AttrType_Fill, 1},
        {"composite with a building material", [] { return Composite(3); }, API_AttrType_Composite,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The body returns false when the injected allocation failure surfaced as std::bad_alloc
        // and true when the write went through; the returned count is compared with the expected
        // allocations.
        const int failures = FailEachAllocationInTurn("BMAllocateHandle", [&] {
            SynchronizationContext ctx;
            const std::shared_ptr<Attribute> attribute = c.make();
            try {
                InCommand([&] { ctx.Model2API(attribute); });
            } catch (const std::bad_alloc&) {
                EXPECT_EQ(hostsim::AttributeCount(c.type), 0);
                EXPECT_EQ(hostsim::AttributeCount(API_AttrType_BuildingMaterial), 0);
                ExpectHostMemoryBack();
                return false;
            }
            EXPECT_EQ(hostsim::AttributeCount(c.type), 1);
            return true;
        });
        EXPECT_EQ(failures, c.allocations);
        // The successful final run leaves an attribute behind, so the host is reset before the
        // next case.
        ResetHostForTest();
    }
}

TEST_F(AttributeResourcesTest, LayerIsWrittenByNameAndReadBackWithItsIndex) {
    auto layer = std::make_shared<LayerAttribute>();
    layer->name = u"Farbe";
    SynchronizationContext ctx;
    InCommand([&] {
        EXPECT_EQ(ctx.Model2API(layer), SyncResult::Created);
        EXPECT_EQ(ctx.Model2API(layer), SyncResult::Modified);
    });
    const hostsim::StoredAttribute stored = Stored(API_AttrType_Layer, u"Farbe");
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_Layer), 1);

    auto read = std::make_shared<LayerAttribute>();
    LayerResource resource;
    resource.name = GS::UniString(u"Farbe");
    resource.Api2Model(read, ctx, 1);
    EXPECT_EQ(read->index, stored.record.header.index);
    // The read yields the same uuid that the written layer carries.
    EXPECT_EQ(read->uuid, layer->uuid);
}

// ---- Zone categories ----

TEST_F(AttributeResourcesTest, ZoneCategoryFindsItsStampAndTakesItsParameters) {
    hostsim::LibPartDefinition other;
    other.name = u"Other";
    // Added before the stamp so the stamp is not the first library part and must be found by its
    // name.
    hostsim::AddLibraryPart(other);
    hostsim::LibPartDefinition stamp;
    stamp.name = u"Raumstempel";
    hostsim::LibPartParameter height;
    height.name = "height";
    height.real = 2.5;
    stamp.parameters = {height};
    const Int32 stampIndex = hostsim::AddLibraryPart(stamp);

    auto category = std::make_shared<ZoneCategoryAttribute>();
    category->name = u"Wohnen";
    category->code = u"W1";
    category->stampName = u"Raumstempel";
    category->color = {0.25, 0.5, 0.75};
    SynchronizationContext ctx;
    InCommand([&] { EXPECT_EQ(ctx.Model2API(category), SyncResult::Created); });
    // The write stores the found library part's index on the model object itself.
    EXPECT_EQ(category->libPartIndex, stampIndex);

    const hostsim::StoredAttribute stored = Stored(API_AttrType_ZoneCategory, u"Wohnen");
    EXPECT_EQ(hostsim::FieldText(stored.record.zoneCat.categoryCode), u"W1");
    EXPECT_EQ(hostsim::FieldText(stored.record.zoneCat.stampName), u"Raumstempel");
    EXPECT_EQ(stored.record.zoneCat.rgb.blue, 0.75);
    // One stamp parameter gives exactly one API_AddParType's worth of bytes.
    EXPECT_EQ(stored.parts.zoneParamBytes.size(), sizeof(API_AddParType));

    auto read = std::make_shared<ZoneCategoryAttribute>();
    {
        ZoneCategoryResource resource;
        resource.name = GS::UniString(u"Wohnen");
        resource.Api2Model(read, ctx, 1);
    }
    EXPECT_EQ(read->libPartIndex, stampIndex);
    EXPECT_EQ(read->color.green, 0.5);
    // After the read, the code field is still empty.
    EXPECT_TRUE(read->code.empty()) << "code and stamp name are not read back";
}

TEST_F(AttributeResourcesTest, ZoneCategoryWithoutItsStampIsWrittenWithoutParameters) {
    auto category = std::make_shared<ZoneCategoryAttribute>();
    category->name = u"Wohnen";
    category->stampName = u"missing";
    category->libPartIndex = 9;
    SynchronizationContext ctx;
    InCommand([&] { EXPECT_EQ(ctx.Model2API(category), SyncResult::Created); });
    // With no stamp found, the index already on the object is kept.
    EXPECT_EQ(category->libPartIndex, 9);
    EXPECT_TRUE(Stored(API_AttrType_ZoneCategory, u"Wohnen").parts.zoneParamBytes.empty());
    // Parameters are never requested when no stamp is found.
    EXPECT_EQ(hostsim::CallCount("ACAPI_LibPart_GetParams"), 0);
}

// ---- Search and indices ----

TEST_F(AttributeResourcesTest, SearchWithoutIndexOrNameUsesTheHeaderOnlyWithoutAGuid) {
    SynchronizationContext ctx;
    auto fill = std::make_shared<SolidFillAttribute>();
    {
        SolidFillResource resource;
        // A guid is set but there is no index or name, so the resource throws code -7003 without
        // making any search.
        resource.attribute.header.guid.data1 = 1;
        try {
            resource.Api2Model(fill, ctx, 1);
            ADD_FAILURE() << "no exception";
        } catch (const SyncException& e) {
            EXPECT_EQ(e.code, -7003);
            EXPECT_STREQ(e.what(), "Insufficent information for SearchAPIObjectImpl()");
        }
        EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_Search"), 0);
    }
    {
        SolidFillResource resource;
        // With no guid, index or name the header goes to one host search, which fails and throws.
        EXPECT_THROW(resource.Api2Model(fill, ctx, 1), SyncException);
        EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_Search"), 1);
    }
}

TEST_F(AttributeResourcesTest, HostIndexBeyondSixteenBitsThrowsNamingTheAttribute) {
    // 32767 skipped slots put the fill at 32768, one above the largest signed 16-bit value.
    SkipFillSlots(32767);
    const Int32 index = hostsim::AddSolidFill(u"Weit hinten");
    ASSERT_EQ(index, 32768);
    SynchronizationContext ctx;
    auto fill = std::make_shared<SolidFillAttribute>();
    SolidFillResource resource;
    resource.attribute.header.index = index;
    EXPECT_THAT([&] { resource.Api2Model(fill, ctx, 1); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("Attribute index out of range: \"Weit hinten\" has host index 32768")));
    // The failed read records no proxy for the fill.
    EXPECT_EQ(ctx.FindProxy(fill), nullptr);
}

TEST_F(AttributeResourcesTest, FailedCreateReleasesTheHandlesItMade) {
    auto fill = std::make_shared<VectorFillAttribute>();
    fill->name = u"Schraffur";
    FillLineItem item;
    item.dashes = {1.0};
    item.gaps = {2.0};
    fill->lines = {item};
    SynchronizationContext ctx;
    // The create call is made to fail with APIERR_MEMFULL; Model2API reports Failed rather than
    // throwing.
    hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_MEMFULL);
    InCommand([&] { EXPECT_EQ(ctx.Model2API(fill), SyncResult::Failed); });
    // The two handles built for the create, one for fill lines and one for fill parts, are both
    // released when the attribute definitions are disposed.
    EXPECT_EQ(hostsim::ReleasedByAttrDefsDispose(), 2) << "fill lines and fill parts";
}

} // namespace

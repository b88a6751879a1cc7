// ACUtilsTest.cpp: members of the compatibility library with logic of their own, against the
// stand-in: attribute deletion, pen colours, neighbour and element-type names, error texts,
// type accessors, the guid handle and the session report.
#include "ACUtils.hpp"

#include "ToolboxHelpers.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Selectors.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"
#include "support/HostCommands.hpp"

#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Adds a surface material under the given name and returns the index the host gave it.
Int32 AddMaterial(const char16_t* name) {
    API_Attribute a{};
    a.header.typeID = API_AttrType_SurfaceMaterial;
    return hostsim::AddAttribute(a, name);
}

// Builds a zero-filled host pointer holding the indices. An empty list makes a zero-byte block and
// skips the copy. The caller owns the block and kills it with BMKillPtr.
int* IndexBlock(std::initializer_list<int> indices) {
    GSPtr block =
        BMAllocatePtr(static_cast<GSSize>(indices.size() * sizeof(int)), ALLOCATE_CLEAR, 0);
    if (indices.size() != 0)
        std::memcpy(block, indices.begin(), indices.size() * sizeof(int));
    return reinterpret_cast<int*>(block);
}

// Five materials get indices 1 to 5. The cases then run in order on that shared state, each one
// after those above it.
TEST(CompatibilityAttributes, DeleteMoreDeletesEveryListedIndexOfTheHeadsType) {
    for (const char16_t* n : {u"a", u"b", u"c", u"d", u"e"})
        AddMaterial(n);
    API_Attr_Head head{};
    head.typeID = API_AttrType_SurfaceMaterial;
    const int livePointers = hostsim::LivePointers();

    struct Case {
        const char* what;
        std::initializer_list<int> indices;
        GSErrCode expected;
        std::vector<Int32> left;
    };
    // Index 9 fails the whole call and leaves 1 to 5, so every index is checked before any is
    // deleted. Indices 4 and 2 are then deleted. The pair 1, 2 fails with APIERR_DELETED and 1
    // survives. An empty block succeeds, and 5, 1 and 3 empty the type.
    const Case cases[] = {
        {"an index past the last: nothing deleted", {2, 9}, APIERR_BADINDEX, {1, 2, 3, 4, 5}},
        {"two indices in one call", {4, 2}, NoError, {1, 3, 5}},
        {"an index deleted before", {1, 2}, APIERR_DELETED, {1, 3, 5}},
        {"an empty block", {}, NoError, {1, 3, 5}},
        {"the last ones", {5, 1, 3}, NoError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int* block = IndexBlock(c.indices);
        // head supplies only the type; the indices come from block.
        EXPECT_EQ(InCommand([&] { return zulpa::Attribute_DeleteMore(head, block); }), c.expected);
        GSPtr ptr = reinterpret_cast<GSPtr>(block);
        BMKillPtr(&ptr);
        std::vector<Int32> left;
        for (Int32 i = 1; i <= 5; ++i)
            if (hostsim::Attribute(API_AttrType_SurfaceMaterial, i))
                left.push_back(i);
        EXPECT_EQ(left, c.left);
    }
    EXPECT_EQ(hostsim::LivePointers(), livePointers);
#if HOST_API_GENERATION >= 26
    // From this host generation on, the five calls reach the host's own DeleteMore, one per case.
    EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_DeleteMore"), 5);
#endif
}

// Outside a command both deletes answer APIERR_REFUSEDCMD; inside one, the single delete succeeds.
TEST(CompatibilityAttributes, DeleteAndDeleteMoreAreRefusedOutsideACommand) {
    Int32 index = AddMaterial(u"a");
    API_Attr_Head head{};
    head.typeID = API_AttrType_SurfaceMaterial;
    head.index = index;
    EXPECT_EQ(zulpa::Attribute_Delete(head), APIERR_REFUSEDCMD);
    int* block = IndexBlock({index});
    EXPECT_EQ(zulpa::Attribute_DeleteMore(head, block), APIERR_REFUSEDCMD);
    EXPECT_EQ(InCommand([&] { return zulpa::Attribute_Delete(head); }), NoError);
    EXPECT_FALSE(hostsim::Attribute(API_AttrType_SurfaceMaterial, index));
    GSPtr ptr = reinterpret_cast<GSPtr>(block);
    BMKillPtr(&ptr);
}

// The pen indices come from the host: a deleted slot sits between two pens, and pen + 1 lies past
// the last. On either error the colour keeps its -1 values.
TEST(CompatibilityAttributes, GetPenRGBReadsThePenAndLeavesTheColourOnError) {
    hostsim::AddPen({0.1, 0.2, 0.3});
    Int16 deleted = static_cast<Int16>(hostsim::AddDeletedSlot(API_AttrType_Pen));
    Int16 pen = static_cast<Int16>(hostsim::AddPen({0.9, 0.8, 0.7}));

    API_RGBColor rgb{-1, -1, -1};
    ASSERT_EQ(zulpa::GetPenRGB(pen, &rgb), NoError);
    EXPECT_DOUBLE_EQ(rgb.red, 0.9);
    EXPECT_DOUBLE_EQ(rgb.green, 0.8);
    EXPECT_DOUBLE_EQ(rgb.blue, 0.7);

    API_RGBColor untouched{-1, -1, -1};
    EXPECT_EQ(zulpa::GetPenRGB(deleted, &untouched), APIERR_DELETED);
    EXPECT_EQ(zulpa::GetPenRGB(static_cast<short>(pen + 1), &untouched), APIERR_BADINDEX);
    EXPECT_EQ(untouched.red, -1);
    EXPECT_EQ(untouched.blue, -1);
}

// type starts as a slab so that each overwrite is visible. The wall, hatch and morph neighbours
// map to their element types, and every id the host rejects leaves None.
TEST(CompatibilityNames, NeigToElemIDGivesTheTypeAndZeroWhenTheHostRejectsTheId) {
    struct Case {
        API_NeigID neig;
        GSErrCode expected;
        API_ElemTypeID type;
    };
    const Case cases[] = {
        {APINeig_Wall, NoError, API_ElemType_Wall},
        {APINeig_WallEnd, NoError, API_ElemType_Wall},
        {APINeig_HatchEdge, NoError, API_ElemType_Hatch},
        {APINeig_Morph, NoError, API_ElemType_Morph},
        {APINeig_None, APIERR_BADPARS, API_ElemType_None},
        {APINeig_Grid, APIERR_BADPARS, API_ElemType_None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neig);
        API_ElemTypeID type = API_ElemType_Slab;
        EXPECT_EQ(zulpa::NeigToElemID(c.neig, type), c.expected);
        EXPECT_EQ(type, c.type);
    }
#if HOST_API_GENERATION >= 26
    const char* hostCall = "ACAPI_Goodies_NeigIDToElemType";
#else
    const char* hostCall = "ACAPI_Goodies 'NTOE'";
#endif
    // With the host call made to fail, the error passes through and type is still set to None. The
    // count of 7 is the six cases plus this call, one host call each.
    hostsim::FailCall(hostCall, APIERR_GENERAL);
    API_ElemTypeID type = API_ElemType_Slab;
    EXPECT_EQ(zulpa::NeigToElemID(APINeig_Wall, type), APIERR_GENERAL);
    EXPECT_EQ(type, API_ElemType_None);
    EXPECT_EQ(hostsim::CallCount(hostCall), 7);
}

// Names come from the host for each type, and an unknown or absent type gives an empty text. The
// generation switch decides which host call serves all five cases.
TEST(CompatibilityNames, ElemIDToNameAsksTheHostForTheGenericVariation) {
    struct Case {
        API_ElemTypeID type;
        std::u16string name;
    };
    const Case cases[] = {
        {API_ElemType_Wall, u"Wall"},
        {API_ElemType_Hatch, u"Fill"},
        {API_ElemType_FiveSurface, u"Five-Surface Element"},
        {API_ElemType_None, u""},
        {static_cast<API_ElemTypeID>(999), u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(zulpa::ElemID_To_Name(c.type).Units(), c.name);
    }
#if HOST_API_GENERATION >= 26
    EXPECT_EQ(hostsim::CallCount("ACAPI_Goodies 'GETN'"), 0);
    EXPECT_EQ(hostsim::CallCount("ACAPI_Goodies_GetElemTypeName"), 5);
#else
    EXPECT_EQ(hostsim::CallCount("ACAPI_Goodies 'GETN'"), 5);
#endif
}

TEST(CompatibilityNames, ErrToStringHasTheLongerTable) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {int(0x810600CE), "APIERR_NOSEL - The selection was empty!"},
        {int(0x810600E4), "APIERR_NAMEALREADYUSED"},
        {int(0x81060134), "APIERR_BADPROPERTY"},
        {int(0x81060135), "APIERR_BADCLASSIFICATION"},
        {int(0x8106038C), "APIERR_COMMANDFAILED"},
        {int(0x8106038D), "APIERR_NEEDSUNDOSCOPE"},
        {int(0x81060001), "APIERR_GENERAL"},
        {int(0x81060388), "APIERR_REFUSEDCMD"},
        {int(0x810603EA), "APIERR_MISSINGDEF"},
        {int(0x81060004), "???"},
        {0, "???"},
        {-1, "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(zulpa::ErrToString(c.code), c.text);
    }
}

// Every code the report writer's table names has the same name here, except the one with the
// longer text; the five additions are unknown to that table.
TEST(CompatibilityNames, ErrToStringAgreesWithTheErrorNameTable) {
    const int additions[] = {int(0x810600E4), int(0x81060134), int(0x81060135), int(0x8106038C),
                             int(0x8106038D)};
    int named = 0;
    // Scans every code from 0x81060000 to 0x81060400 inclusive and compares the two tables
    // wherever GetErrorName knows a name. The code with the longer text is counted but not
    // compared.
    for (UInt32 code = 0x81060000; code <= 0x81060400; ++code) {
        int c = static_cast<int>(code);
        std::string reference = lumvex::ac::interop::GetErrorName(c);
        if (reference == "???")
            continue;
        ++named;
        if (c == int(0x810600CE))
            continue;
        EXPECT_EQ(zulpa::ErrToString(c), reference) << std::hex << code;
    }
    // GetErrorName names 68 codes in that range, so losing one from either table changes this
    // count or the comparison.
    EXPECT_EQ(named, 68);
    for (int c : additions) {
        EXPECT_EQ(lumvex::ac::interop::GetErrorName(c), "???");
        EXPECT_STRNE(zulpa::ErrToString(c), "???");
    }
}

// Each setter writes the record's type field for the current host generation, either in
// header.type or directly, and each getter reads that same field back.
TEST(CompatibilityRecords, TypeAndVariationAccessorsReadWhatTheyWrite) {
    API_Element element{};
    zulpa::SetTypeId(element, API_ElemType_Zone);
    zulpa::SetVariationId(element, static_cast<API_ElemVariationID>(3));
#if HOST_API_GENERATION >= 26
    EXPECT_EQ(element.header.type.typeID, API_ElemType_Zone);
    EXPECT_EQ(element.header.type.variationID, 3);
#else
    EXPECT_EQ(element.header.typeID, API_ElemType_Zone);
    EXPECT_EQ(element.header.variationID, 3);
#endif
    EXPECT_EQ(zulpa::GetTypeId(element.header), API_ElemType_Zone);
    EXPECT_EQ(zulpa::GetVariationId(element.header), 3);

    API_ObjectSettingsPars settings{};
    zulpa::SetTypeId(settings, API_ElemType_Lamp);
    zulpa::SetVariationId(settings, static_cast<API_ElemVariationID>(2));
    EXPECT_EQ(zulpa::GetTypeId(settings.element), API_ElemType_Lamp);
    EXPECT_EQ(zulpa::GetVariationId(settings), 2);

    API_ParamOwnerType owner{};
    API_PrimElemRef ref{};
    API_SectElemType sect{};
    API_ElemSearchPars search{};
    zulpa::SetTypeId(owner, API_ElemType_Object);
    zulpa::SetTypeId(ref, API_ElemType_Line);
    zulpa::SetTypeId(sect, API_ElemType_Wall);
    zulpa::SetTypeId(search, API_ElemType_Hotspot);
    EXPECT_EQ(zulpa::GetTypeId(owner), API_ElemType_Object);
    EXPECT_EQ(zulpa::GetTypeId(ref), API_ElemType_Line);
    EXPECT_EQ(zulpa::GetTypeId(sect), API_ElemType_Wall);
    EXPECT_EQ(zulpa::GetTypeId(search), API_ElemType_Hotspot);
#if HOST_API_GENERATION >= 26
    EXPECT_EQ(owner.type.typeID, API_ElemType_Object);
    EXPECT_EQ(search.type.typeID, API_ElemType_Hotspot);
#else
    EXPECT_EQ(owner.typeID, API_ElemType_Object);
    EXPECT_EQ(search.typeID, API_ElemType_Hotspot);
#endif

    // Toolbox items keep typeID directly in every generation.
    API_ToolBoxItem item{};
    zulpa::ToolboxHelpers::SetTypeId(item, API_ElemType_Door);
    zulpa::ToolboxHelpers::SetVariationId(item, static_cast<API_ElemVariationID>(4));
    EXPECT_EQ(item.typeID, API_ElemType_Door);
    EXPECT_EQ(zulpa::ToolboxHelpers::GetTypeId(item), API_ElemType_Door);
    EXPECT_EQ(zulpa::ToolboxHelpers::GetVariationId(item), 4);

    // Attribute indices pass through unchanged, negative ones included.
    EXPECT_EQ(zulpa::GetAttributeIndex(65), 65);
    EXPECT_EQ(zulpa::CreateAttributeIndex(-3), -3);
}

// A guid told apart only by data1, for the fill cases.
API_Guid GuidOf(UInt32 n) {
    API_Guid g{};
    g.data1 = n;
    return g;
}

// fill writes the smaller of count and the number of guids: 2 records with 4 guids take 2, and 4
// records with 2 guids take 2. With error set, nothing is written.
TEST(CompatibilityRecords, FillWritesAtMostCountRecordsAndNothingOnError) {
    struct Case {
        const char* what;
        UInt32 count;
        Int32 error;
        UInt32 guids;
        UInt32 written;
    };
    const Case cases[] = {
        {"as many guids as records", 3, 0, 3, 3}, {"more guids than records", 2, 0, 4, 2},
        {"fewer guids than records", 4, 0, 2, 2}, {"no records", 0, 0, 2, 0},
        {"an error", 3, APIERR_MEMFULL, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GS::Array<API_Guid> guids;
        for (UInt32 i = 0; i < c.guids; ++i)
            guids.Push(GuidOf(100 + i));

        // The heads are marked as walls beforehand to show which records fill touches.
        zulpa::ACDoublePtrGuidRaii<API_Elem_Head> heads(c.count);
        for (UInt32 i = 0; i < c.count; ++i)
            zulpa::SetTypeId((*heads.handle)[i], API_ElemType_Wall);
        heads.error = c.error;
        heads.fill(nullptr, guids);
        for (UInt32 i = 0; i < c.count; ++i) {
            const API_Elem_Head& head = (*heads.handle)[i];
            bool written = i < c.written;
            EXPECT_EQ(head.guid, written ? GuidOf(100 + i) : APINULLGuid) << i;
            // A written head comes back with type None, so fill replaces the whole record rather
            // than only its guid.
            EXPECT_EQ(zulpa::GetTypeId(head), written ? API_ElemType_None : API_ElemType_Wall) << i;
        }

        // A plain guid handle takes the guids directly under the same count rule.
        zulpa::ACDoublePtrGuidRaii<API_Guid> plain(c.count);
        plain.error = c.error;
        plain.fill(nullptr, guids);
        for (UInt32 i = 0; i < c.count; ++i)
            EXPECT_EQ((*plain.handle)[i], i < c.written ? GuidOf(100 + i) : APINULLGuid) << i;
    }
}

// Five guids make an 80-byte handle, 16 bytes each, which is released when the holder leaves
// scope.
TEST(CompatibilityRecords, TheGuidHandleIsReleasedWithItsHolder) {
    const int live = hostsim::LiveHandles();
    {
        zulpa::ACDoublePtrGuidRaii<API_Guid> holder(5);
        EXPECT_EQ(holder.error, 0);
        EXPECT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(holder.handle)), 5 * 16);
        EXPECT_EQ(hostsim::LiveHandles(), live + 1);
    }
    EXPECT_EQ(hostsim::LiveHandles(), live);
}

// A failed holder keeps a null handle and its error, fill on it writes nothing, and no handle
// stays live.
TEST(CompatibilityRecords, AHandleThatCannotBeMadeIsAnErrorAndFillsNothing) {
    GS::Array<API_Guid> guids;
    guids.Push(GuidOf(1));
    struct Case {
        const char* what;
        UInt32 count;
        bool hostFails;
        Int32 error;
        int allocations;
    };
    const Case cases[] = {
        // 2^28 records of 16 bytes would wrap the host's 32-bit size to 0.
        {"a size beyond the host's size type", 0x10000000u, false, APIERR_BADPARS, 0},
        {"the host out of memory", 5, true, APIERR_MEMFULL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int calls = hostsim::CallCount("BMAllocateHandle");
        const int live = hostsim::LiveHandles();
        if (c.hostFails)
            hostsim::FailCall("BMAllocateHandle", APIERR_MEMFULL);
        zulpa::ACDoublePtrGuidRaii<API_Guid> holder(c.count);
        EXPECT_EQ(holder.error, c.error);
        EXPECT_EQ(holder.handle, nullptr);
        holder.fill(nullptr, guids);
        EXPECT_EQ(hostsim::CallCount("BMAllocateHandle") - calls, c.allocations);
        EXPECT_EQ(hostsim::LiveHandles(), live);
    }
}

// The text contains %, yet the host records it unchanged and flags no format misuse, so the alert
// is passed as plain text.
TEST(CompatibilityReport, AlertsAreWrittenAsPlainText) {
    zulpa::WriteReport_utf8_Alert(GS::UniString(u"Lost 100% of \u00e9l\u00e9ments"));
    ASSERT_EQ(hostsim::ReportLog().size(), 1u);
    const hostsim::ReportEntry& entry = hostsim::ReportLog()[0];
    EXPECT_EQ(entry.text, u"Lost 100% of \u00e9l\u00e9ments");
    EXPECT_TRUE(entry.withAlert);
    EXPECT_FALSE(entry.formatMisuse);
}

// The parameter handle is copied into the element defaults and disposed at once. Showing the
// settings must release the parameters of its own record, so the live handle count stays the same.
TEST(CompatibilityInterface, ObjectSettingsWithARecordOfItsOwnReleaseItsParameters) {
    hostsim::LibPartParameter p;
    p.name = "a";
    API_Element object{};
    zulpa::SetTypeId(object, API_ElemType_Object);
    hostsim::ElementParts parts;
    API_AddParType** params = hostsim::MakeParameterHandle({p});
    parts.paramBytes.assign(*reinterpret_cast<GSHandle>(params),
                            *reinterpret_cast<GSHandle>(params) + sizeof(API_AddParType));
    parts.paramArrays.resize(1);
    ACAPI_DisposeAddParHdl(&params);
    hostsim::SetElementDefaults(object, parts);

    const int live = hostsim::LiveHandles();
    EXPECT_EQ(zulpa::Interface::ShowObjectSettings(API_ElemType_Object, "{sub}"), NoError);
    EXPECT_EQ(hostsim::LiveHandles(), live);

    // A subtype id that does not fit the record's field never reaches the dialog.
    std::string tooLong(API_SubtypeIdCapacity, 'x');
    const int calls = hostsim::CallCount("ACAPI_Interface 'OBJS'");
    // A string of exactly API_SubtypeIdCapacity characters leaves no byte for its terminator, so
    // both overloads refuse it with APIERR_BADPARS.
    EXPECT_EQ(zulpa::Interface::ShowObjectSettings(API_ElemType_Object, tooLong.c_str()),
              APIERR_BADPARS);
    API_ObjectSettingsPars pars{};
    EXPECT_EQ(zulpa::Interface::ShowObjectSettings(pars, API_ElemType_Object, tooLong.c_str()),
              APIERR_BADPARS);
    EXPECT_EQ(hostsim::CallCount("ACAPI_Interface 'OBJS'"), calls);
    // One character fewer fits and is copied into pars.subtypeID; the test then disposes the
    // parameter list that call filled.
    std::string fits(API_SubtypeIdCapacity - 1, 'y');
    EXPECT_EQ(zulpa::Interface::ShowObjectSettings(pars, API_ElemType_Object, fits.c_str()),
              NoError);
    EXPECT_EQ(std::string(pars.subtypeID), fits);
    ACAPI_DisposeAddParHdl(&pars.addParList);
}

} // namespace

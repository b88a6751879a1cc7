// AttributesTest.cpp: the stand-in project's attributes: create-else-modify by name, reads by
// index and name, deleted slots, variable parts and what their disposal releases.
#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/Project.hpp"
#include "support/AllocationFaults.hpp"
#include "support/HostCommands.hpp"

#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Builds a surface-material record in which only the red channel varies, so tests can tell stored
// records apart by it.
API_Attribute Material(double red) {
    API_Attribute a{};
    a.header.typeID = API_AttrType_SurfaceMaterial;
    a.material.surfaceRGB = {red, 0.5, 0.25};
    a.material.fillIndex = 65;
    return a;
}

// Allocates a zero-filled handle sized for the items and copies them in with memcpy, so T must be
// trivially copyable. The caller owns the handle; the tests release these through
// ACAPI_DisposeAttrDefsHdlsExt.
template <typename T> T** Handle(std::initializer_list<T> items) {
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(items.size() * sizeof(T)), ALLOCATE_CLEAR, 0);
    std::memcpy(*h, items.begin(), items.size() * sizeof(T));
    return reinterpret_cast<T**>(h);
}

// Every test starts with empty hostsim attribute tables and an empty undo log, as the counts and
// log indexes below assume.
class StandInAttributes : public testing::Test {
protected:
    GS::UniString name{u"Paint|White"};

    // Points the record at the fixture's name and runs the create inside InCommand, because writes
    // outside an undoable command are refused. Each InCommand call adds one entry to
    // hostsim::UndoLog.
    GSErrCode Create(API_Attribute& a, API_AttributeDefExt* defs = nullptr) {
        a.header.uniNamePtr = &name;
        return InCommand([&] { return ACAPI_Attribute_CreateExt(&a, defs); });
    }
};

TEST_F(StandInAttributes, CreateFillsIndexAndGuidAndAnExistingNameAnswersAttrExist) {
    API_Attribute first = Material(0.9);
    // The first attribute of a type gets index 1 and a non-null guid, and its command logs one
    // change.
    ASSERT_EQ(Create(first), NoError);
    EXPECT_EQ(first.header.index, 1);
    EXPECT_NE(first.header.guid, APINULLGuid);
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    ASSERT_EQ(hostsim::UndoLog()[0].changes.size(), 1u);
    EXPECT_EQ(hostsim::UndoLog()[0].changes[0].call, "ACAPI_Attribute_CreateExt");

    API_Attribute second = Material(0.1);
    second.header.index = 0;
    // A second create with the same name returns APIERR_ATTREXIST and writes the existing index
    // and guid back into the record. It changes nothing: its log entry is empty and the stored red
    // stays 0.9.
    EXPECT_EQ(Create(second), APIERR_ATTREXIST);
    EXPECT_TRUE(hostsim::UndoLog()[1].changes.empty());
    EXPECT_EQ(second.header.index, 1);
    EXPECT_EQ(second.header.guid, first.header.guid);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 1);
    EXPECT_DOUBLE_EQ(
        hostsim::Attribute(API_AttrType_SurfaceMaterial, 1)->record.material.surfaceRGB.red, 0.9);

    // The same name under another type is a different attribute.
    API_Attribute fill{};
    fill.header.typeID = API_AttrType_Fill;
    // Each type numbers its own attributes from 1, so the fill also gets index 1, but with its own
    // guid.
    ASSERT_EQ(Create(fill), NoError);
    EXPECT_EQ(fill.header.index, 1);
    EXPECT_NE(fill.header.guid, first.header.guid);
}

TEST_F(StandInAttributes, WritesOutsideAnUndoableCommandAreRefused) {
    API_Attribute a = Material(0.5);
    a.header.uniNamePtr = &name;
    // Without InCommand, create, modify and delete all return APIERR_REFUSEDCMD and leave the
    // tables as they were. hostsim::AddAttribute seeds a record directly and returns its index.
    EXPECT_EQ(ACAPI_Attribute_CreateExt(&a, nullptr), APIERR_REFUSEDCMD);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);

    Int32 index = hostsim::AddAttribute(Material(0.5), u"Existing");
    API_Attribute existing = Material(0.7);
    existing.header.index = index;
    EXPECT_EQ(ACAPI_Attribute_ModifyExt(&existing, nullptr), APIERR_REFUSEDCMD);
    EXPECT_EQ(ACAPI_Attribute_Delete(existing.header), APIERR_REFUSEDCMD);
    EXPECT_DOUBLE_EQ(
        hostsim::Attribute(API_AttrType_SurfaceMaterial, index)->record.material.surfaceRGB.red,
        0.5);
}

TEST_F(StandInAttributes, ModifyFindsByIndexElseByNameAndKeepsIndexAndGuid) {
    // "Other" takes index 1 and the fixture's name index 2.
    hostsim::AddAttribute(Material(0.1), u"Other");
    Int32 index = hostsim::AddAttribute(Material(0.2), u"Paint|White");
    API_Guid guid = hostsim::Attribute(API_AttrType_SurfaceMaterial, index)->record.header.guid;

    // By name, as a create answered with APIERR_ATTREXIST leaves the record when index is 0.
    API_Attribute byName = Material(0.8);
    byName.header.uniNamePtr = &name;
    ASSERT_EQ(InCommand([&] { return ACAPI_Attribute_ModifyExt(&byName, nullptr); }), NoError);
    EXPECT_EQ(byName.header.index, index);
    EXPECT_EQ(byName.header.guid, guid);
    auto stored = hostsim::Attribute(API_AttrType_SurfaceMaterial, index);
    EXPECT_DOUBLE_EQ(stored->record.material.surfaceRGB.red, 0.8);
    EXPECT_EQ(stored->record.header.guid, guid);

    // By index with a new name: renamed, unless the name belongs to another attribute.
    GS::UniString renamed(u"Paint|Black");
    API_Attribute byIndex = Material(0.3);
    byIndex.header.index = index;
    byIndex.header.uniNamePtr = &renamed;
    ASSERT_EQ(InCommand([&] { return ACAPI_Attribute_ModifyExt(&byIndex, nullptr); }), NoError);
    EXPECT_EQ(hostsim::Attribute(API_AttrType_SurfaceMaterial, index)->name, u"Paint|Black");

    // Renaming index 2 to "Other", held by index 1, is refused with APIERR_NAMEALREADYUSED.
    GS::UniString taken(u"Other");
    byIndex.header.uniNamePtr = &taken;
    EXPECT_EQ(InCommand([&] { return ACAPI_Attribute_ModifyExt(&byIndex, nullptr); }),
              APIERR_NAMEALREADYUSED);

    // An index of 0 with a name no attribute has gives APIERR_BADNAME.
    GS::UniString unknown(u"Nobody");
    API_Attribute missing = Material(0.3);
    missing.header.uniNamePtr = &unknown;
    EXPECT_EQ(InCommand([&] { return ACAPI_Attribute_ModifyExt(&missing, nullptr); }),
              APIERR_BADNAME);
}

// Get resolves a nonzero index first. Otherwise it uses the Unicode name if that is non-empty,
// then the 8-bit name, comparing names exactly. A deleted slot gives APIERR_DELETED and an index
// past the last gives APIERR_BADINDEX.
TEST_F(StandInAttributes, GetFindsByIndexElseByUnicodeOrEightBitName) {
    hostsim::AddSolidFill(u"Nur Vordergrund-Stift", "Foreground");
    Int32 deleted = hostsim::AddDeletedSlot(API_AttrType_Fill);
    Int32 last = hostsim::AddFill(APIFill_Vector, u"Hatch");

    struct Case {
        const char* what;
        Int32 index;
        const char16_t* uniName; // null: no Unicode pointer
        const char* name8;
        GSErrCode expected;
        Int32 expectedIndex;
    };
    const Case cases[] = {
        {"by index", 1, nullptr, "", NoError, 1},
        {"index wins over name", last, u"Nur Vordergrund-Stift", "", NoError, last},
        {"by Unicode name", 0, u"Hatch", "", NoError, last},
        {"by 8-bit name", 0, nullptr, "Foreground", NoError, 1},
        {"empty Unicode name falls back to the 8-bit one", 0, u"", "Foreground", NoError, 1},
        {"names compare exactly", 0, u"hatch", "", APIERR_BADNAME, 0},
        {"deleted slot", deleted, nullptr, "", APIERR_DELETED, 0},
        {"past the last slot", last + 1, nullptr, "", APIERR_BADINDEX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_Attribute a{};
        a.header.typeID = API_AttrType_Fill;
        a.header.index = c.index;
        // With no Unicode name, the pointer is aimed at an empty string rather than left null, so
        // Get can write the stored name back and the check below can read it.
        GS::UniString uni(c.uniName != nullptr ? c.uniName : u"");
        GS::UniString filled;
        a.header.uniNamePtr = c.uniName != nullptr ? &uni : &filled;
        std::strcpy(a.header.name, c.name8);
        ASSERT_EQ(ACAPI_Attribute_Get(&a), c.expected);
        // A failed Get leaves the record unfilled, so the field checks are skipped.
        if (c.expected != NoError)
            continue;
        EXPECT_EQ(a.header.index, c.expectedIndex);
        auto stored = hostsim::Attribute(API_AttrType_Fill, c.expectedIndex);
        EXPECT_EQ(a.header.guid, stored->record.header.guid);
        EXPECT_EQ(a.header.uniNamePtr->Units(), stored->name);
        EXPECT_STREQ(a.header.name, stored->name8.c_str());
    }
    // A fill keeps an 8-bit name of its own.
    EXPECT_EQ(hostsim::Attribute(API_AttrType_Fill, 1)->name8, "Foreground");
}

// GetNum overwrites the -1 with 0 for an empty type. Afterwards it is the highest live index,
// counting deleted slots below it: a(1), deleted(2), c(3), deleted(4) gives 3.
TEST_F(StandInAttributes, GetNumIsTheHighestIndexInUseWithDeletedSlotsInside) {
    Int32 count = -1;
    ASSERT_EQ(ACAPI_Attribute_GetNum(API_AttrType_SurfaceMaterial, count), NoError);
    EXPECT_EQ(count, 0);
    hostsim::AddAttribute(Material(0), u"a");
    hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
    hostsim::AddAttribute(Material(0), u"c");
    hostsim::AddDeletedSlot(API_AttrType_SurfaceMaterial);
    ASSERT_EQ(ACAPI_Attribute_GetNum(API_AttrType_SurfaceMaterial, count), NoError);
    EXPECT_EQ(count, 3);
}

// Search fills index and guid from the Unicode name; an unknown name returns an error.
TEST_F(StandInAttributes, SearchSetsIndexAndGuidByName) {
    hostsim::AddAttribute(Material(0), u"a");
    Int32 index = hostsim::AddAttribute(Material(0), u"Paint|White");
    API_Attr_Head head{};
    head.typeID = API_AttrType_SurfaceMaterial;
    head.uniNamePtr = &name;
    ASSERT_EQ(ACAPI_Attribute_Search(&head), NoError);
    EXPECT_EQ(head.index, index);
    EXPECT_EQ(head.guid,
              hostsim::Attribute(API_AttrType_SurfaceMaterial, index)->record.header.guid);
    GS::UniString unknown(u"b");
    head.uniNamePtr = &unknown;
    EXPECT_NE(ACAPI_Attribute_Search(&head), NoError);
}

TEST_F(StandInAttributes, DeleteEmptiesTheSlotAndDeleteMoreIsAllOrNothing) {
    for (const char16_t* n : {u"a", u"b", u"c", u"d"})
        hostsim::AddAttribute(Material(0), n);
    API_Attr_Head head{};
    head.typeID = API_AttrType_SurfaceMaterial;
    head.index = 1;
    // Deleting empties the slot, so a lookup of index 1 finds nothing and a second delete reports
    // APIERR_DELETED.
    ASSERT_EQ(InCommand([&] { return ACAPI_Attribute_Delete(head); }), NoError);
    EXPECT_FALSE(hostsim::Attribute(API_AttrType_SurfaceMaterial, 1));
    EXPECT_EQ(InCommand([&] { return ACAPI_Attribute_Delete(head); }), APIERR_DELETED);

    // Newer API generations take the type and an array of indices. Older ones take the header and
    // a pointer block of 4-byte entries, which stays the caller's to free after the call.
    auto deleteMore = [&](std::initializer_list<int> indices) {
#if HOST_API_GENERATION >= 26
        GS::Array<int> list;
        for (int i : indices)
            list.Push(i);
        return InCommand([&] { return ACAPI_Attribute_DeleteMore(head.typeID, list); });
#else
        GSPtr block = BMAllocatePtr(static_cast<GSSize>(indices.size() * 4), ALLOCATE_CLEAR, 0);
        std::memcpy(block, indices.begin(), indices.size() * 4);
        GSErrCode err = InCommand([&] { return ACAPI_Attribute_DeleteMore(head, block); });
        BMKillPtr(&block);
        return err;
#endif
    };
    // Index 5 is past the last slot, so the whole call fails and index 2 survives: three
    // attributes remain. Deleting {2, 4} then leaves only 3.
    EXPECT_EQ(deleteMore({2, 5}), APIERR_BADINDEX);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 3);
    EXPECT_EQ(deleteMore({2, 4}), NoError);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 1);
    EXPECT_TRUE(hostsim::Attribute(API_AttrType_SurfaceMaterial, 3));
}

TEST_F(StandInAttributes, VariablePartsAreCopiedInAndHandedOutAsNewHandles) {
    const int liveBefore = hostsim::LiveHandles();
    API_Attribute fill{};
    fill.header.typeID = API_AttrType_Fill;
    fill.filltype.subType = APIFill_Vector;
    // Two fill lines of two parts each. line2 starts at part 2, so line1 uses parts 1.0 and 2.0
    // and line2 uses 3.0 and 4.0.
    fill.filltype.lineCount = 2;
    API_FillLine line1{}, line2{};
    line1.direction = 0.5;
    line1.partCount = 2;
    line2.direction = 1.5;
    line2.partCount = 2;
    line2.firstPart = 2;
    API_AttributeDefExt defs{};
    defs.fillLines = Handle({line1, line2});
    defs.fillParts = Handle({1.0, 2.0, 3.0, 4.0});
    ASSERT_EQ(Create(fill, &defs), NoError);
    // Create copies the handle contents, so the caller still disposes its own two handles. Dispose
    // nulls the fields and returns live handles to the baseline. ReleasedByAttrDefsDispose counts
    // cumulatively: 2 here, 4 after the second dispose.
    ASSERT_EQ(ACAPI_DisposeAttrDefsHdlsExt(&defs), NoError);
    EXPECT_EQ(defs.fillLines, nullptr);
    EXPECT_EQ(defs.fillParts, nullptr);
    EXPECT_EQ(hostsim::ReleasedByAttrDefsDispose(), 2);
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);

    API_AttributeDefExt read{};
    // GetDefExt hands out new handles holding copies of the stored parts. Parts the fill does not
    // have, such as symbol items and skins, stay null.
    ASSERT_EQ(ACAPI_Attribute_GetDefExt(API_AttrType_Fill, fill.header.index, &read), NoError);
    ASSERT_NE(read.fillLines, nullptr);
    EXPECT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(read.fillLines)), 2 * 48);
    EXPECT_DOUBLE_EQ((*read.fillLines)[1].direction, 1.5);
    EXPECT_DOUBLE_EQ((*read.fillParts)[3], 4.0);
    EXPECT_EQ(read.symbolItems, nullptr);
    EXPECT_EQ(read.skins, nullptr);
    ACAPI_DisposeAttrDefsHdlsExt(&read);
    EXPECT_EQ(hostsim::ReleasedByAttrDefsDispose(), 4);
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);
}

TEST_F(StandInAttributes, CountsBeyondTheHandlesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(API_Attribute&, API_AttributeDefExt&)> setUp;
    };
    // Each case gives a count the supplied handles cannot cover: a line count with no line handle,
    // four parts against a two-part handle, and two skins with only two line components where one
    // more is needed.
    const Case cases[] = {
        {"fill lines without a handle",
         [](API_Attribute& a, API_AttributeDefExt&) {
             a.header.typeID = API_AttrType_Fill;
             a.filltype.lineCount = 1;
         }},
        {"a line's parts past the part handle",
         [](API_Attribute& a, API_AttributeDefExt& d) {
             a.header.typeID = API_AttrType_Fill;
             a.filltype.lineCount = 1;
             API_FillLine line{};
             line.partCount = 4;
             d.fillLines = Handle({line});
             d.fillParts = Handle({1.0, 2.0});
         }},
        {"one line component too few",
         [](API_Attribute& a, API_AttributeDefExt& d) {
             a.header.typeID = API_AttrType_Composite;
             a.compWall.skinCount = 2;
             d.skins = Handle({API_CompositeSkin{}, API_CompositeSkin{}});
             d.lineComponents = Handle({API_CompositeLine{}, API_CompositeLine{}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_Attribute a{};
        API_AttributeDefExt defs{};
        c.setUp(a, defs);
        // Create returns APIERR_BADPARS and stores nothing. The caller still owns and disposes the
        // handles it built.
        EXPECT_EQ(Create(a, &defs), APIERR_BADPARS);
        EXPECT_EQ(hostsim::AttributeCount(a.header.typeID), 0);
        ACAPI_DisposeAttrDefsHdlsExt(&defs);
    }
}

TEST_F(StandInAttributes, ZoneCategoryParametersTravelWithTheirArrays) {
    const int liveBefore = hostsim::LiveHandles();
    hostsim::LibPartParameter numbers;
    numbers.name = "widths";
    // A one-by-three array parameter, matching its three numbers.
    numbers.dim1 = 1;
    numbers.dim2 = 3;
    numbers.numbers = {1.0, 2.0, 3.0};
    API_Attribute cat{};
    cat.header.typeID = API_AttrType_ZoneCategory;
    API_AttributeDefExt defs{};
    defs.zoneParams = hostsim::MakeParameterHandle({numbers});
    ASSERT_EQ(Create(cat, &defs), NoError);
    // The host frees the parameters itself, not through the add-on's call.
    hostsim::MakeLacking("ACAPI_DisposeAddParHdl");
    // With ACAPI_DisposeAddParHdl made unavailable, dispose still releases the parameter handle
    // and its value array, 2 in all.
    ACAPI_DisposeAttrDefsHdlsExt(&defs);
    hostsim::ClearFaults();
    EXPECT_EQ(hostsim::ReleasedByAttrDefsDispose(), 2); // the handle and its array

    API_AttributeDefExt read{};
    // The read returns a new parameter handle whose value array holds the stored numbers.
    // Disposing it brings live handles back to the baseline.
    ASSERT_EQ(ACAPI_Attribute_GetDefExt(API_AttrType_ZoneCategory, 1, &read), NoError);
    ASSERT_NE(read.zoneParams, nullptr);
    EXPECT_STREQ((*read.zoneParams)[0].name, "widths");
    EXPECT_DOUBLE_EQ(reinterpret_cast<double*>(*(*read.zoneParams)[0].value.array)[2], 3.0);
    ACAPI_DisposeAttrDefsHdlsExt(&read);
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);
}

TEST_F(StandInAttributes, ReadOfTheVariablePartsWithoutHostMemoryHandsOutNothing) {
    hostsim::LibPartParameter numbers;
    numbers.name = "widths";
    numbers.dim1 = 1;
    numbers.dim2 = 2;
    numbers.numbers = {1.0, 2.0};
    hostsim::AttributeParts parts;
    parts.fillLines = {API_FillLine{}};
    parts.fillParts = {1.0, 2.0};
    API_AddParType** params = hostsim::MakeParameterHandle({numbers, numbers});
    // The stored parts are built by copying the parameter handle's bytes and each parameter's two
    // doubles, then freeing the original handle. The baseline is taken after this setup.
    parts.zoneParamBytes.assign(*reinterpret_cast<GSHandle>(params),
                                *reinterpret_cast<GSHandle>(params) +
                                    BMGetHandleSize(reinterpret_cast<GSHandle>(params)));
    for (int i = 0; i < 2; ++i)
        parts.zoneParamArrays.push_back(std::vector<char>(
            *(*params)[i].value.array, *(*params)[i].value.array + 2 * sizeof(double)));
    ACAPI_DisposeAddParHdl(&params);
    API_Attribute record{};
    record.header.typeID = API_AttrType_Fill;
    const Int32 index = hostsim::AddAttribute(record, u"Parts", parts);
    const int liveBefore = hostsim::LiveHandles();

    // The lambda is run repeatedly, each time with another BMAllocateHandle failing. It returns
    // false when the read failed, and the result counts those runs.
    const int failures = FailEachAllocationInTurn("BMAllocateHandle", [&] {
        API_AttributeDefExt read{};
        const GSErrCode err = ACAPI_Attribute_GetDefExt(API_AttrType_Fill, index, &read);
        // Whichever allocation fails, the read must return APIERR_MEMFULL, leave every output
        // handle null and free the handles it had already allocated.
        if (err != NoError) {
            EXPECT_EQ(err, APIERR_MEMFULL);
            EXPECT_EQ(read.fillLines, nullptr);
            EXPECT_EQ(read.fillParts, nullptr);
            EXPECT_EQ(read.zoneParams, nullptr);
            EXPECT_EQ(hostsim::LiveHandles(), liveBefore);
            return false;
        }
        EXPECT_NE(read.zoneParams, nullptr);
        EXPECT_DOUBLE_EQ(reinterpret_cast<double*>(*(*read.zoneParams)[1].value.array)[1], 2.0);
        ACAPI_DisposeAttrDefsHdlsExt(&read);
        return true;
    });
    // The read allocates five handles, so five runs fail. No leak and no misuse may be recorded
    // afterwards.
    EXPECT_EQ(failures, 5) << "fill lines, fill parts, the parameters and their two arrays";
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);
    EXPECT_THAT(hostsim::Misuses(), testing::IsEmpty());
}

TEST_F(StandInAttributes, AReadAllocatesTheTextureLocationAndFillsOnlyTheTextsAsked) {
    Int32 material = hostsim::AddAttribute(Material(0.5), u"Textured");
    hostsim::SetTextureFile(material, "/textures/wood.jpg");
    const int locationsBefore = hostsim::LiveHeapLocations();
    API_Attribute a{};
    a.header.typeID = API_AttrType_SurfaceMaterial;
    a.header.index = material;
    ASSERT_EQ(ACAPI_Attribute_Get(&a), NoError);
    // Get allocates a new texture location for the caller, counted by LiveHeapLocations. The
    // caller must delete it, which brings the count back.
    ASSERT_NE(a.material.texture.fileLoc, nullptr);
    EXPECT_EQ(hostsim::LiveHeapLocations(), locationsBefore + 1);
    GS::UniString path;
    a.material.texture.fileLoc->ToPath(&path);
    EXPECT_EQ(path.Units(), u"/textures/wood.jpg");
    delete a.material.texture.fileLoc;
    EXPECT_EQ(hostsim::LiveHeapLocations(), locationsBefore);

    GS::UniString id(u"BM-1"), maker(u"Maker"), description(u"Plaster");
    API_Attribute bm{};
    bm.header.typeID = API_AttrType_BuildingMaterial;
    bm.buildingMaterial.idText = &id;
    bm.buildingMaterial.manufacturerText = &maker;
    bm.buildingMaterial.descriptionText = &description;
    bm.buildingMaterial.flag1 = true;
    GS::UniString bmName(u"Plaster");
    bm.header.uniNamePtr = &bmName;
    ASSERT_EQ(InCommand([&] { return ACAPI_Attribute_CreateExt(&bm, nullptr); }), NoError);

    API_Attribute back{};
    back.header.typeID = API_AttrType_BuildingMaterial;
    back.header.index = bm.header.index;
    GS::UniString readMaker;
    // Get fills only the building-material texts whose pointers are set, leaving the null ones
    // null, and copies flag1 as stored.
    back.buildingMaterial.manufacturerText = &readMaker; // the other two stay unset
    ASSERT_EQ(ACAPI_Attribute_Get(&back), NoError);
    EXPECT_EQ(readMaker.Units(), u"Maker");
    EXPECT_EQ(back.buildingMaterial.idText, nullptr);
    EXPECT_EQ(back.buildingMaterial.descriptionText, nullptr);
    EXPECT_TRUE(back.buildingMaterial.flag1);
}

} // namespace

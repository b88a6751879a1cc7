// ElementsTest.cpp: the stand-in project's elements: defaults, creation with memo parts,
// changes by change mask and memo mask, and what memo disposal releases.
#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/Project.hpp"
#include "support/AllocationFaults.hpp"
#include "support/ElementHeads.hpp"
#include "support/HostCommands.hpp"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Allocates a cleared handle of exactly items.size() * sizeof(T) bytes and copies the list into
// it; six API_Coord entries give 6 * sizeof(API_Coord) bytes. The caller owns the handle and frees
// it through ACAPI_DisposeElemMemoHdls.
template <typename T> T** Handle(std::initializer_list<T> items) {
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(items.size() * sizeof(T)), ALLOCATE_CLEAR, 0);
    std::memcpy(*h, items.begin(), items.size() * sizeof(T));
    return reinterpret_cast<T**>(h);
}

// A hatch over the unit square: 5 coordinates (entry 0 unused), one sub-polygon.
void SquareHatch(API_Element& e, API_ElementMemo& memo) {
    // The element is zeroed first, so nothing from a previous loop case leaks into the next one.
    e = API_Element{};
    SetType(e.header, API_ElemType_Hatch);
    // The six coords include the unused slot 0. Entries 1 to 5 walk the square and return to (0,
    // 0), and pends {0, 5} closes the single sub-polygon at entry 5.
    e.hatch.poly = {5, 1, 0};
    memo.coords = Handle<API_Coord>({{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    memo.pends = Handle<Int32>({0, 5});
}

TEST(StandInElements, CreateStoresTheRecordAndCopiesOfTheMemoParts) {
    const int liveBefore = hostsim::LiveHandles();
    API_Element hatch;
    API_ElementMemo memo{};
    SquareHatch(hatch, memo);
    hatch.hatch.fillInd = 65;

    // Outside a command the create is refused with APIERR_REFUSEDCMD, and nothing is stored.
    EXPECT_EQ(ACAPI_Element_Create(&hatch, &memo), APIERR_REFUSEDCMD);
    EXPECT_EQ(hostsim::ElementCount(), 0);

    ASSERT_EQ(InCommand([&] { return ACAPI_Element_Create(&hatch, &memo); }), NoError);
    EXPECT_NE(hatch.header.guid, APINULLGuid);
    EXPECT_TRUE(hatch.header.hasMemo);
    // The host keeps its own copies, so disposing the caller's memo releases exactly its two
    // handles, coords and pends, and live handles fall back to the starting count.
    ACAPI_DisposeElemMemoHdls(&memo);
    EXPECT_EQ(hostsim::ReleasedByMemoDispose(), 2);
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);

    // The stored parts are the copies: coords[3] is (1, 1) and pends is {0, 5}, exactly as passed
    // in.
    auto stored = hostsim::Element(hatch.header.guid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->record.hatch.fillInd, 65);
    ASSERT_EQ(stored->parts.coords.size(), 6u);
    EXPECT_DOUBLE_EQ(stored->parts.coords[3].y, 1.0);
    EXPECT_EQ(stored->parts.pends, (std::vector<Int32>{0, 5}));

    API_ElementMemo back{};
    // With only the polygon mask, coords come back, coords[2] being (1, 0), while textContent
    // stays null. Disposing `back` must again balance the handle count.
    ASSERT_EQ(ACAPI_Element_GetMemo(hatch.header.guid, &back, APIMemoMask_Polygon), NoError);
    ASSERT_NE(back.coords, nullptr);
    EXPECT_DOUBLE_EQ((*back.coords)[2].x, 1.0);
    EXPECT_EQ(back.textContent, nullptr);
    ACAPI_DisposeElemMemoHdls(&back);
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);
}

// Only the first case matches the memo built by SquareHatch, so only it adds an element. One more
// coordinate than the five usable entries, a second sub-polygon without an end in pends, or an arc
// with no arc entry each give APIERR_BADPOLY.
TEST(StandInElements, PolygonCountsBeyondTheMemoAreRefused) {
    struct Case {
        const char* what;
        API_Polygon poly;
        GSErrCode expected;
    };
    const Case cases[] = {
        {"fits", {5, 1, 0}, NoError},
        {"one coordinate more", {6, 1, 0}, APIERR_BADPOLY},
        {"a sub-polygon more", {5, 2, 0}, APIERR_BADPOLY},
        {"an arc without entry", {5, 1, 1}, APIERR_BADPOLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_Element hatch;
        API_ElementMemo memo{};
        SquareHatch(hatch, memo);
        hatch.hatch.poly = c.poly;
        EXPECT_EQ(InCommand([&] { return ACAPI_Element_Create(&hatch, &memo); }), c.expected);
        ACAPI_DisposeElemMemoHdls(&memo);
    }
    EXPECT_EQ(hostsim::ElementCount(), 1);
}

// Zone defaults are seeded with pen 7 and one parameter "area" = 12.5. The parameter handle's raw
// bytes are copied into `parts` before the handle is disposed, so the defaults own their own copy.
TEST(StandInElements, DefaultsComeFromTheTypeInTheHeader) {
    API_Element zone{};
    SetType(zone.header, API_ElemType_Zone);
    zone.zone.pen = 7;
    hostsim::LibPartParameter area;
    area.name = "area";
    area.real = 12.5;
    hostsim::ElementParts parts;
    API_AddParType** params = hostsim::MakeParameterHandle({area});
    parts.paramBytes.assign(*reinterpret_cast<GSHandle>(params),
                            *reinterpret_cast<GSHandle>(params) +
                                BMGetHandleSize(reinterpret_cast<GSHandle>(params)));
    parts.paramArrays.resize(1);
    ACAPI_DisposeAddParHdl(&params);
    hostsim::SetElementDefaults(zone, parts);

    API_Element e{};
    SetType(e.header, API_ElemType_Zone);
    API_ElementMemo memo{};
    // Defaults are looked up by the type set in the header. The type survives the read, and the
    // memo receives a fresh params handle holding 12.5.
    ASSERT_EQ(ACAPI_Element_GetDefaults(&e, &memo), NoError);
    EXPECT_EQ(TypeOf(e.header), API_ElemType_Zone);
    EXPECT_EQ(e.zone.pen, 7);
    ASSERT_NE(memo.params, nullptr);
    EXPECT_DOUBLE_EQ((*memo.params)[0].value.real, 12.5);
    ACAPI_DisposeElemMemoHdls(&memo);

    API_Element line{};
    SetType(line.header, API_ElemType_Line);
    // A type with no seeded defaults still succeeds, keeps its type and reads zeros. A null memo
    // pointer is accepted.
    ASSERT_EQ(ACAPI_Element_GetDefaults(&line, nullptr), NoError);
    EXPECT_EQ(TypeOf(line.header), API_ElemType_Line);
    EXPECT_EQ(line.line.line.linePen, 0);

    API_Element none{};
    // A header with no type set is refused with APIERR_BADELEMENTTYPE.
    EXPECT_EQ(ACAPI_Element_GetDefaults(&none, nullptr), APIERR_BADELEMENTTYPE);
}

// The host's own dispose of a memo frees the parameters itself: a failure injected into the
// add-on's call ACAPI_DisposeAddParHdl does not reach it.
TEST(StandInElements, MemoDisposeFreesTheParametersWhateverTheAddOnsCallDoes) {
    hostsim::LibPartParameter area;
    area.name = "area";
    const int liveBefore = hostsim::LiveHandles();
    // Both fault modes are tried on one handle each. In both, dispose succeeds, nulls params and
    // restores the handle count, while the add-on's call count stays 0. ClearFaults resets the
    // fault for the next pass.
    for (const bool throws : {false, true}) {
        API_ElementMemo memo{};
        memo.params = hostsim::MakeParameterHandle({area});
        if (throws)
            hostsim::ThrowFromCall("ACAPI_DisposeAddParHdl", hostsim::kAlways);
        else
            hostsim::MakeLacking("ACAPI_DisposeAddParHdl");
        EXPECT_EQ(ACAPI_DisposeElemMemoHdls(&memo), NoError);
        EXPECT_EQ(memo.params, nullptr);
        EXPECT_EQ(hostsim::LiveHandles(), liveBefore) << throws;
        EXPECT_EQ(hostsim::CallCount("ACAPI_DisposeAddParHdl"), 0);
        hostsim::ClearFaults();
    }
}

// One zone element carries every memo part, and the zone defaults carry the same parts. Each read
// must then succeed whole or fail cleanly.
TEST(StandInElements, MemoReadsWithoutHostMemoryHandOutNothing) {
    API_Element zone{};
    SetType(zone.header, API_ElemType_Zone);
    hostsim::ElementParts parts;
    parts.coords = {{0, 0}, {1, 1}};
    parts.pends = {0, 1};
    parts.textContent = {'a', 0};
    parts.paramBytes.assign(sizeof(API_AddParType), 0);
    parts.cWallFrames = {API_CWFrameType{}};
    parts.cWallPanels = {API_CWPanelType{}};
    hostsim::SetElementDefaults(zone, parts);
    const API_Guid guid = hostsim::AddElement(zone, parts);

    struct Case {
        const char* what;
        const char* allocator;
        std::function<GSErrCode(API_Element&, API_ElementMemo&)> read;
        int allocations;
    };
    const Case cases[] = {
        {"memo handles", "BMAllocateHandle",
         [&](API_Element&, API_ElementMemo& memo) {
             return ACAPI_Element_GetMemo(guid, &memo, APIMemoMask_All);
         },
         4},
        {"memo pointers", "BMAllocatePtr",
         [&](API_Element&, API_ElementMemo& memo) {
             return ACAPI_Element_GetMemo(guid, &memo, APIMemoMask_All);
         },
         2},
        {"defaults", "BMAllocateHandle",
         [](API_Element& e, API_ElementMemo& memo) {
             SetType(e.header, API_ElemType_Zone);
             return ACAPI_Element_GetDefaults(&e, &memo);
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int handles = hostsim::LiveHandles();
        const int pointers = hostsim::LivePointers();
        // Each allocation from the named allocator is failed in turn. A failure must report
        // APIERR_MEMFULL, leave the memo byte-for-byte zero and leak no handle or pointer. The
        // number of failures must equal the allocator's expected count: 4 handles or 2 pointers.
        const int failures = FailEachAllocationInTurn(c.allocator, [&] {
            API_Element e{};
            API_ElementMemo memo{};
            const GSErrCode err = c.read(e, memo);
            if (err != NoError) {
                EXPECT_EQ(err, APIERR_MEMFULL);
                API_ElementMemo untouched{};
                EXPECT_EQ(std::memcmp(&memo, &untouched, sizeof memo), 0);
                EXPECT_EQ(hostsim::LiveHandles(), handles);
                EXPECT_EQ(hostsim::LivePointers(), pointers);
                return false;
            }
            // On success, the parameter and curtain-wall panel parts are both present, and
            // disposing the memo must return both counts to their starting values.
            EXPECT_NE(memo.params, nullptr);
            EXPECT_NE(memo.cWallPanels, nullptr);
            ACAPI_DisposeElemMemoHdls(&memo);
            return true;
        });
        EXPECT_EQ(failures, c.allocations);
        EXPECT_EQ(hostsim::LiveHandles(), handles);
        EXPECT_EQ(hostsim::LivePointers(), pointers);
    }
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// A mask byte of 0xFF marks the field at that offset for writing, and unmarked fields keep the
// stored values. For example, "only a flag" turns oppSurface into {4, true}, keeping index 4.
TEST(StandInElements, ChangeWritesOnlyTheMarkedFields) {
    API_Element wall{};
    SetType(wall.header, API_ElemType_Wall);
    wall.wall.refSurface = {3, false};
    wall.wall.oppSurface = {4, false};
    wall.wall.begC = {1, 2};
    API_Guid guid = hostsim::AddElement(wall);

    struct Case {
        const char* what;
        std::function<void(API_Element&)> mark;
        API_OverriddenAttribute ref, opp;
        double begX;
    };
    // The "every field" mask also marks begC, which is why only that case moves begC.x from 1 to
    // 9.
    const Case cases[] = {
        {"nothing marked", [](API_Element&) {}, {3, false}, {4, false}, 1},
        {"a whole surface field",
         [](API_Element& m) { std::memset(&m.wall.refSurface, 0xFF, 1); },
         {10, true},
         {4, false},
         1},
        // The first field of a structure shares its first byte: marking it marks the whole.
        {"only a flag",
         [](API_Element& m) { std::memset(&m.wall.oppSurface.overridden, 0xFF, 1); },
         {3, false},
         {4, true},
         1},
        {"every field",
         [](API_Element& m) { std::memset(&m, 0xFF, sizeof m); },
         {10, true},
         {11, true},
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_Element changed{};
        SetType(changed.header, API_ElemType_Wall);
        changed.header.guid = guid;
        changed.wall.refSurface = {10, true};
        changed.wall.oppSurface = {11, true};
        changed.wall.begC = {9, 9};
        API_Element mask{};
        c.mark(mask);
        // Each case starts from the original wall.
        API_Element reset = wall;
        reset.header.guid = guid;
        API_Element all;
        std::memset(&all, 0xFF, sizeof all);
        ASSERT_EQ(InCommand([&] { return ACAPI_Element_Change(&reset, &all, nullptr, 0); }),
                  NoError);

        ASSERT_EQ(InCommand([&] { return ACAPI_Element_Change(&changed, &mask, nullptr, 0); }),
                  NoError);
        auto after = hostsim::Element(guid)->record.wall;
        EXPECT_EQ(after.refSurface.attributeIndex, c.ref.attributeIndex);
        EXPECT_EQ(after.refSurface.overridden, c.ref.overridden);
        EXPECT_EQ(after.oppSurface.attributeIndex, c.opp.attributeIndex);
        EXPECT_EQ(after.oppSurface.overridden, c.opp.overridden);
        EXPECT_DOUBLE_EQ(after.begC.x, c.begX);
        EXPECT_EQ(hostsim::Element(guid)->record.header.guid, guid);
    }

    API_Element outside = wall;
    outside.header.guid = guid;
    API_Element all;
    std::memset(&all, 0xFF, sizeof all);
    // The same change outside a command is refused with APIERR_REFUSEDCMD.
    EXPECT_EQ(ACAPI_Element_Change(&outside, &all, nullptr, 0), APIERR_REFUSEDCMD);
    // `wall` itself never received the stored guid, so this change names no element and gets
    // APIERR_BADID.
    API_Element unknown = wall;
    EXPECT_EQ(InCommand([&] { return ACAPI_Element_Change(&unknown, &all, nullptr, 0); }),
              APIERR_BADID);
}

TEST(StandInElements, ChangeWritesTheMemoPartsTheMemoMaskSelects) {
    hostsim::ElementParts parts;
    parts.textContent = {'o', 'l', 'd', 0};
    API_Element text{};
    SetType(text.header, API_ElemType_Text);
    API_Guid guid = hostsim::AddElement(text, parts);
    text.header.guid = guid;
    API_Element mask{};

    API_ElementMemo memo{};
    memo.textContent = Handle<char>({'n', 'e', 'w', 0});
    // Parameters only: the text stays.
    ASSERT_EQ(InCommand([&] { return ACAPI_Element_Change(&text, &mask, &memo, 0x4); }), NoError);
    EXPECT_EQ(hostsim::Element(guid)->parts.textContent, (std::vector<char>{'o', 'l', 'd', 0}));
    // Adding the 0x80 bit to the same memo mask is what lets the new text replace "old".
    ASSERT_EQ(InCommand([&] { return ACAPI_Element_Change(&text, &mask, &memo, 0x84); }), NoError);
    EXPECT_EQ(hostsim::Element(guid)->parts.textContent, (std::vector<char>{'n', 'e', 'w', 0}));
    ACAPI_DisposeElemMemoHdls(&memo);
}

// Only libInd is marked, so the stored default takes 4. xRatio stays 0.0 instead of 2.0, while the
// parameters are stored as the bytes of the one API_AddParType. No command is needed, and the
// handle count balances after disposing the memo.
TEST(StandInElements, ChangeDefaultsWritesTheMarkedFieldsAndTheParameters) {
    const int liveBefore = hostsim::LiveHandles();
    API_Element object{};
    SetType(object.header, API_ElemType_Object);
    object.object.libInd = 4;
    object.object.xRatio = 2.0;
    object.object.yRatio = 3.0;
    API_Element mask{};
    std::memset(&mask.object.libInd, 0xFF, sizeof mask.object.libInd);
    hostsim::LibPartParameter p;
    p.name = "a";
    API_ElementMemo memo{};
    memo.params = hostsim::MakeParameterHandle({p});
    ASSERT_EQ(ACAPI_Element_ChangeDefaults(&object, &memo, &mask), NoError);
    ACAPI_DisposeElemMemoHdls(&memo);
    hostsim::StoredElement defaults = hostsim::ElementDefaults(API_ElemType_Object);
    EXPECT_EQ(defaults.record.object.libInd, 4);
    EXPECT_EQ(defaults.record.object.xRatio, 0.0);
    EXPECT_EQ(defaults.parts.paramBytes.size(), sizeof(API_AddParType));
    EXPECT_EQ(hostsim::LiveHandles(), liveBefore);
}

// Get copies the stored record by guid. `hasMemo` is false because the element was added without
// parts.
TEST(StandInElements, GetFindsByGuid) {
    API_Element mesh{};
    SetType(mesh.header, API_ElemType_Mesh);
    mesh.mesh.structure = 2;
    API_Guid guid = hostsim::AddElement(mesh);
    API_Element e{};
    e.header.guid = guid;
    ASSERT_EQ(ACAPI_Element_Get(&e), NoError);
    EXPECT_EQ(TypeOf(e.header), API_ElemType_Mesh);
    EXPECT_EQ(e.mesh.structure, 2);
    EXPECT_FALSE(e.header.hasMemo);
    // The null guid names no stored element, so Get reports APIERR_BADID.
    e.header.guid = APINULLGuid;
    EXPECT_EQ(ACAPI_Element_Get(&e), APIERR_BADID);
}

} // namespace

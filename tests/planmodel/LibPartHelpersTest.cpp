// LibPartHelpersTest.cpp: finding library parts by name and writing GDL parameter values into
// a parameter handle of the host stand-in.
#include "lumvex/ac/interop/LibPartHelpers.hpp"

#include "APIErrors.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/LibParts.hpp"
#include "lumvex/Exceptions.hpp"

#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using lumvex::LumvexException;
using lumvex::ac::GDLParameter;
using lumvex::ac::interop::CopyGDLParameters;
using lumvex::ac::interop::GetLibPartId;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Tests compare this message whole with StrEq, so it must match the thrown text to the character;
// it is thrown when a text is too long for a fixed-size field.
const char* const kLimitExceeded = "CopyString: limit exceeded!";
// Thrown when the entry the parameter lands on has a type the copy does not write; tests compare
// the whole message.
const char* const kUnimplemented = "Error! Unimplemented GDL parameter type!";

hostsim::LibPartParameter Number(const char* name, API_AddParTypeID type, double value) {
    hostsim::LibPartParameter p;
    p.typeID = type;
    p.name = name;
    p.real = value;
    return p;
}

// The type is fixed at 1, a numeric type, whatever the caller wants; values are listed in handle
// order, so rows times columns should equal their count, e.g. 2 x 2 with {1, 2, 3, 4}.
hostsim::LibPartParameter NumberArray(const char* name, Int32 rows, Int32 columns,
                                      std::vector<double> values) {
    hostsim::LibPartParameter p;
    p.typeID = 1;
    p.name = name;
    p.dim1 = rows;
    p.dim2 = columns;
    p.numbers = std::move(values);
    return p;
}

// A single text entry; the text ends up in the fixed-size uStr field of the record, not in an
// array handle.
hostsim::LibPartParameter Text(const char* name, API_AddParTypeID type, std::u16string value) {
    hostsim::LibPartParameter p;
    p.typeID = type;
    p.name = name;
    p.text = std::move(value);
    return p;
}

// The type is fixed at 15, which the tests treat as a text type; values are rows times columns
// texts, e.g. 1 x 2 with {x, y}.
hostsim::LibPartParameter TextArray(const char* name, Int32 rows, Int32 columns,
                                    std::vector<std::u16string> values) {
    hostsim::LibPartParameter p;
    p.typeID = 15;
    p.name = name;
    p.dim1 = rows;
    p.dim2 = columns;
    p.texts = std::move(values);
    return p;
}

// Addresses the target entry by position; the outer vector holds rows and each inner vector holds
// one row's columns, so {{1, 2, 3}, {4, 5, 6}} is two rows of three.
GDLParameter At(std::int16_t index, std::vector<std::vector<double>> numbers) {
    GDLParameter p;
    p.index = index;
    p.numbers = std::move(numbers);
    return p;
}

// Leaves index at its default, so the copy has to find the entry by its exact name.
GDLParameter Named(const char* name, std::vector<std::vector<double>> numbers) {
    GDLParameter p;
    p.name = name;
    p.numbers = std::move(numbers);
    return p;
}

// Like At, but it fills the texts instead of numbers, which is the kind that text-typed entries
// accept.
GDLParameter TextsAt(std::int16_t index, std::vector<std::vector<std::u16string>> texts) {
    GDLParameter p;
    p.index = index;
    p.texts = std::move(texts);
    return p;
}

// The element count comes from the handle's byte size, e.g. 48 bytes give 6 doubles; the handle
// must hold whole doubles and nothing else.
std::vector<double> Doubles(GSHandle array) {
    const auto* first = reinterpret_cast<const double*>(*array);
    return std::vector<double>(first, first + BMGetHandleSize(array) / sizeof(double));
}

// Returns every UTF-16 unit of the handle, the terminators between texts included, so the whole
// layout can be compared in one check.
std::u16string Units(GSHandle array) {
    const auto* first = reinterpret_cast<const char16_t*>(*array);
    return std::u16string(first, first + BMGetHandleSize(array) / sizeof(char16_t));
}

// A parameter handle of the stand-in with one entry of each kind the copy meets.
class CopyGDLParametersTest : public testing::Test {
protected:
    // Each enumerator is the position of the entry Build makes, so their order must match the list
    // in Build; kEntries comes last and is the count, 8. UpperA and LowerA differ only in case,
    // which tests whether name matching is exact.
    enum Entry { UpperA, LowerA, Length, Grid, Label, Labels, Heading, Material, kEntries };

    // Each test starts on a fresh handle built the same way.
    void SetUp() override { Build(); }

    // A fresh handle in place of the current one.
    void Rebuild() {
        // The old handle is disposed first so that TearDown's count of live handles can still come
        // back to zero.
        ACAPI_DisposeAddParHdl(&handle);
        Build();
    }

    // The values are chosen so that each kind appears once: single numbers, a 2 x 2 numeric array,
    // a single text, a 1 x 2 text array, an entry of type 14 that the copy refuses, and type 9,
    // which is written like a number.
    void Build() {
        handle = hostsim::MakeParameterHandle({
            Number("A", 2, 0.0),
            Number("a", 1, 0.0),
            Number("len", 3, 7.0),
            NumberArray("grid", 2, 2, {1, 2, 3, 4}),
            Text("label", 12, u"old"),
            TextArray("labels", 1, 2, {u"x", u"y"}),
            Number("heading", 14, 0.0),
            Number("mat", 9, 5.0),
        });
        // A fatal assertion in a helper returns only from the helper, so a failed build leaves the
        // test going on with a null or short handle; these asserts still report it.
        ASSERT_NE(handle, nullptr);
        // The handle must hold exactly kEntries records, because entry(i) and Snapshot read that
        // many without further checks.
        ASSERT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(handle)),
                  static_cast<GSSize>(kEntries * sizeof(API_AddParType)));
    }

    void TearDown() override {
        ACAPI_DisposeAddParHdl(&handle);
        EXPECT_EQ(hostsim::LiveHandles(), 0);
        EXPECT_THAT(hostsim::Misuses(), testing::IsEmpty());
    }

    // There is no bounds check: callers keep i below kEntries.
    API_AddParType& entry(int i) { return (*handle)[i]; }

    // The whole handle as bytes, array contents included, to show what a call left alone.
    std::vector<char> Snapshot() {
        // The raw records go first, array pointers included, so a handle that was replaced or
        // reallocated also shows up as a difference.
        std::vector<char> bytes(reinterpret_cast<char*>(*handle),
                                reinterpret_cast<char*>(*handle + kEntries));
        for (int i = 0; i < kEntries; ++i) {
            // The contents of each array handle are appended after the records, so writes inside
            // arrays count as changes too; entries without a handle add nothing.
            if (GSHandle a = entry(i).value.array)
                bytes.insert(bytes.end(), *a, *a + BMGetHandleSize(a));
        }
        return bytes;
    }

    // Owned by the fixture: Build makes it and Rebuild or TearDown dispose of it.
    API_AddParType** handle = nullptr;
};

} // namespace

// ---- Single values ----

TEST_F(CopyGDLParametersTest, SingleNumberGoesIntoTheEntryNamedByIndexOrExactName) {
    struct Case {
        const char* name;
        GDLParameter parameter;
        int entry;
    };
    // This parameter carries both index 0 and the name of entry 1, so the value it writes shows
    // which of the two the copy goes by.
    GDLParameter indexWins = At(UpperA, {{-4.0}});
    indexWins.name = "a";
    const Case cases[] = {
        {"index 2", At(Length, {{1.5}}), Length},
        {"name A, not a", Named("A", {{1.5}}), UpperA},
        {"name a, not A", Named("a", {{-2.0}}), LowerA},
        {"material index by name", Named("mat", {{12.0}}), Material},
        {"an index other than -1 wins over the name", indexWins, UpperA},
    };
    // Each case rebuilds the handle so that a value written by an earlier case cannot look like an
    // untouched one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        // The values are taken before the call so that the loop below can show that exactly one
        // entry changed.
        std::vector<double> before;
        for (int i = 0; i < kEntries; ++i)
            before.push_back(entry(i).value.real);
        EXPECT_EQ(CopyGDLParameters({c.parameter}, handle, kEntries), NoError);
        for (int i = 0; i < kEntries; ++i) {
            const double expected = i == c.entry ? c.parameter.numbers[0][0] : before[i];
            EXPECT_EQ(entry(i).value.real, expected) << "entry " << i;
        }
        // A single number keeps the entry without dimensions, so the host still reads it as a
        // single value.
        EXPECT_EQ(entry(c.entry).dim1, 0);
    }
}

TEST_F(CopyGDLParametersTest, SingleTextFitsItsFieldWithTheTerminator) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    // The third case is the limit: 256 units plus the terminator fill the field, while 257 units
    // throw in the next test.
    const Case cases[] = {
        {"short", u"Wohnen"},
        {"empty", u""},
        {"exactly 256 units", std::u16string(256, u'\u00e9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is filled with '#' first, so a terminator the copy failed to write would show
        // as '#' at the checked position.
        std::fill(std::begin(entry(Label).value.uStr), std::end(entry(Label).value.uStr), u'#');
        EXPECT_EQ(CopyGDLParameters({TextsAt(Label, {{c.text}})}, handle, kEntries), NoError);
        // Only the first size() units and the terminator after them are checked, because whatever
        // follows the terminator is not part of the value.
        EXPECT_EQ(std::u16string(entry(Label).value.uStr, c.text.size()), c.text);
        EXPECT_EQ(entry(Label).value.uStr[c.text.size()], 0);
    }
}

TEST_F(CopyGDLParametersTest, SingleTextLongerThan256UnitsThrowsAndWritesNothing) {
    // The snapshot shows that the throw comes before any byte of the handle is touched, not after
    // a partial copy.
    const std::vector<char> before = Snapshot();
    EXPECT_THAT(
        [&] {
            CopyGDLParameters({TextsAt(Label, {{std::u16string(257, u'x')}})}, handle, kEntries);
        },
        ThrowsMessage<LumvexException>(StrEq(kLimitExceeded)));
    EXPECT_EQ(Snapshot(), before);
}

// ---- Arrays ----

TEST_F(CopyGDLParametersTest, NumericArrayIsWrittenRowAfterRow) {
    struct Case {
        const char* name;
        int entry;
    };
    // The first case exercises resizing an existing array handle, the second one a new handle made
    // for an entry that had none.
    const Case cases[] = {
        {"into an array entry: its handle is resized", Grid},
        {"into a single-value entry: a handle is made", Length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        // Two rows of three numbers, stored row after row, give the order 1 to 6 and a dim1 x dim2
        // of 2 x 3.
        EXPECT_EQ(CopyGDLParameters({At(c.entry, {{1, 2, 3}, {4, 5, 6}})}, handle, kEntries),
                  NoError);
        EXPECT_EQ(entry(c.entry).dim1, 2);
        EXPECT_EQ(entry(c.entry).dim2, 3);
        ASSERT_NE(entry(c.entry).value.array, nullptr);
        // 6 doubles of 8 bytes each make 48 bytes.
        EXPECT_EQ(BMGetHandleSize(entry(c.entry).value.array), 48);
        EXPECT_THAT(Doubles(entry(c.entry).value.array), ElementsAre(1, 2, 3, 4, 5, 6));
    }
}

// The host reads an entry with dimensions as an array, so a single value for it is written as
// a 1 x 1 array; an entry without dimensions takes the value itself, even when it holds a
// handle.
TEST_F(CopyGDLParametersTest, SingleValueForAnArrayEntryBecomesAOneByOneArray) {
    // An entry without dimensions that still holds a handle; the last case checks that the copy
    // neither releases this handle nor replaces it.
    GSHandle stray = BMAllocateHandle(8, ALLOCATE_CLEAR, 0);
    // Releasing the parameter handle releases this handle too, which keeps TearDown's count of
    // live handles at zero.
    entry(Length).value.array = stray; // released with the handle
    const std::u16string longText(300, u'z');
    struct Case {
        const char* name;
        GDLParameter parameter;
        int entry;
        // The expected bytes of the array handle, terminators included.
        std::vector<char> array; // empty: a single value
    };
    auto bytes = [](const void* data, std::size_t size) {
        return std::vector<char>(static_cast<const char*>(data),
                                 static_cast<const char*>(data) + size);
    };
    const double five = 5.0;
    // A text of one unit becomes "t" plus a terminator, i.e. 2 units or 4 bytes; the 300-unit text
    // takes 301 units, i.e. 602 bytes.
    const Case cases[] = {
        {"number for a numeric array", At(Grid, {{5.0}}), Grid, bytes(&five, sizeof five)},
        {"text for a text array", TextsAt(Labels, {{u"t"}}), Labels, bytes(u"t", 4)},
        {"a text array has no length limit", TextsAt(Labels, {{longText}}), Labels,
         bytes(longText.c_str(), 2 * longText.size() + 2)},
        {"number for an entry without dimensions but with a handle",
         At(Length, {{5.0}}),
         Length,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyGDLParameters({c.parameter}, handle, kEntries), NoError);
        const API_AddParType& e = entry(c.entry);
        // Single-value case: only real changes, and the dimensions and the stray handle stay as
        // they were.
        if (c.array.empty()) {
            EXPECT_EQ(e.value.real, 5.0);
            EXPECT_EQ(e.dim1, 0);
            EXPECT_EQ(e.dim2, 0);
            EXPECT_EQ(e.value.array, stray);
            continue;
        }
        // One value for an entry with dimensions is written as a 1 x 1 array.
        EXPECT_EQ(e.dim1, 1);
        EXPECT_EQ(e.dim2, 1);
        ASSERT_NE(e.value.array, nullptr);
        EXPECT_EQ(
            std::vector<char>(*e.value.array, *e.value.array + BMGetHandleSize(e.value.array)),
            c.array);
    }
}

TEST_F(CopyGDLParametersTest, ArraysOfOneRowOrOneColumnAreArraysToo) {
    // A single row of two values still gives a 1 x 2 array, not a single value.
    EXPECT_EQ(CopyGDLParameters({At(Grid, {{7, 8}})}, handle, kEntries), NoError);
    EXPECT_EQ(entry(Grid).dim1, 1);
    EXPECT_EQ(entry(Grid).dim2, 2);
    EXPECT_THAT(Doubles(entry(Grid).value.array), ElementsAre(7, 8));

    // A single column of three values gives 3 x 1 and the order 7, 8, 9.
    EXPECT_EQ(CopyGDLParameters({At(Grid, {{7}, {8}, {9}})}, handle, kEntries), NoError);
    EXPECT_EQ(entry(Grid).dim1, 3);
    EXPECT_EQ(entry(Grid).dim2, 1);
    EXPECT_THAT(Doubles(entry(Grid).value.array), ElementsAre(7, 8, 9));
}

TEST_F(CopyGDLParametersTest, TextArrayHoldsEachTextWithItsTerminator) {
    // Four texts, each followed by its terminator, take 3 + 2 + 2 + 1 = 8 units, i.e. 16 bytes.
    EXPECT_EQ(CopyGDLParameters({TextsAt(Labels, {{u"ab", u"c"}, {u"d", u""}})}, handle, kEntries),
              NoError);
    EXPECT_EQ(entry(Labels).dim1, 2);
    EXPECT_EQ(entry(Labels).dim2, 2);
    EXPECT_EQ(BMGetHandleSize(entry(Labels).value.array), 16);
    EXPECT_EQ(Units(entry(Labels).value.array), std::u16string(u"ab\0c\0d\0\0", 8));

    // A text array has no length limit per text.
    const std::u16string longText(300, u'z');
    // 300 units plus a terminator, then "q" plus a terminator, make 303 units, i.e. 2 * 301 + 4
    // bytes.
    EXPECT_EQ(CopyGDLParameters({TextsAt(Labels, {{longText, u"q"}})}, handle, kEntries), NoError);
    EXPECT_EQ(BMGetHandleSize(entry(Labels).value.array), 2 * 301 + 4);
    EXPECT_EQ(Units(entry(Labels).value.array), longText + std::u16string(u"\0q\0", 3));
}

// ---- Refused parameters ----

TEST_F(CopyGDLParametersTest, RefusedParameterReturnsACodeAndWritesNothing) {
    struct Case {
        const char* name;
        GDLParameter parameter;
        GSErrCode code;
    };
    // Neither an index nor a name is set, so there is no entry to find.
    GDLParameter noName;
    noName.numbers = {{1}};
    // Every refusal gives APIERR_GENERAL. The cases cover missing or empty rows, a value kind that
    // does not match the entry's type, ragged rows, indexes outside the handle, and names that are
    // not an exact match.
    const Case cases[] = {
        {"numeric without rows", At(Length, {}), APIERR_GENERAL},
        {"numeric with an empty first row", At(Grid, {{}, {1, 2}}), APIERR_GENERAL},
        {"numeric given texts only", TextsAt(Length, {{u"1"}}), APIERR_GENERAL},
        {"text without rows", TextsAt(Label, {}), APIERR_GENERAL},
        {"text with an empty first row", TextsAt(Labels, {{}}), APIERR_GENERAL},
        {"text given numbers only", At(Label, {{1}}), APIERR_GENERAL},
        {"numeric rows of different lengths", At(Grid, {{1, 2}, {3}}), APIERR_GENERAL},
        {"longer second row", At(Grid, {{1}, {2, 3}}), APIERR_GENERAL},
        {"text rows of different lengths", TextsAt(Labels, {{u"a", u"b"}, {u"c"}}), APIERR_GENERAL},
        {"index just past the handle", At(kEntries, {{1}}), APIERR_GENERAL},
        {"negative index other than -1", At(-2, {{1}}), APIERR_GENERAL},
        {"name no entry has", Named("missing", {{1}}), APIERR_GENERAL},
        {"name differing in length only", Named("len ", {{1}}), APIERR_GENERAL},
        {"prefix of a name", Named("le", {{1}}), APIERR_GENERAL},
        {"empty name", noName, APIERR_GENERAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> before = Snapshot();
        // One parameter per call, so the snapshot shows that a refused parameter leaves no partial
        // write behind.
        EXPECT_EQ(CopyGDLParameters({c.parameter}, handle, kEntries), c.code);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(CopyGDLParametersTest, EntryOfAnUnimplementedTypeThrows) {
    // Entry Heading has type 14: the copy throws instead of returning a code, and still writes
    // nothing.
    const std::vector<char> before = Snapshot();
    EXPECT_THAT([&] { CopyGDLParameters({At(Heading, {{1}})}, handle, kEntries); },
                ThrowsMessage<LumvexException>(StrEq(kUnimplemented)));
    EXPECT_EQ(Snapshot(), before);

    // Types 0, 16 and 40 throw the same way, which shows that the refusal is not limited to type
    // 14.
    for (API_AddParTypeID type : {0, 16, 40}) {
        SCOPED_TRACE(type);
        entry(Heading).typeID = type;
        EXPECT_THAT([&] { CopyGDLParameters({At(Heading, {{1}})}, handle, kEntries); },
                    ThrowsMessage<LumvexException>(StrEq(kUnimplemented)));
    }
    // Every numeric and text type is written.
    for (API_AddParTypeID type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}) {
        SCOPED_TRACE(type);
        entry(Heading).typeID = type;
        // Each type writes its own number as the value, so a write left over from the previous
        // iteration cannot pass the check.
        EXPECT_EQ(CopyGDLParameters({At(Heading, {{double(type)}})}, handle, kEntries), NoError);
        EXPECT_EQ(entry(Heading).value.real, type);
    }
    // Types 12 and 15 take text; Heading has no dimensions, so the text goes into uStr even for
    // type 15.
    for (API_AddParTypeID type : {12, 15}) {
        SCOPED_TRACE(type);
        entry(Heading).typeID = type;
        EXPECT_EQ(CopyGDLParameters({TextsAt(Heading, {{u"t"}})}, handle, kEntries), NoError);
        EXPECT_EQ(entry(Heading).value.uStr[0], u't');
    }
}

TEST_F(CopyGDLParametersTest, CallStopsAtTheFirstRefusedParameterKeepingEarlierOnes) {
    const double untouched = entry(UpperA).value.real;
    // Parameters are handled in order: the first is written, the second is refused, and the call
    // returns before reaching the third.
    EXPECT_EQ(CopyGDLParameters({At(Length, {{5}}), Named("nope", {{1}}), At(UpperA, {{9}})},
                                handle, kEntries),
              APIERR_GENERAL);
    EXPECT_EQ(entry(Length).value.real, 5);
    EXPECT_EQ(entry(UpperA).value.real, untouched);

    // A throw stops the walk the same way: LowerA, written before the refused entry, keeps its new
    // value.
    EXPECT_THROW(CopyGDLParameters({At(LowerA, {{3}}), At(Heading, {{1}}), At(UpperA, {{9}})},
                                   handle, kEntries),
                 LumvexException);
    EXPECT_EQ(entry(LowerA).value.real, 3);
    EXPECT_EQ(entry(UpperA).value.real, untouched);
}

TEST_F(CopyGDLParametersTest, OnlyTheFirstCountEntriesAndTheHandlesOwnEntriesAreUsed) {
    // A count below the handle's size hides the entries past it.
    const std::vector<char> before = Snapshot();
    // With a count of 2, only entries 0 and 1 are visible, so Length at position 2 can be reached
    // neither by index nor by name.
    EXPECT_EQ(CopyGDLParameters({At(Length, {{1}})}, handle, 2), APIERR_GENERAL);
    EXPECT_EQ(CopyGDLParameters({Named("len", {{1}})}, handle, 2), APIERR_GENERAL);
    EXPECT_EQ(Snapshot(), before);
    // A count above it does not reach past the handle.
    EXPECT_EQ(CopyGDLParameters({At(kEntries + 3, {{1}})}, handle, kEntries + 10), APIERR_GENERAL);
    EXPECT_EQ(CopyGDLParameters({Named("beyond", {{1}})}, handle, kEntries + 10), APIERR_GENERAL);
    EXPECT_EQ(Snapshot(), before);
    // No parameters: nothing to do.
    EXPECT_EQ(CopyGDLParameters({}, handle, kEntries), NoError);
    // An empty list returns NoError without touching the handle, even a null one; a single
    // parameter with a null handle is refused.
    EXPECT_EQ(CopyGDLParameters({}, nullptr, 0), NoError);
    EXPECT_EQ(CopyGDLParameters({At(0, {{1}})}, nullptr, 0), APIERR_GENERAL);
}

TEST_F(CopyGDLParametersTest, ArrayHandleThatCannotBeResizedGivesMemFullAndKeepsTheEntry) {
    hostsim::FailCall("BMReallocHandle", APIERR_GENERAL);
    const std::vector<char> before = Snapshot();
    // Resizing Grid's handle fails, the call returns APIERR_MEMFULL, and the Length parameter
    // after it is never written.
    EXPECT_EQ(
        CopyGDLParameters({At(Grid, {{1, 2, 3}, {4, 5, 6}}), At(Length, {{8}})}, handle, kEntries),
        APIERR_MEMFULL);
    EXPECT_EQ(Snapshot(), before);
    // Grid keeps its old 2 x 2 dimensions and values, so the record still matches its handle.
    EXPECT_EQ(entry(Grid).dim2, 2);
    EXPECT_THAT(Doubles(entry(Grid).value.array), ElementsAre(1, 2, 3, 4));

    hostsim::FailCall("BMReallocHandle", APIERR_GENERAL);
    // The text array is resized as well, and a failure there is reported the same way.
    EXPECT_EQ(CopyGDLParameters({TextsAt(Labels, {{u"p"}, {u"q"}})}, handle, kEntries),
              APIERR_MEMFULL);
    EXPECT_EQ(Snapshot(), before);
}

// ---- Library-part ids ----

class GetLibPartIdTest : public testing::Test {
protected:
    void SetUp() override {
        hostsim::LibPartDefinition door;
        door.name = u"Door";
        hostsim::LibPartDefinition stampA;
        stampA.name = u"Stamp A";
        stampA.fileName = u"Stamp_A.gsm";
        hostsim::LibPartDefinition zoneStamp;
        zoneStamp.name = u"Zone Stamp";
        ASSERT_EQ(hostsim::AddLibraryPart(door), 1);
        ASSERT_EQ(hostsim::AddLibraryPart(stampA), 2);
        ASSERT_EQ(hostsim::AddLibraryPart(zoneStamp), 3);
    }
    // Every location that a successful search allocated must have been deleted by GetLibPartId.
    void TearDown() override { EXPECT_EQ(hostsim::LiveHeapLocations(), 0); }
};

TEST_F(GetLibPartIdTest, FindsThePartWhoseFileIsTheNamePlusGsm) {
    struct Case {
        std::u16string name;
        int index;
    };
    // Zero means that no part was found; the search goes by the file name, which is the name plus
    // ".gsm".
    const Case cases[] = {
        {u"Zone Stamp", 3}, {u"Door", 1}, {u"Stamp_A", 2}, // the file name counts
        {u"Stamp A", 0},                                   // not the part's own name
        {u"door", 0},                                      // exact case
        {u"Door.gsm", 0},                                  // the extension is added
        {u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(GetLibPartId(c.name), c.index);
        // Checked after each call, so a single leaked location is tied to the case that caused it.
        EXPECT_EQ(hostsim::LiveHeapLocations(), 0); // the found part's location is deleted
    }
    // Seven cases and seven searches: one search per name, the empty name included.
    EXPECT_EQ(hostsim::CallCount("ACAPI_LibPart_Search"), 7);
}

TEST_F(GetLibPartIdTest, FailedSearchGivesZero) {
    // Only this one search fails, and GetLibPartId turns the failure into 0; the next call finds
    // the part again.
    hostsim::FailCall("ACAPI_LibPart_Search", APIERR_GENERAL);
    EXPECT_EQ(GetLibPartId(u"Zone Stamp"), 0);
    EXPECT_EQ(GetLibPartId(u"Zone Stamp"), 3);

    // A host that fills the record while it searches: neither its index nor its location count.
    hostsim::LeaveFieldsAfterFailedSearch();
    API_LibPart probe{};
    // 12 units copy the 11 characters and the terminator.
    std::copy_n(u"Missing.gsm", 12, probe.fileName);
    ASSERT_EQ(ACAPI_LibPart_Search(&probe, false, false), APIERR_BADNAME);
    ASSERT_NE(probe.index, 0);
    ASSERT_NE(probe.location, nullptr);
    delete probe.location;
    // GetLibPartId must ignore those fields after a failed search and must still free the
    // location, which the check of live locations confirms.
    EXPECT_EQ(GetLibPartId(u"Missing"), 0);
    EXPECT_EQ(hostsim::LiveHeapLocations(), 0);
    EXPECT_EQ(GetLibPartId(u"Door"), 1);
}

TEST_F(GetLibPartIdTest, NamePlusExtensionMustFitTheFileNameField) {
    // 257 units hold 256 units and the terminator: a name of 252 units plus ".gsm".
    const std::u16string longest(252, u'n');
    hostsim::LibPartDefinition part;
    part.name = longest;
    const Int32 index = hostsim::AddLibraryPart(part);
    EXPECT_EQ(GetLibPartId(longest), index);

    const int searches = hostsim::CallCount("ACAPI_LibPart_Search");
    // 253 plus 4 units already need 258 units with the terminator, so each of these lengths
    // throws.
    for (std::size_t length : {253u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(length);
        EXPECT_THAT([&] { GetLibPartId(std::u16string(length, u'n')); },
                    ThrowsMessage<LumvexException>(StrEq(kLimitExceeded)));
    }
    // The unchanged count shows that the length check happens before any search.
    EXPECT_EQ(hostsim::CallCount("ACAPI_LibPart_Search"), searches);
}

// ---- The stand-in's library parts ----

TEST(LibPartStandIn, GetParamsHandsOutANewHandleThatDisposeReleasesWhole) {
    hostsim::LibPartDefinition part;
    part.name = u"Stamp";
    part.a = 2.5;
    part.b = 0.5;
    // Four parameters: a single number, a 1 x 3 numeric array, a 2 x 1 text array and a single
    // text.
    part.parameters = {Number("height", 1, 3.0), NumberArray("grid", 1, 3, {1, 2, 3}),
                       TextArray("names", 2, 1, {u"ab", u"c"}), Text("label", 12, u"hi")};
    const Int32 index = hostsim::AddLibraryPart(part);

    double a = 0, b = 0;
    Int32 count = 0;
    API_AddParType** params = nullptr;
    ASSERT_EQ(ACAPI_LibPart_GetParams(index, &a, &b, &count, &params), NoError);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 0.5);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(params)),
              static_cast<GSSize>(4 * sizeof(API_AddParType)));
    EXPECT_STREQ((*params)[0].name, "height");
    EXPECT_EQ((*params)[0].value.real, 3.0);
    EXPECT_EQ((*params)[0].value.array, nullptr);
    EXPECT_EQ((*params)[1].dim2, 3);
    EXPECT_THAT(Doubles((*params)[1].value.array), ElementsAre(1, 2, 3));
    // Two texts with their terminators make 5 units.
    EXPECT_EQ(Units((*params)[2].value.array), std::u16string(u"ab\0c\0", 5));
    EXPECT_EQ(std::u16string((*params)[3].value.uStr), u"hi");
    // Three live handles: the record handle plus the two array handles; the single text lives
    // inside its record.
    EXPECT_EQ(hostsim::LiveHandles(), 3);

    // Disposing releases the array handles along with the records and sets the caller's pointer to
    // null.
    EXPECT_EQ(ACAPI_DisposeAddParHdl(&params), NoError);
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(hostsim::LiveHandles(), 0);
    EXPECT_THAT(hostsim::Misuses(), testing::IsEmpty());

    // Both an index past the last part and 0 are bad indices, and the failed call does not set
    // params.
    EXPECT_EQ(ACAPI_LibPart_GetParams(index + 1, &a, &b, &count, &params), APIERR_BADINDEX);
    EXPECT_EQ(ACAPI_LibPart_GetParams(0, &a, &b, &count, &params), APIERR_BADINDEX);
    EXPECT_EQ(params, nullptr);
}

TEST(LibPartStandIn, SearchAllocatesALocationOnlyWhenItFindsThePart) {
    hostsim::LibPartDefinition part;
    part.name = u"Lamp";
    part.uniqueId = "{1234}";
    part.path = "/lib/Lamp.gsm";
    hostsim::AddLibraryPart(part);

    API_LibPart missing{};
    std::copy_n(u"Nothing.gsm", 12, missing.fileName);
    // A failed search leaves index at 0 and location at null here, unlike after
    // LeaveFieldsAfterFailedSearch.
    EXPECT_EQ(ACAPI_LibPart_Search(&missing, false, false), APIERR_BADNAME);
    EXPECT_EQ(missing.index, 0);
    EXPECT_EQ(missing.location, nullptr);

    API_LibPart byName{};
    // 5 units copy "Lamp" and its terminator; this search goes by name, not by file name.
    std::copy_n(u"Lamp", 5, byName.name);
    ASSERT_EQ(ACAPI_LibPart_Search(&byName, false, false), NoError);
    EXPECT_EQ(byName.index, 1);
    // A successful search fills in the file name, the unique id and a location.
    EXPECT_EQ(hostsim::LibPartFieldText(byName.fileName, API_LibPartTextCapacity), u"Lamp.gsm");
    EXPECT_STREQ(byName.uniqueId, "{1234}");
    // The location is a new heap object that the caller must delete; the live count goes from 1
    // back to 0.
    ASSERT_NE(byName.location, nullptr);
    GS::UniString path;
    EXPECT_EQ(byName.location->ToPath(&path), NoError);
    EXPECT_EQ(path.Units(), u"/lib/Lamp.gsm");
    EXPECT_EQ(hostsim::LiveHeapLocations(), 1);
    delete byName.location;
    EXPECT_EQ(hostsim::LiveHeapLocations(), 0);
}

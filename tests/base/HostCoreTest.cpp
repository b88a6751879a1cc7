// Tests of the host stand-in's core: strings, arrays, guids, memory, faults, undo scope,
// session report, resources and locations.
#include "HostAPI.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Resources.hpp"
#include "support/ElementHeads.hpp"
#include "support/HostSetup.hpp"
#include "support/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Converts to standard strings so that gtest can compare whole lists and print them on failure.
std::vector<std::u16string> Parts(const GS::Array<GS::UniString>& parts) {
    std::vector<std::u16string> out;
    for (const GS::UniString& p : parts)
        out.push_back(p.Units());
    return out;
}

} // namespace

TEST(UniString, FromBytesByCharacterCode) {
    struct Case {
        const char* name;
        std::string bytes;
        GSCharCode code;
        std::u16string expected;
    };
    // CC_Default decodes as UTF-8 here; malformed or cut-off sequences become U+FFFD, and Latin-1
    // maps each byte to the code point of the same value.
    const Case cases[] = {
        {"ASCII", "Pelmo", CC_Default, u"Pelmo"},
        {"two-byte UTF-8", "caf\xC3\xA9", CC_Default, u"caf\u00E9"},
        {"four-byte UTF-8 becomes a surrogate pair", "\xF0\x9F\x8E\xA8", CC_UTF8, u"\U0001F3A8"},
        {"lone continuation byte is replaced", "a\x80z", CC_Default, u"a\uFFFDz"},
        {"truncated sequence is replaced", "a\xC3", CC_Default, u"a\uFFFD"},
        {"Latin-1 maps each byte", "caf\xE9", CC_Latin1, u"caf\u00E9"},
        {"empty", "", CC_Default, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GS::UniString(c.bytes.c_str(), c.code).Units(), c.expected);
    }
}

TEST(UniString, ToUStrIsZeroTerminatedCopy) {
    const char16_t units[] = {u'a', u'b', 0, u'c'};
    // The length form keeps the embedded zero, so the string has four units.
    GS::UniString withZero(units, 4);
    EXPECT_EQ(withZero.GetLength(), 4u);
    // Read as a C string, the zero-terminated copy stops at the embedded zero, leaving "ab".
    std::u16string copy(withZero.ToUStr().Get());
    EXPECT_EQ(copy, u"ab");
    // The pointer form stops at the first zero, giving length 2.
    GS::UniString fromPointer(units);
    EXPECT_EQ(fromPointer.GetLength(), 2u);
}

TEST(UniString, ToCStrByCharacterCode) {
    GS::UniString text(u"caf\u00E9 \u20AC");
    EXPECT_STREQ(text.ToCStr().Get(), "caf\xC3\xA9 \xE2\x82\xAC");
    // UTF-8 is the default output; Latin-1 has no euro sign, so it becomes '?'.
    EXPECT_STREQ(text.ToCStr(CC_Latin1).Get(), "caf\xE9 ?");
}

TEST(UniString, SplitKeepsEmptyParts) {
    struct Case {
        const char16_t* text;
        const char16_t* separator;
        std::vector<std::u16string> parts;
    };
    // Empty parts are kept: an empty text gives one empty part, an empty separator leaves the text
    // whole, and "--" splits "a--b-c" only at the double dash; the returned count always equals
    // the number of parts.
    const Case cases[] = {
        {u"Pelmo|Wall|White", u"|", {u"Pelmo", u"Wall", u"White"}},
        {u"a||b", u"|", {u"a", u"", u"b"}},
        {u"|a|", u"|", {u"", u"a", u""}},
        {u"", u"|", {u""}},
        {u"abc", u"|", {u"abc"}},
        {u"a--b-c", u"--", {u"a", u"b-c"}},
        {u"abc", u"", {u"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GS::UniString(c.text).ToCStr().Get());
        GS::Array<GS::UniString> parts;
        USize n = GS::UniString(c.text).Split(GS::UniString(c.separator), &parts);
        EXPECT_EQ(n, c.parts.size());
        EXPECT_EQ(Parts(parts), c.parts);
    }
}

TEST(UniString, BeginsWithConcatenationAndComparison) {
    GS::UniString name = GS::UniString("Pelmo") + GS::UniString(u"|") + GS::UniString("White");
    EXPECT_EQ(name.Units(), u"Pelmo|White");
    EXPECT_TRUE(name.BeginsWith(GS::UniString("Pelmo|")));
    EXPECT_FALSE(name.BeginsWith(GS::UniString("pelmo")));
    EXPECT_FALSE(GS::UniString("Pel").BeginsWith(GS::UniString("Pelmo")));
    // Every string begins with the empty string; a prefix longer than the text never matches, and
    // both prefix tests and comparison are case-sensitive.
    EXPECT_TRUE(name.BeginsWith(GS::UniString()));
    EXPECT_TRUE(GS::UniString("a") < GS::UniString("b"));
    EXPECT_NE(GS::UniString("a"), GS::UniString("A"));
}

TEST(Array, PushPopAndIteration) {
    GS::Array<int> a;
    for (int i = 1; i <= 3; ++i)
        a.Push(i * 10);
    EXPECT_EQ(a.GetSize(), 3u);
    // Pop returns the last element and shrinks the array, leaving 10 and 20, whose sum is 30.
    EXPECT_EQ(a.Pop(), 30);
    EXPECT_EQ(a.GetSize(), 2u);
    int sum = 0;
    for (int v : a)
        sum += v;
    EXPECT_EQ(sum, 30);
    EXPECT_EQ(a[1], 20);
}

TEST(Array, AppendsRunOutOfMemoryWhenInjected) {
    // One append fails after two have passed, the same times-then-after order FailCall uses, so
    // the third Push throws.
    hostsim::FailArrayAppends(1, 2);
    GS::Array<int> a;
    a.Push(1);
    a.Push(2);
    EXPECT_THROW(a.Push(3), GS::OutOfMemoryException);
    // The failed Push adds nothing.
    EXPECT_EQ(a.GetSize(), 2u);
    a.Push(4); // the fault fired once
    EXPECT_EQ(a.GetSize(), 3u);
    // Every append counts, the failed one too, and a call record tells how many came before it.
    EXPECT_EQ(hostsim::ArrayAppendCount(), 4);
    // The allocation only serves to create a call record that stamps how many appends came before
    // it: four, the failed one included.
    GSPtr block = BMAllocatePtr(8, 0, 0);
    a.Push(5);
    ASSERT_EQ(hostsim::CallLog().back().name, "BMAllocatePtr");
    EXPECT_EQ(hostsim::CallLog().back().arrayAppendsBefore, 4);
    EXPECT_EQ(hostsim::ArrayAppendCount(), 5);
    // Frees the block so no pointer stays live after the test.
    BMKillPtr(&block);
}

TEST(Guid, ParsesTextFormsAndConvertsToApiGuid) {
    GS::Guid braces("{c548a432-7983-44cd-9ab6-b64df127c178}");
    GS::Guid bare("C548A432-7983-44CD-9AB6-B64DF127C178");
    EXPECT_FALSE(braces.IsNull());
    EXPECT_EQ(braces, bare);
    // Both text forms parse to the same guid regardless of case; printing gives lower case without
    // braces.
    EXPECT_EQ(braces.ToUniString().Units(), u"c548a432-7983-44cd-9ab6-b64df127c178");
    API_Guid api = GSGuid2APIGuid(braces);
    EXPECT_EQ(api.data1, 0xc548a432u);
    EXPECT_EQ(api.data2, 0x7983u);
    EXPECT_EQ(api.data3, 0x44cdu);
    // data4 holds the last eight bytes in text order: 0x9a from "9ab6" first and 0x78, the final
    // byte, last.
    EXPECT_EQ(api.data4[0], 0x9a);
    EXPECT_EQ(api.data4[7], 0x78);
    EXPECT_EQ(APIGuid2GSGuid(api), braces);
    // Empty text, a truncated guid, a non-hex digit and a wrong separator must each give the null
    // guid.
    for (const char* bad : {"", "{c548a432}", "c548a432-7983-44cd-9ab6-b64df127c17g",
                            "c548a432+7983-44cd-9ab6-b64df127c178"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(GS::Guid(bad).IsNull());
    }
}

TEST(Memory, HandlesAndPointersAreCounted) {
    GSHandle h = BMAllocateHandle(8, ALLOCATE_CLEAR, 0);
    GSPtr p = BMAllocatePtr(12, ALLOCATE_CLEAR, 0);
    EXPECT_EQ(hostsim::LiveHandles(), 1);
    EXPECT_EQ(hostsim::LivePointers(), 1);
    EXPECT_EQ(BMGetHandleSize(h), 8);
    EXPECT_EQ(BMGetPtrSize(p), 12);
    EXPECT_EQ(std::string(*h, 8), std::string(8, '\0'));
    std::memcpy(*h, "abcdefgh", 8);
    // ALLOCATE_CLEAR zero-fills: the reallocation keeps the first eight bytes and clears the four
    // new ones.
    h = BMReallocHandle(h, 12, ALLOCATE_CLEAR, 0);
    EXPECT_EQ(BMGetHandleSize(h), 12);
    EXPECT_EQ(std::string(*h, 12), std::string("abcdefgh") + std::string(4, '\0'));
    BMKillHandle(&h);
    BMKillPtr(&p);
    // Killing a block also nulls the caller's variable.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(hostsim::LiveHandles(), 0);
    EXPECT_EQ(hostsim::LivePointers(), 0);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST(Memory, AllocationsFailWhenTold) {
    hostsim::FailCall("BMAllocateHandle", APIERR_MEMFULL);
    // The handle fault hits the first call only, while the pointer fault lets one call pass and
    // fails the next.
    hostsim::FailCall("BMAllocatePtr", APIERR_MEMFULL, 1, 1);
    EXPECT_EQ(BMAllocateHandle(8, ALLOCATE_CLEAR, 0), nullptr);
    GSPtr first = BMAllocatePtr(4, 0, 0);
    EXPECT_EQ(BMAllocatePtr(4, 0, 0), nullptr);
    EXPECT_EQ(hostsim::LiveHandles(), 0);
    EXPECT_EQ(hostsim::LivePointers(), 1);
    GSHandle next = BMAllocateHandle(8, ALLOCATE_CLEAR, 0);
    EXPECT_NE(next, nullptr);
    // Failed calls still count, two per function, but they leave nothing live.
    EXPECT_EQ(hostsim::CallCount("BMAllocateHandle"), 2);
    EXPECT_EQ(hostsim::CallCount("BMAllocatePtr"), 2);
    BMKillHandle(&next);
    BMKillPtr(&first);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST(Memory, FreeingForeignBlocksIsMisuse) {
    char local[4];
    GSPtr p = local;
    char* cell = local;
    GSHandle h = &cell;
    // Each free of memory the host did not allocate is recorded as one misuse, two in all, and the
    // local storage is left alone.
    BMKillPtr(&p);
    BMKillHandle(&h);
    EXPECT_EQ(hostsim::Misuses().size(), 2u);
}

TEST(Memory, HeapLocationsAreCounted) {
    auto* location = new IO::Location("/a/b");
    EXPECT_EQ(hostsim::LiveHeapLocations(), 1);
    IO::Location onStack("/c");
    // Only Locations created with new are counted; one on the stack leaves the count alone.
    EXPECT_EQ(hostsim::LiveHeapLocations(), 1);
    delete location;
    EXPECT_EQ(hostsim::LiveHeapLocations(), 0);
}

TEST(FaultInjection, FailsChosenCallsAndLogsThem) {
    struct Case {
        const char* name;
        int times;
        int after;
        std::vector<GSErrCode> answers; // of six calls
    };
    const Case cases[] = {
        {"once", 1, 0, {APIERR_BADINDEX, 0, 0, 0, 0, 0}},
        {"twice after one", 2, 1, {0, APIERR_BADINDEX, APIERR_BADINDEX, 0, 0, 0}},
        {"always after three",
         hostsim::kAlways,
         3,
         {0, 0, 0, APIERR_BADINDEX, APIERR_BADINDEX, APIERR_BADINDEX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::Reset();
        hostsim::FailCall("ACAPI_Test", APIERR_BADINDEX, c.times, c.after);
        std::vector<GSErrCode> answers;
        for (int i = 0; i < 6; ++i)
            answers.push_back(hostsim::detail::Enter("ACAPI_Test"));
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(hostsim::CallCount("ACAPI_Test"), 6);
        // The first call's log record holds the error injected into it, or 0 when none was.
        EXPECT_EQ(hostsim::CallLog().front().injected, c.answers.front());
    }
}

TEST(FaultInjection, LackingThrowingAndClearing) {
    hostsim::MakeLacking("ACAPI_Lacking");
    // A lacking call keeps answering APIERR_NOTSUPPORTED until the faults are cleared, while other
    // names are unaffected.
    EXPECT_EQ(hostsim::detail::Enter("ACAPI_Lacking"), APIERR_NOTSUPPORTED);
    EXPECT_EQ(hostsim::detail::Enter("ACAPI_Lacking"), APIERR_NOTSUPPORTED);
    EXPECT_EQ(hostsim::detail::Enter("ACAPI_Other"), 0);

    hostsim::ThrowFromCall("ACAPI_Thrower");
    EXPECT_THAT(
        [] { hostsim::detail::Enter("ACAPI_Thrower"); },
        ThrowsMessage<hostsim::InjectedException>(StrEq("Injected exception in ACAPI_Thrower")));
    // An injected throw fires once, with a message naming the call; the next call answers 0.
    EXPECT_EQ(hostsim::detail::Enter("ACAPI_Thrower"), 0);
    hostsim::ThrowFromCall("ACAPI_Thrower", 1, 0, true);
    // With the fourth argument true the thrown exception is GS::OutOfMemoryException instead of
    // InjectedException.
    EXPECT_THROW(hostsim::detail::Enter("ACAPI_Thrower"), GS::OutOfMemoryException);

    hostsim::ClearFaults();
    EXPECT_EQ(hostsim::detail::Enter("ACAPI_Lacking"), 0);
}

TEST(UndoableCommand, OpensTheWriteScopeAndLogs) {
    // Outside an undoable command, writes are refused and a recorded change goes to no entry.
    EXPECT_EQ(hostsim::detail::CheckWriteScope(), APIERR_REFUSEDCMD);
    hostsim::detail::RecordChange("ACAPI_Outside", "ignored");
    GSErrCode result = ACAPI_CallUndoableCommand(GS::UniString("RePaint surface"), [] {
        EXPECT_TRUE(hostsim::InUndoScope());
        EXPECT_EQ(hostsim::detail::CheckWriteScope(), 0);
        hostsim::detail::SetCurrentDatabase(1);
        hostsim::detail::RecordChange("ACAPI_Element_Change", "surface");
        // A command started inside another answers APIERR_NESTING and adds no log entry of its
        // own.
        EXPECT_EQ(ACAPI_CallUndoableCommand(GS::UniString("nested"), [] { return 0; }),
                  APIERR_NESTING);
        return APIERR_CANCEL;
    });
    // The body's answer is passed back and logged, and its single change is kept with the database
    // that was current when it was made.
    EXPECT_EQ(result, APIERR_CANCEL);
    EXPECT_FALSE(hostsim::InUndoScope());
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    const hostsim::UndoEntry& entry = hostsim::UndoLog()[0];
    EXPECT_EQ(entry.NameUtf8(), "RePaint surface");
    EXPECT_EQ(entry.result, APIERR_CANCEL);
    EXPECT_FALSE(entry.threw);
    ASSERT_EQ(entry.changes.size(), 1u);
    EXPECT_EQ(entry.changes[0].call, "ACAPI_Element_Change");
    EXPECT_EQ(entry.changes[0].database, 1);
}

TEST(UndoableCommand, ExceptionLeavesUnchangedAndClosesTheScope) {
    // The exception passes through to the caller, yet the scope is closed and the entry is marked
    // as thrown.
    EXPECT_THROW(ACAPI_CallUndoableCommand(GS::UniString("x"),
                                           []() -> GSErrCode { throw std::logic_error("boom"); }),
                 std::logic_error);
    EXPECT_FALSE(hostsim::InUndoScope());
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    EXPECT_TRUE(hostsim::UndoLog()[0].threw);
}

// What a command may change, as text: the surface materials (index, name, red), the elements
// (wall reference surfaces) and the 3D bodies.
std::string ProjectText() {
    // Builds a snapshot such as "1:Kept/0.100000 2:Gone/0.100000 wall/1 bodies/N", with ":-" for
    // an empty slot, so that two equal snapshots mean nothing a command could change has changed.
    std::string text;
    for (Int32 i = 1; i <= hostsim::AttributeSlots(API_AttrType_SurfaceMaterial); ++i) {
        const auto m = hostsim::Attribute(API_AttrType_SurfaceMaterial, i);
        text += std::to_string(i) +
                (m ? ":" + std::string(GS::UniString(m->name).ToCStr().Get()) + "/" +
                         std::to_string(m->record.material.surfaceRGB.red)
                   : ":-") +
                " ";
    }
    for (const API_Guid& guid : hostsim::Elements())
        text += "wall/" +
                std::to_string(hostsim::Element(guid)->record.wall.refSurface.attributeIndex) + " ";
    return text + "bodies/" + std::to_string(hostsim::BodyCount());
}

// The record only points at the name, so the name is written into the caller's string, which must
// outlive every use of the record.
API_Attribute Material(const char* name, double red, GS::UniString& nameText) {
    API_Attribute record{};
    record.header.typeID = API_AttrType_SurfaceMaterial;
    nameText = GS::UniString(name);
    record.header.uniNamePtr = &nameText;
    record.material.surfaceRGB.red = red;
    return record;
}

TEST(UndoableCommand, AFailedBodyIsRolledBackAndASuccessfulOneKept) {
    struct Case {
        const char* name;
        std::function<void(const API_Guid& wall)> changes;
    };
    // Each kind of change runs three ways: the body answers APIERR_CANCEL, throws, or succeeds.
    const Case cases[] = {
        {"create",
         [](const API_Guid&) {
             GS::UniString name;
             API_Attribute record = Material("New", 0.5, name);
             EXPECT_EQ(ACAPI_Attribute_CreateExt(&record, nullptr), NoError);
         }},
        {"modify and rename",
         [](const API_Guid&) {
             GS::UniString name;
             API_Attribute record = Material("Renamed", 0.9, name);
             record.header.index = 1;
             EXPECT_EQ(ACAPI_Attribute_ModifyExt(&record, nullptr), NoError);
         }},
        {"delete",
         [](const API_Guid&) {
             API_Attr_Head head{};
             head.typeID = API_AttrType_SurfaceMaterial;
             head.index = 2;
             EXPECT_EQ(ACAPI_Attribute_Delete(head), NoError);
         }},
        {"library definitions",
         [](const API_Guid&) {
             GS::UniString name;
             hostsim::DefineAttribute(Material("Scripted", 0.3, name), u"Scripted");
             hostsim::DefineAttribute(Material("Kept", 0.7, name), u"Kept");
         }},
        {"element change and create",
         [](const API_Guid& wall) {
             API_Element element{};
             element.header.guid = wall;
             SetType(element.header, API_ElemType_Wall);
             element.wall.refSurface.attributeIndex = 2;
             API_Element mask{};
             // All mask bits are set on the reference surface only, so that field alone is taken
             // from the element.
             std::memset(&mask.wall.refSurface, 0xFF, sizeof mask.wall.refSurface);
             EXPECT_EQ(ACAPI_Element_Change(&element, &mask, nullptr, 0, true), NoError);
             API_Element added{};
             SetType(added.header, API_ElemType_Wall);
             added.wall.endC = {2.0, 0.0};
             EXPECT_EQ(ACAPI_Element_Create(&added, nullptr), NoError);
         }},
    };
    for (const Case& c : cases) {
        for (const char* failure : {"answer", "exception", ""}) {
            SCOPED_TRACE(std::string(c.name) + " / " + (*failure ? failure : "success"));
            // Each run starts from two materials in slots 1 and 2, named Kept and Gone, and one
            // wall using slot 1.
            hostsim::Reset();
            API_Attribute kept{};
            kept.header.typeID = API_AttrType_SurfaceMaterial;
            kept.material.surfaceRGB.red = 0.1;
            hostsim::AddAttribute(kept, u"Kept");
            hostsim::AddAttribute(kept, u"Gone");
            API_Element wall{};
            SetType(wall.header, API_ElemType_Wall);
            wall.wall.refSurface.attributeIndex = 1;
            wall.wall.endC = {1.0, 0.0};
            const API_Guid guid = hostsim::AddElement(wall);
            const std::string before = ProjectText();

            const auto command = [&]() -> GSErrCode {
                c.changes(guid);
                if (std::string(failure) == "exception")
                    throw std::runtime_error("body failed");
                // A non-empty failure that did not throw answers APIERR_CANCEL; success answers
                // NoError.
                return *failure ? APIERR_CANCEL : NoError;
            };
            if (std::string(failure) == "exception")
                EXPECT_THROW(ACAPI_CallUndoableCommand(GS::UniString("x"), command),
                             std::runtime_error);
            else
                ACAPI_CallUndoableCommand(GS::UniString("x"), command);

            ASSERT_EQ(hostsim::UndoLog().size(), 1u);
            // Only failures are rolled back; a successful body must leave a visible difference in
            // the snapshot.
            EXPECT_EQ(hostsim::UndoLog()[0].rolledBack, *failure != 0);
            if (!*failure) {
                EXPECT_NE(ProjectText(), before);
                continue;
            }
            EXPECT_EQ(ProjectText(), before);
            // The names find what they found before.
            for (const char* name : {"Kept", "Gone"}) {
                GS::UniString text(name);
                API_Attr_Head head{};
                head.typeID = API_AttrType_SurfaceMaterial;
                head.uniNamePtr = &text;
                EXPECT_EQ(ACAPI_Attribute_Search(&head), NoError) << name;
            }
            for (const char16_t* name : {u"New", u"Renamed", u"Scripted"})
                EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, name));
        }
    }
}

TEST(UndoableCommand, InjectedFailureSkipsTheCommand) {
    // An injected failure answers before the body runs, so no undo entry is made.
    hostsim::FailCall("ACAPI_CallUndoableCommand", APIERR_GENERAL);
    bool ran = false;
    EXPECT_EQ(ACAPI_CallUndoableCommand(GS::UniString("x"),
                                        [&] {
                                            ran = true;
                                            return 0;
                                        }),
              APIERR_GENERAL);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(hostsim::UndoLog().empty());
}

TEST(SessionReport, PlaceholderOnlyAndMisuseFlagged) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string text;
        bool misuse;
    };
    // Only %s is a placeholder, filled from a UniString or UTF-8 argument; a bare %, a placeholder
    // without an argument or an argument left over is flagged as misuse and the format is written
    // unchanged.
    const Case cases[] = {
        {"plain text", [] { ACAPI_WriteReport(GS::UniString("done"), false); }, "done", false},
        {"text through the placeholder",
         [] { ACAPI_WriteReport(GS::UniString("%s"), false, GS::UniString("100% white")); },
         "100% white", false},
        {"UTF-8 argument", [] { ACAPI_WriteReport(GS::UniString("[%s]"), true, "caf\xC3\xA9"); },
         "[caf\xC3\xA9]", false},
        {"percent in the format", [] { ACAPI_WriteReport(GS::UniString("100% white"), false); },
         "100% white", true},
        {"placeholder without argument", [] { ACAPI_WriteReport(GS::UniString("a %s"), false); },
         "a %s", true},
        {"argument left over", [] { ACAPI_WriteReport(GS::UniString("a"), false, "b"); }, "a",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::Reset();
        c.write();
        ASSERT_EQ(hostsim::ReportLog().size(), 1u);
        EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), c.text);
        EXPECT_EQ(hostsim::ReportLog()[0].formatMisuse, c.misuse);
    }
    ACAPI_WriteReport(GS::UniString("x"), true);
    // The second argument sets withAlert.
    EXPECT_TRUE(hostsim::ReportLog().back().withAlert);
}

TEST(Resources, ReadsStringsFromTheAddOnsOwnModule) {
    hostsim::LoadResourceText(R"(<Resources>
        <StringList id="17779"><String index="1">|</String><String index="2"></String></StringList>
        <StringList id="26030"><String index="3">Caf&#xE9;</String></StringList>
      </Resources>)");
    GS::uchar_t buffer[1024];
    // Filling with '#' shows whether a call wrote into the buffer.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_TRUE(ACAPI_Resource_GetLocUStr(buffer, 26030, 3, ACAPI_GetOwnResModule()));
    EXPECT_EQ(std::u16string(buffer), u"Caf\u00E9");
    char bytes[1024];
    EXPECT_TRUE(ACAPI_Resource_GetLocStr(bytes, 26030, 3, ACAPI_GetOwnResModule()));
    EXPECT_STREQ(bytes, "Caf\xC3\xA9");
    GS::UniString text("unchanged");
    // Each form returns the same string: UTF-16, UTF-8 bytes or a UniString; an empty string still
    // counts as found.
    EXPECT_TRUE(RSGetIndString(&text, 17779, 1, ACAPI_GetOwnResModule()));
    EXPECT_EQ(text.Units(), u"|");
    EXPECT_TRUE(RSGetIndString(&text, 17779, 2, ACAPI_GetOwnResModule()));
    EXPECT_EQ(text.Units(), u"");

    // Missing strings and foreign modules leave the destination alone.
    text = GS::UniString("unchanged");
    EXPECT_FALSE(RSGetIndString(&text, 17779, 9, ACAPI_GetOwnResModule()));
    EXPECT_EQ(text.Units(), u"unchanged");
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_FALSE(ACAPI_Resource_GetLocUStr(buffer, 26030, 3, ACAPI_GetOwnResModule() + 1));
    EXPECT_EQ(buffer[0], u'#');
    // Exactly one misuse is expected over all the reads in this test.
    EXPECT_EQ(hostsim::Misuses().size(), 1u);
}

TEST(Resources, EightBitReadsNeverOverrunTheAddOnsBuffer) {
    // 1,000 units, 2,000 bytes in UTF-8.
    hostsim::SetResourceString(1, 1, std::u16string(1000, u'\u00E9'));
    char bytes[1024 + 8];
    std::fill(std::begin(bytes), std::end(bytes), '#');
    EXPECT_TRUE(ACAPI_Resource_GetLocStr(bytes, 1, 1, ACAPI_GetOwnResModule()));
    // 511 two-byte characters fill 1022 bytes; a 512th would leave no room for the terminator
    // within 1024, so the read stops at a whole character.
    EXPECT_EQ(std::strlen(bytes), 1022u); // 511 whole characters
    // The byte just past the 1024-byte limit is untouched.
    EXPECT_EQ(bytes[1024], '#');
    EXPECT_EQ(hostsim::Misuses().size(), 1u);
}

TEST(Resources, ParsesDialogsAndIcons) {
    hostsim::LoadResourceText(R"(<Resources>
        <Dialog id="32501" title="Colours" width="600" height="400">
          <Item id="16" kind="ListView" left="150" top="40" width="200" height="300"
                hidden="true" itemWidth="64" itemHeight="48"/>
          <Item id="4" kind="Picture" left="5" top="5" width="50" height="20">logo</Item>
        </Dialog>
        <Icon id="-3" file="Icons/check.png"/>
      </Resources>)");
    const hostsim::DialogResource* d = hostsim::FindDialog(32501);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, u"Colours");
    ASSERT_EQ(d->items.size(), 2u);
    EXPECT_EQ(d->items[0].id, 16);
    EXPECT_EQ(d->items[0].left, 150);
    EXPECT_TRUE(d->items[0].hidden);
    // Attributes left out take their defaults, so disabled is false; an item's element text
    // becomes its text.
    EXPECT_FALSE(d->items[0].disabled);
    EXPECT_EQ(d->items[0].itemHeight, 48);
    EXPECT_EQ(d->items[1].text, u"logo");
    EXPECT_EQ(hostsim::FindDialog(1), nullptr);
    ASSERT_NE(hostsim::FindIcon(-3), nullptr);
    EXPECT_EQ(hostsim::FindIcon(-3)->path, "Icons/check.png");
}

TEST(Resources, RejectsLongStringsAndBrokenFiles) {
    // 1023 units is the longest string accepted; one more is rejected with a message naming list
    // and index.
    const std::string limit(1023, 'x');
    EXPECT_NO_THROW(hostsim::LoadResourceText("<Resources><StringList id='1'><String index='1'>" +
                                              limit + "</String></StringList></Resources>"));
    EXPECT_THAT(
        [&] {
            hostsim::LoadResourceText("<Resources><StringList id='1'><String index='2'>" + limit +
                                      "y</String></StringList></Resources>");
        },
        ThrowsMessage<hostsim::ResourceFileError>(
            StrEq("Resource file (text): string 1/2 has 1024 units; strings must be shorter "
                  "than 1024")));
    // Broken XML, a wrong root element and a missing file all throw ResourceFileError.
    EXPECT_THROW(hostsim::LoadResourceText("<Resources><StringList"), hostsim::ResourceFileError);
    EXPECT_THROW(hostsim::LoadResourceText("<Other/>"), hostsim::ResourceFileError);
    EXPECT_THROW(hostsim::LoadResourceFile("/nonexistent/r.xml"), hostsim::ResourceFileError);
}

TEST(Resources, ProjectResourceFileHoldsTheAddOnsName) {
    hostsim::Reset();
    hostsim::LoadResourceFile(ResourceFilePath());
    GS::UniString name, description;
    // String list 32000 in the shipped resource file must hold a non-empty name and description.
    EXPECT_TRUE(RSGetIndString(&name, 32000, 1, ACAPI_GetOwnResModule()));
    EXPECT_TRUE(RSGetIndString(&description, 32000, 2, ACAPI_GetOwnResModule()));
    EXPECT_FALSE(name.IsEmpty());
    EXPECT_FALSE(description.IsEmpty());
}

TEST(Location, OwnLocationAndPathEditing) {
    hostsim::SetAddOnLocation("/A/B/Pelmo_AC26");
    IO::Location own;
    ASSERT_EQ(ACAPI_GetOwnLocation(&own), NoError);
    IO::Name last;
    ASSERT_EQ(own.GetLastLocalName(&last), NoError);
    EXPECT_EQ(last.ToString().Units(), u"Pelmo_AC26");
    // Deleting the last name and appending another moves the location to a sibling folder.
    ASSERT_EQ(own.DeleteLastLocalName(), NoError);
    GS::UniString path;
    ASSERT_EQ(own.ToPath(&path), NoError);
    EXPECT_EQ(path.Units(), u"/A/B");
    ASSERT_EQ(own.AppendToLocal(IO::Name("PelmoLibrary")), NoError);
    EXPECT_EQ(own, IO::Location("/A/B/PelmoLibrary"));

    hostsim::SetAddOnLocation("");
    // An empty add-on location answers APIERR_GENERAL, an empty Location cannot give a path, and
    // ToPath can be made to fail by injection.
    EXPECT_EQ(ACAPI_GetOwnLocation(&own), APIERR_GENERAL);
    EXPECT_EQ(IO::Location().ToPath(&path), IO::EmptyLocation);
    hostsim::FailCall("IO::Location::ToPath", APIERR_GENERAL);
    EXPECT_EQ(IO::Location("/x").ToPath(&path), APIERR_GENERAL);
}

TEST(Location, DeleteLastLocalName) {
    struct Case {
        const char* path;
        GSErrCode result;
        const char16_t* after;
    };
    const Case cases[] = {
        {"/a/b/c", NoError, u"/a/b"},   {"/a/b/", NoError, u"/a"}, {"/a", NoError, u"/"},
        {"/", IO::EmptyLocation, u"/"}, {"a", NoError, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        IO::Location location(c.path);
        EXPECT_EQ(location.DeleteLastLocalName(), c.result);
        EXPECT_EQ(location, IO::Location(GS::UniString(c.after)));
    }
}

TEST(Location, FolderStatusReportsMissingFolders) {
    TempFolder scratch;
    IO::Folder existing(IO::Location(scratch.Path().string().c_str()), IO::Folder::Create);
    EXPECT_EQ(existing.GetStatus(), NoError);
    EXPECT_TRUE(existing.IsWriteable());
    std::string missingPath = (scratch.Path() / "missing").string();
    IO::Folder missing(IO::Location(missingPath.c_str()), IO::Folder::Create);
    // Create does not make a missing folder; its status reports it missing and it cannot be
    // written.
    EXPECT_EQ(missing.GetStatus(), IO::FolderNotFound);
    EXPECT_FALSE(missing.IsWriteable());
    EXPECT_FALSE(boost::filesystem::exists(missingPath));
}

TEST(TextFunctions, CharacterFunctions) {
    char out[8];
    // The size includes the terminator, so eight bytes hold seven characters.
    CHTruncate("abcdefghij", out, sizeof out);
    EXPECT_STREQ(out, "abcdefg");
    CHTruncate("abcde\xC3\xA9", out, 7); // the two-byte character does not fit whole
    EXPECT_STREQ(out, "abcde");
    // A true third argument ignores case.
    EXPECT_EQ(CHCompareTexts("Wall", "wall", true), 0);
    EXPECT_NE(CHCompareTexts("Wall", "wall", false), 0);
    EXPECT_LT(CHCompareTexts("a", "b"), 0);

    char ansi[512];
    const GS::uchar_t source[] = u"Caf\u00E9 \u20AC";
    // Six units convert to six bytes, with the euro sign as '?' in Latin-1.
    Int32 n = CHUnicode2ANSI(source, 6, ansi, sizeof ansi, CC_Latin1, true);
    EXPECT_EQ(n, 6);
    EXPECT_STREQ(ansi, "Caf\xE9 ?");

    GS::uchar_t buffer[16];
    GS::ucscpy(buffer, u"ab");
    GS::ucscat(buffer, u"cd");
    EXPECT_EQ(GS::ucslen(buffer), 4u);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(GS::ucscmp(buffer, u"abcd"), 0);
}

TEST(HostReset, ClearsLogsFaultsAndMemory) {
    ACAPI_WriteReport(GS::UniString("x"), false);
    hostsim::FailCall("ACAPI_Test", APIERR_GENERAL, hostsim::kAlways);
    BMAllocateHandle(4, 0, 0);
    BMAllocatePtr(4, 0, 0);
    // Reset empties the logs, frees live blocks, clears faults, and the generation matches the API
    // generation the tests were built against.
    hostsim::Reset();
    EXPECT_TRUE(hostsim::ReportLog().empty());
    EXPECT_TRUE(hostsim::CallLog().empty());
    EXPECT_EQ(hostsim::LiveHandles(), 0);
    EXPECT_EQ(hostsim::LivePointers(), 0);
    EXPECT_EQ(hostsim::detail::Enter("ACAPI_Test"), 0);
    EXPECT_EQ(hostsim::Generation(), HOST_API_GENERATION);
}

TEST(HostReset, PartsReleaseTheirStateBeforeTheCountsRestart) {
    // A part that keeps a host location and a handle, and frees them when the host resets.
    static IO::Location* kept = nullptr;
    static GSHandle keptHandle = nullptr;
    // Static locals are initialised once, so the reset hook is registered only once even if the
    // test runs again.
    static const bool registered = hostsim::detail::OnReset([] {
        delete kept;
        kept = nullptr;
        BMKillHandle(&keptHandle);
    });
    ASSERT_TRUE(registered);
    kept = new IO::Location("/kept");
    keptHandle = BMAllocateHandle(4, 0, 0);
    // The hook frees the kept objects before the counts restart, so the counts reach zero and no
    // misuse is recorded.
    hostsim::Reset();
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(hostsim::LiveHeapLocations(), 0);
    EXPECT_EQ(hostsim::LiveHandles(), 0);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST(HostReset, SharedMainPlacesTheAddOn) {
    // The add-on location and its resource strings are expected to be in place when this test
    // starts.
    EXPECT_EQ(hostsim::AddOnLocation(), AddOnModulePath());
    EXPECT_FALSE(hostsim::AddOnResources().strings.empty());
}

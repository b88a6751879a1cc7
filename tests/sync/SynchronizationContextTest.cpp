/*
 * Exercises SynchronizationContext, which writes model objects into host attributes through
 * Model2API and reads them back through a resource's Api2Model. A successful write records a proxy
 * with the host's index and guid, gives the object a uuid derived from that guid, and stores the
 * result as LastResult. A failed write is kept in Failures instead, while a refused command is
 * thrown as SyncException. Writing a PlanObjectSet reports to an IProgress once per object. Writes
 * run inside InCommand, and the fixture checks after each test that the host's handles, pointers
 * and locations are back to their starting counts.
 */
#include "lumvex/ac/interop/SynchronizationContext.hpp"

#include "APIErrors.hpp"
#include "SyncTestSupport.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/PlanObjectSet.hpp"
#include "lumvex/ac/interop/AttributeResources.hpp"
#include "support/HostSetup.hpp"

#include <boost/uuid/uuid_io.hpp>

namespace {

using namespace lumvex::ac;
using namespace lumvex::ac::interop;
using synctest::ExpectedUuid;
using synctest::InCommand;
using synctest::MakeMaterial;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Inherits the check that each test leaves the host's memory as it found it.
class SynchronizationContextTest : public synctest::HostMemoryTest {
protected:
    // Reads the solid fill at `index` back through the context.
    std::shared_ptr<SolidFillAttribute> ReadFill(SynchronizationContext& ctx, Int32 index) {
        // Only the header index is set on the resource. Api2Model fills the fill object from that
        // host record and records it in ctx, which later tests read as a proxy and an Imported
        // result.
        auto fill = std::make_shared<SolidFillAttribute>();
        SolidFillResource resource;
        resource.attribute.header.index = index;
        resource.Api2Model(fill, ctx, 1);
        return fill;
    }
};

// GuidToUuid writes data1, data2 and data3 most significant byte first and copies data4 as it is.
// So the guid {0x03020100, 0x0504, 0x0706, ...} prints as 03020100-0504-0706-0809-...
TEST(GuidToUuid, WritesTheGuidsNumbersInBigEndianOrder) {
    struct Case {
        const char* what;
        API_Guid guid;
    };
    const Case cases[] = {
        {"bytes 00 to 0F in memory", {0x03020100, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}}},
        {"the text form of a known guid",
         {0xc548a432, 0x7983, 0x44cd, {0x9a, 0xb6, 0xb6, 0x4d, 0xf1, 0x27, 0xc1, 0x78}}},
        {"null guid", APINULLGuid},
    };
    // The texts are matched to the cases by position.
    const std::string texts[] = {"03020100-0504-0706-0809-0a0b0c0d0e0f",
                                 "c548a432-7983-44cd-9ab6-b64df127c178",
                                 "00000000-0000-0000-0000-000000000000"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(boost::uuids::to_string(GuidToUuid(cases[i].guid)), texts[i]);
    }
    // The memory bytes 00 01 02 ... 0F.
    API_Guid g;
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    // Copying bytes 00 to 0F into the guid makes data1 read 0x03020100 when integers are stored
    // least significant byte first, which the expected bytes 3 2 1 0 5 4 7 6 assume. The last
    // eight bytes keep their order.
    std::memcpy(&g, bytes, 16);
    const boost::uuids::uuid u = GuidToUuid(g);
    const unsigned char expected[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_TRUE(std::equal(u.begin(), u.end(), expected));
}

// A first write creates the attribute. The proxy holds the host's index and guid, the uuid is the
// guid in ExpectedUuid byte order, and FindByUuid leads back to the same shared object.
TEST_F(SynchronizationContextTest, MaterialWrittenInACommandIsCreatedAndRecorded) {
    auto material = MakeMaterial(u"Pelmo|Weiss");
    SynchronizationContext ctx;
    SyncResult result{};
    InCommand([&] { result = ctx.Model2API(material); });

    EXPECT_EQ(result, SyncResult::Created);
    EXPECT_EQ(ctx.LastResult(), SyncResult::Created);
    const auto stored = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, u"Pelmo|Weiss");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->record.material.surfaceRGB.red, 0.5);
    EXPECT_EQ(stored->record.material.diffusePc, 80);
    const PlanObjectProxy& proxy = ctx.GetProxy(material);
    EXPECT_EQ(proxy.attributeIndex, stored->record.header.index);
    EXPECT_EQ(proxy.guid, stored->record.header.guid);
    EXPECT_EQ(material->uuid, ExpectedUuid(stored->record.header.guid));
    EXPECT_EQ(ctx.FindByUuid(material->uuid), material);
    EXPECT_THAT(ctx.Failures(), IsEmpty());
}

// A host that answers a modify without the index is asked for it by name.
TEST_F(SynchronizationContextTest, MaterialWrittenAgainIsModifiedNotDuplicated) {
    // Each pass resets the host and writes the name through a context that is then dropped. The
    // second context therefore has no proxy and meets an existing name. The search count shows
    // that the lookup by name happens only when the modify leaves the index unset.
    for (bool indexLeftUnset : {false, true}) {
        SCOPED_TRACE(indexLeftUnset ? "modify leaves the index unset" : "modify sets the index");
        ResetHostForTest();
        InCommand([&] {
            SynchronizationContext first;
            first.Model2API(MakeMaterial(u"Pelmo|Weiss", 0.25));
        });
        const auto before = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, u"Pelmo|Weiss");
        ASSERT_TRUE(before);
        hostsim::LeaveIndexUnsetAfterModify(indexLeftUnset);

        auto again = MakeMaterial(u"Pelmo|Weiss", 0.75);
        SynchronizationContext ctx;
        SyncResult result{};
        InCommand([&] { result = ctx.Model2API(again); });

        EXPECT_EQ(result, SyncResult::Modified);
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 1);
        const auto after = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, u"Pelmo|Weiss");
        ASSERT_TRUE(after);
        EXPECT_EQ(after->record.material.surfaceRGB.red, 0.75);
        // Index, guid and uuid come from the attribute that already existed, not from a new one.
        EXPECT_EQ(ctx.GetProxy(again).attributeIndex, before->record.header.index);
        EXPECT_EQ(ctx.GetProxy(again).guid, before->record.header.guid);
        EXPECT_EQ(again->uuid, ExpectedUuid(before->record.header.guid));
        EXPECT_EQ(hostsim::CallCount("ACAPI_Attribute_Search"), indexLeftUnset ? 1 : 0);
    }
}

// A second write of the same object reaches the existing attribute: the result is Modified, the
// count stays 1 and the uuid still maps back.
TEST_F(SynchronizationContextTest, SameObjectWrittenTwiceIsRecordedWithTheSecondResult) {
    auto material = MakeMaterial(u"Pelmo|Weiss");
    SynchronizationContext ctx;
    std::vector<SyncResult> results;
    InCommand([&] {
        results.push_back(ctx.Model2API(material));
        results.push_back(ctx.Model2API(material));
    });
    EXPECT_THAT(results, ElementsAre(SyncResult::Created, SyncResult::Modified));
    EXPECT_EQ(ctx.LastResult(), SyncResult::Modified);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 1);
    EXPECT_EQ(ctx.FindByUuid(material->uuid), material);
}

// Outside InCommand the write throws APIERR_REFUSEDCMD and leaves every trace untouched: no
// attribute, no proxy, a nil uuid, and LastResult still the default-constructed value.
TEST_F(SynchronizationContextTest, WriteOutsideACommandIsRefusedAndChangesNothing) {
    auto material = MakeMaterial(u"Pelmo|Weiss");
    SynchronizationContext ctx;
    try {
        ctx.Model2API(material);
        ADD_FAILURE() << "no exception";
    } catch (const SyncException& e) {
        EXPECT_EQ(e.code, APIERR_REFUSEDCMD);
        EXPECT_STREQ(e.what(), "I'm afraid, you forgot to open an undoable session, Pilot!");
    }
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);
    EXPECT_EQ(ctx.FindProxy(material), nullptr);
    EXPECT_TRUE(material->uuid.is_nil());
    EXPECT_EQ(ctx.LastResult(), SyncResult{});
}

// A create refused inside the session is thrown out through RunInUndoableSession rather than
// answered as Failed.
TEST_F(SynchronizationContextTest, RefusedCommandPassesOutOfTheUndoableSession) {
    SynchronizationContext ctx;
    hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_REFUSEDCMD);
    EXPECT_THAT([&] { InCommand([&] { ctx.Model2API(MakeMaterial(u"A")); }); },
                ThrowsMessage<SyncException>(
                    StrEq("I'm afraid, you forgot to open an undoable session, Pilot!")));
}

// When create answers APIERR_ATTREXIST, the context tries a modify. A refused modify throws like a
// refused create and records no proxy.
TEST_F(SynchronizationContextTest, ModifyRefusedAfterAnExistingNameThrowsTheSameException) {
    SynchronizationContext ctx;
    hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_ATTREXIST);
    hostsim::FailCall("ACAPI_Attribute_ModifyExt", APIERR_REFUSEDCMD);
    auto material = MakeMaterial(u"A");
    try {
        InCommand([&] { ctx.Model2API(material); });
        ADD_FAILURE() << "no exception";
    } catch (const SyncException& e) {
        EXPECT_EQ(e.code, APIERR_REFUSEDCMD);
        EXPECT_STREQ(e.what(), "I'm afraid, you forgot to open an undoable session, Pilot!");
    }
    EXPECT_EQ(ctx.FindProxy(material), nullptr);
}

struct FailedWriteCase {
    const char* what;
    const char* call;
    GSErrCode code;
    // Set when the failure should hit the modify, so that create first answers that the name
    // exists.
    bool createAnswersExisting;
};
const FailedWriteCase kFailedWrites[] = {
    {"create refused", "ACAPI_Attribute_CreateExt", APIERR_BADNAME, false},
    {"create out of memory", "ACAPI_Attribute_CreateExt", APIERR_MEMFULL, false},
    {"modify refused after an existing name", "ACAPI_Attribute_ModifyExt", APIERR_LOCKEDLAY, true},
};

// Failures other than a refused command answer Failed and are listed in Failures with the object
// and the host's code. LastResult keeps Created from the write before.
TEST_F(SynchronizationContextTest, FailedWriteAnswersFailedRecordsTheFailureAndNothingElse) {
    for (const FailedWriteCase& c : kFailedWrites) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        SynchronizationContext ctx;
        auto written = MakeMaterial(u"written");
        auto failing = MakeMaterial(u"failing");
        SyncResult result{};
        InCommand([&] {
            ctx.Model2API(written);
            // The failures are injected after the first write, so only the second write is
            // affected.
            if (c.createAnswersExisting)
                hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_ATTREXIST);
            hostsim::FailCall(c.call, c.code);
            result = ctx.Model2API(failing);
        });
        EXPECT_EQ(result, SyncResult::Failed);
        EXPECT_EQ(ctx.LastResult(), SyncResult::Created) << "a failure stores no result";
        EXPECT_EQ(ctx.FindProxy(failing), nullptr);
        EXPECT_TRUE(failing->uuid.is_nil());
        ASSERT_EQ(ctx.Failures().size(), 1u);
        EXPECT_EQ(ctx.Failures()[0].object, failing);
        EXPECT_EQ(ctx.Failures()[0].code, c.code);
    }
}

// Each Increment text counts the creates made so far. Increments after 1, 2 and 3 creates show
// that progress is reported after each object's host write.
TEST_F(SynchronizationContextTest, SetWriteReportsGoalAndOneIncrementPerObject) {
    PlanObjectSet set;
    for (const char16_t* name : {u"A", u"B", u"C"})
        set.Add(MakeMaterial(name));
    SynchronizationContext ctx;
    synctest::RecordingProgress progress;
    InCommand([&] { ctx.Model2API(set, progress); });
    EXPECT_THAT(progress.calls,
                ElementsAre("SetGoal 3.000000", "Increment 1.000000 after 1 creates",
                            "Increment 1.000000 after 2 creates",
                            "Increment 1.000000 after 3 creates"));
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 3);
}

// There is no InCommand here. An empty set still calls SetGoal(0) but never reaches the host, so
// no refusal can arise.
TEST_F(SynchronizationContextTest, EmptySetSetsGoalZeroAndCallsNoHost) {
    PlanObjectSet set;
    SynchronizationContext ctx;
    synctest::RecordingProgress progress;
    ctx.Model2API(set, progress);
    EXPECT_THAT(progress.calls, ElementsAre("SetGoal 0.000000"));
    EXPECT_THAT(hostsim::CallLog(), IsEmpty());
}

TEST_F(SynchronizationContextTest, SetWriteGoesOnAfterAFailedObjectAndKeepsItsFailure) {
    PlanObjectSet set;
    for (const char16_t* name : {u"A", u"B", u"C"})
        set.Add(MakeMaterial(name));
    SynchronizationContext ctx;
    synctest::RecordingProgress progress;
    hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_BADNAME, 1, 1); // the second write
    InCommand([&] { ctx.Model2API(set, progress); });

    // The failed object is counted too: done reaches 3 though only 2 attributes exist.
    EXPECT_EQ(progress.done, 3.0);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 2);
    ASSERT_EQ(ctx.Failures().size(), 1u);
    EXPECT_EQ(ctx.Failures()[0].code, APIERR_BADNAME);
    const auto failed = std::dynamic_pointer_cast<Attribute>(ctx.Failures()[0].object);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, failed->name));
    for (const auto& object : set) {
        if (object != ctx.Failures()[0].object) {
            EXPECT_NE(ctx.FindProxy(object), nullptr);
        }
    }
}

// A refused create is thrown out of the loop, so progress stops at 1. The host rolls back the
// command holding the first create, leaving 0 attributes, yet the context keeps the proxy it
// recorded for that first object.
TEST_F(SynchronizationContextTest, ExceptionLeavesTheSetWriteAndKeepsWhatWasWritten) {
    PlanObjectSet set;
    for (const char16_t* name : {u"A", u"B", u"C"})
        set.Add(MakeMaterial(name));
    SynchronizationContext ctx;
    synctest::RecordingProgress progress;
    hostsim::FailCall("ACAPI_Attribute_CreateExt", APIERR_REFUSEDCMD, 1, 1);
    EXPECT_THROW(InCommand([&] { ctx.Model2API(set, progress); }), SyncException);
    EXPECT_EQ(progress.done, 1.0);
    // The first material was written; the host then took the failed command back.
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    ASSERT_EQ(hostsim::UndoLog()[0].changes.size(), 1u);
    EXPECT_EQ(hostsim::UndoLog()[0].changes[0].call, "ACAPI_Attribute_CreateExt");
    EXPECT_TRUE(hostsim::UndoLog()[0].rolledBack);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);
    int recorded = 0;
    for (const auto& object : set)
        recorded += ctx.FindProxy(object) != nullptr ? 1 : 0;
    EXPECT_EQ(recorded, 1);
}

// A solid fill and a solid line answer the default-constructed result and make no host call.
// LastResult stays Created from the material, so no result carries over from the previous write.
TEST_F(SynchronizationContextTest, ObjectThatReachesNoResourceAnswersZeroWithoutHostCall) {
    SynchronizationContext ctx;
    auto solid = std::make_shared<SolidFillAttribute>();
    solid->name = u"Solid";
    auto line = std::make_shared<SolidLineAttribute>();
    SyncResult afterMaterial{};
    SyncResult forSolid{};
    SyncResult forLine{};
    InCommand([&] {
        afterMaterial = ctx.Model2API(MakeMaterial(u"A"));
        const int callsBefore = static_cast<int>(hostsim::CallLog().size());
        forSolid = ctx.Model2API(solid);
        forLine = ctx.Model2API(line);
        EXPECT_EQ(static_cast<int>(hostsim::CallLog().size()), callsBefore);
    });
    EXPECT_EQ(afterMaterial, SyncResult::Created);
    EXPECT_EQ(forSolid, SyncResult{}) << "not the earlier object's result";
    EXPECT_EQ(forLine, SyncResult{});
    EXPECT_EQ(ctx.LastResult(), SyncResult::Created);
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_Fill), 0);
}

// A null object and an object this context never recorded throw different messages; the second one
// names the object's class.
TEST_F(SynchronizationContextTest, GetProxyOfAnUnrecordedObjectNamesItsClass) {
    SynchronizationContext ctx;
    EXPECT_THAT([&] { ctx.GetProxy(std::shared_ptr<SurfaceMaterialAttribute>()); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("SynchronizationContext.GetProxy(): obj is null!")));
    EXPECT_THAT(
        [&] { ctx.GetProxy(MakeMaterial(u"A")); },
        ThrowsMessage<lumvex::LumvexException>(StrEq(
            "SynchronizationContext.GetProxy(): SurfaceMaterialAttribute not imported yet :(")));
}

// Proxies belong to the context that recorded them: reader gets Imported and the host's index,
// while other has never seen the fill.
TEST_F(SynchronizationContextTest, FillReadThroughOneContextIsUnknownToAnother) {
    const Int32 index = hostsim::AddSolidFill(u"Vollton");
    SynchronizationContext reader;
    auto fill = ReadFill(reader, index);
    EXPECT_EQ(reader.GetProxy(fill).attributeIndex, index);
    EXPECT_EQ(reader.LastResult(), SyncResult::Imported);

    SynchronizationContext other;
    EXPECT_THAT([&] { other.GetProxy(fill); },
                ThrowsMessage<lumvex::LumvexException>(StrEq(
                    "SynchronizationContext.GetProxy(): SolidFillAttribute not imported yet :(")));
}

// Reading by a name the host lacks throws APIERR_BADNAME with the generic synchronization message.
// The model object keeps its earlier name and colour and gets no proxy.
TEST_F(SynchronizationContextTest, FailedReadThrowsTheHostsCodeAndKeepsTheModelObject) {
    SynchronizationContext ctx;
    auto material = MakeMaterial(u"unchanged", 0.25);
    SurfaceMaterialResource resource;
    resource.name = GS::UniString(u"missing");
    try {
        resource.Api2Model(material, ctx, 1);
        ADD_FAILURE() << "no exception";
    } catch (const SyncException& e) {
        EXPECT_EQ(e.code, APIERR_BADNAME);
        EXPECT_STREQ(e.what(), "Model2Api or Api2Model synchronization failed!");
    }
    EXPECT_EQ(material->name, u"unchanged");
    EXPECT_EQ(material->surfaceColor.red, 0.25);
    EXPECT_EQ(ctx.FindProxy(material), nullptr);
}

} // namespace

// SelectorsTest.cpp: the stand-in's selector calls: the library list, group suspension, the
// current database, the object settings dialog, and the log and answers of the others.
#include "hostsim/Selectors.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"
#include "support/ElementHeads.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Wraps one folder path as a library entry.
API_LibraryInfo Library(const char* path) {
    API_LibraryInfo info;
    info.location = IO::Location(path);
    return info;
}

// Turns each entry back into a path string, so lists compare as plain strings.
std::vector<std::string> Paths(const GS::Array<API_LibraryInfo>& list) {
    std::vector<std::string> paths;
    for (const API_LibraryInfo& info : list) {
        GS::UniString path;
        info.location.ToPath(&path);
        paths.push_back(path.ToCStr().Get());
    }
    return paths;
}

TEST(StandInSelectors, TheLibraryListIsReadReplacedAndExtended) {
    std::vector<std::string> listed;
    // Called once for each folder that becomes newly listed.
    hostsim::OnFolderListed([&](const IO::Location& location) {
        GS::UniString path;
        location.ToPath(&path);
        listed.push_back(path.ToCStr().Get());
    });
    // Starts from an empty list, so a and b both count as new.
    hostsim::SetLibraryList({});
    GS::Array<API_LibraryInfo> list;
    list.Push(Library("/lib/a"));
    list.Push(Library("/lib/b"));
    ASSERT_EQ(ACAPI_Environment(EnvSel_SLIB, &list), NoError);

    GS::Array<API_LibraryInfo> read;
    Int32 count = 0;
    ASSERT_EQ(ACAPI_Environment(EnvSel_GLIB, &read, &count), NoError);
    EXPECT_EQ(Paths(read), (std::vector<std::string>{"/lib/a", "/lib/b"}));
    EXPECT_EQ(count, 2);

    IO::Location again("/lib/b");
    IO::Location fresh("/lib/c");
    // Adding b, which is already listed, leaves the list unchanged and fires no callback; c is
    // appended at the end.
    ASSERT_EQ(ACAPI_Environment(EnvSel_ALIB, &again), NoError);
    ASSERT_EQ(ACAPI_Environment(EnvSel_ALIB, &fresh), NoError);
    EXPECT_EQ(Paths(hostsim::LibraryList()),
              (std::vector<std::string>{"/lib/a", "/lib/b", "/lib/c"}));

    // The local list still holds a and b; popping b leaves a, and setting that list drops both b
    // and c.
    list.Pop();
    ASSERT_EQ(ACAPI_Environment(EnvSel_SLIB, &list), NoError);
    // Four list changes are recorded, the last being the final list that holds only a.
    EXPECT_EQ(hostsim::LibraryListChanges().size(), 4u);
    EXPECT_EQ(hostsim::LibraryListChanges().back(), (std::vector<std::string>{"/lib/a"}));
    // Only the first listing of each folder fires; a stays listed through the final set, so it
    // fires once.
    EXPECT_EQ(listed, (std::vector<std::string>{"/lib/a", "/lib/b", "/lib/c"}));
}

TEST(StandInSelectors, GroupSuspensionAndTheCurrentDatabase) {
    bool suspended = true;
    // The flag is set to true first, so the call must overwrite it with false.
    ASSERT_EQ(ACAPI_Environment(EnvSel_ISSG, &suspended), NoError);
    EXPECT_FALSE(suspended);
    GS::Array<API_Guid> none;
    // SUSP is given no elements here; it switches suspension on.
    ASSERT_EQ(ACAPI_Element_Tool(none, ToolSel_SUSP, nullptr), NoError);
    ASSERT_EQ(ACAPI_Environment(EnvSel_ISSG, &suspended), NoError);
    EXPECT_TRUE(suspended);

    API_DatabaseInfo info{};
    info.typeID = 5;
    // CDAT makes the database of typeID 5 current, and GDAT reads it back.
    ASSERT_EQ(ACAPI_Database(DbSel_CDAT, &info), NoError);
    API_DatabaseInfo current{};
    ASSERT_EQ(ACAPI_Database(DbSel_GDAT, &current), NoError);
    EXPECT_EQ(current.typeID, 5);
}

TEST(StandInSelectors, OtherCallsAreLoggedAndAnswerZeroAnInjectedCodeOrTheirHandler) {
    API_3DWindowInfo window{};
    int flag = 0;
    // A selector with no behaviour of its own answers NoError and is logged under its name with
    // each argument, the missing third one as 0.
    ASSERT_EQ(ACAPI_Environment(EnvSel_GW3D, &window, &flag), NoError);
    ASSERT_EQ(hostsim::PassedCalls().size(), 1u);
    EXPECT_EQ(hostsim::PassedCalls()[0].name, "ACAPI_Environment 'GW3D'");
    EXPECT_EQ(hostsim::PassedCalls()[0].args,
              (std::vector<hostsim::CallArg>{hostsim::Arg(&window), hostsim::Arg(&flag), 0}));

    // User input with nothing queued is cancelled.
    API_GetPointType point{};
    EXPECT_EQ(ACAPI_Interface(IntSel_IPOI, &point), APIERR_CANCEL);

    // The injected code holds for one call only; the call after it answers NoError again.
    hostsim::FailCall("ACAPI_Environment 'GW3D'", APIERR_BADWINDOW);
    EXPECT_EQ(ACAPI_Environment(EnvSel_GW3D, &window), APIERR_BADWINDOW);
    EXPECT_EQ(ACAPI_Environment(EnvSel_GW3D, &window), NoError);

    // A handler receives the logged arguments, can write through them, and chooses the return
    // code.
    hostsim::SetCallHandler("ACAPI_Environment 'GW3D'", [](const std::vector<hostsim::CallArg>& a) {
        reinterpret_cast<API_3DWindowInfo*>(a[0])->zoom = 2.5;
        return APIERR_CANCEL;
    });
    EXPECT_EQ(ACAPI_Environment(EnvSel_GW3D, &window), APIERR_CANCEL);
    EXPECT_EQ(window.zoom, 2.5);
}

TEST(StandInSelectors, BehaviourOfOtherStandInPartsSurvivesResetAndYieldsToTestHandlers) {
    // A behaviour registered by other hostsim parts outlasts Reset, while a test's handler takes
    // precedence over it.
    const std::string name = hostsim::SelectorCallName("ACAPI_Interface", IntSel_DRLI);
    hostsim::detail::RegisterCallBehaviour(
        name, [](const std::vector<hostsim::CallArg>&) { return APIERR_NOPLAN; });
    hostsim::Reset();
    EXPECT_EQ(ACAPI_Interface(IntSel_DRLI), APIERR_NOPLAN);
    hostsim::SetCallHandler(name, [](const std::vector<hostsim::CallArg>&) { return NoError; });
    EXPECT_EQ(ACAPI_Interface(IntSel_DRLI), NoError);
    hostsim::Reset();
    // Registering an empty behaviour removes it, so the selector falls back to NoError and later
    // tests see no leftover.
    hostsim::detail::RegisterCallBehaviour(name, {});
    EXPECT_EQ(ACAPI_Interface(IntSel_DRLI), NoError);
    // Only the call made after the last Reset remains in the log.
    EXPECT_EQ(hostsim::PassedCalls().size(), 1u);
}

TEST(StandInSelectors, ObjectSettingsAcceptTheDefaultsOfTheRecordsType) {
    API_Element lamp{};
    SetType(lamp.header, API_ElemType_Lamp);
    lamp.lamp.libInd = 3;
    // Defaults are kept per element type; OBJS answers the defaults of the type set in
    // pars.element.header.
    hostsim::SetElementDefaults(lamp);
    API_ObjectSettingsPars pars{};
    SetType(pars.element.header, API_ElemType_Lamp);
    ASSERT_EQ(ACAPI_Interface(IntSel_OBJS, &pars), NoError);
    EXPECT_EQ(pars.element.lamp.libInd, 3);
    EXPECT_EQ(pars.addParList, nullptr); // no default parameters

    API_ObjectSettingsPars untyped{};
    // With no type set, there are no defaults to answer.
    EXPECT_EQ(ACAPI_Interface(IntSel_OBJS, &untyped), APIERR_BADELEMENTTYPE);
}

// Generation 26 replaced these selectors by functions of their own; a build that still takes
// the old path fails.
TEST(StandInSelectors, ReplacedSelectorsAreLackingInGeneration26) {
    API_NeigID neig = APINeig_Wall;
    API_ElemTypeID type = API_ElemType_None;
    GS::UniString name;
    const GSErrCode ntoe = ACAPI_Goodies(GoodSel_NTOE, &neig, &type);
    // GETN takes the element type cast to a pointer-sized integer in place of its first pointer.
    const GSErrCode getn = ACAPI_Goodies(
        GoodSel_GETN, reinterpret_cast<void*>(static_cast<GS::IntPtr>(API_ElemType_Wall)), &name);
    const GSErrCode hgel = ACAPI_Interface(IntSel_HGEL);
#if HOST_API_GENERATION >= 26
    EXPECT_EQ(ntoe, APIERR_NOTSUPPORTED);
    EXPECT_EQ(getn, APIERR_NOTSUPPORTED);
    EXPECT_EQ(hgel, APIERR_NOTSUPPORTED);
    EXPECT_EQ(type, API_ElemType_None);
#else
    EXPECT_EQ(ntoe, NoError);
    EXPECT_EQ(getn, NoError);
    EXPECT_EQ(hgel, NoError);
    EXPECT_EQ(type, API_ElemType_Wall);
    EXPECT_EQ(name.Units(), u"Wall");
#endif
}

} // namespace

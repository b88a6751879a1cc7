// LibraryTest.cpp: library-part search and retrieval, the parameter owners and the library-part
// browser of the compatibility library, against the stand-in's library parts.
#include "ACUtils.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Selectors.hpp"

#include <exception>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

using testing::StrEq;
using testing::ThrowsMessage;

// Each test starts from two registered library parts and from object defaults whose libInd is -1.
// The chair has two parameters, and the table has a file name that differs from its name. A test
// can then see the browser change those defaults to the chair's index.
class CompatibilityLibrary : public testing::Test {
protected:
    // Indices that AddLibraryPart returns, compared later with part.index and libInd. The search
    // cases assume that registration order gives the chair 1 and the table 2.
    Int32 chair = 0;
    Int32 table = 0;

    void SetUp() override {
        hostsim::LibPartDefinition chairPart;
        chairPart.name = u"Chair";
        // The browser tests pass this exact unique id to OpenLibpartBrowser to reach the chair.
        chairPart.uniqueId =
            "{11111111-2222-3333-4444-555555555555}-{00000000-0000-0000-0000-000000000000}";
        // These come back as the object's xRatio and yRatio in the browser test, 0.5 and 0.6.
        chairPart.a = 0.5;
        chairPart.b = 0.6;
        hostsim::LibPartParameter height;
        height.name = "height";
        height.real = 0.9;
        hostsim::LibPartParameter legs;
        legs.name = "legs";
        // A 1 by 4 array parameter: dim1 times dim2 is 4, matching the four numbers. It supplies
        // the element defaults' second parameter array.
        legs.dim1 = 1;
        legs.dim2 = 4;
        legs.numbers = {1, 2, 3, 4};
        // Two parameters, so the browser's handle must hold 2 * sizeof(API_AddParType) bytes, with
        // "legs" at index 1.
        chairPart.parameters = {height, legs};
        chair = hostsim::AddLibraryPart(chairPart);

        hostsim::LibPartDefinition tablePart;
        tablePart.name = u"Table";
        // The file name differs from the name, which lets the file-name cases show which field
        // that search fills.
        tablePart.fileName = u"Dining.gsm";
        tablePart.uniqueId = "{table}";
        table = hostsim::AddLibraryPart(tablePart);

        // Object defaults start with libInd -1, so a later libInd equal to chair can only come
        // from the browser.
        API_Element object{};
        zulpa::SetTypeId(object, API_ElemType_Object);
        object.object.libInd = -1;
        hostsim::SetElementDefaults(object);
    }
};

// Each case runs one search member on a zeroed part and checks the returned code, the index found
// and that no location is left.
TEST_F(CompatibilityLibrary, SearchesPutTheirTextIntoTheRightField) {
    struct Case {
        const char* what;
        std::function<GSErrCode(API_LibPart&)> search;
        GSErrCode expected;
        Int32 index;
    };
    using zulpa::LibraryManager;
    // An index of 1 is the chair and 2 is the table; a failed search leaves 0.
    const Case cases[] = {
        {"by guid",
         [](API_LibPart& p) {
             return LibraryManager::SearchByGuid(p, GS::UniString("{table}"), false, false, false);
         },
         NoError, 2},
        {"by name",
         [](API_LibPart& p) {
             return LibraryManager::SearchByLibraryPartName(p, GS::UniString("Chair"), false, false,
                                                            false);
         },
         NoError, 1},
        // The file-name search fills the name, not the file name: a file name finds nothing.
        {"by file name, given a name",
         [](API_LibPart& p) {
             return LibraryManager::SearchByFileName(p, GS::UniString("Table"), false, false,
                                                     false);
         },
         NoError, 2},
        {"by file name, given a file name",
         [](API_LibPart& p) {
             return LibraryManager::SearchByFileName(p, GS::UniString("Dining.gsm"), false, false,
                                                     false);
         },
         APIERR_BADNAME, 0},
        {"unknown guid",
         [](API_LibPart& p) {
             return LibraryManager::SearchByGuid(p, GS::UniString("{none}"), false, false, false);
         },
         APIERR_BADNAME, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_LibPart part{};
        // Starting from 77 shows that the member resets index: a hit writes the found index, and a
        // miss leaves 0 rather than the old value.
        part.index = 77; // zeroed by the search
        EXPECT_EQ(c.search(part), c.expected);
        EXPECT_EQ(part.index, c.index);
        // With every flag false the location is not kept, so it must come back null on success and
        // on failure alike.
        EXPECT_EQ(part.location, nullptr);
    }
}

// A text of exactly the field capacity leaves no room for its terminator, so it is rejected with
// APIERR_BADNAME before any host search. One character less fits and is found.
TEST_F(CompatibilityLibrary, TextsThatDoNotFitTheirFieldAreNotSearched) {
    API_LibPart part{};
    std::u16string longName(API_LibPartTextCapacity, u'n');
    std::string longGuid(API_LibPartIdCapacity, 'g');
    EXPECT_EQ(zulpa::LibraryManager::SearchByLibraryPartName(part, GS::UniString(longName), false,
                                                             false, false),
              APIERR_BADNAME);
    EXPECT_EQ(zulpa::LibraryManager::SearchByGuid(part, GS::UniString(longGuid.c_str()), false,
                                                  false, false),
              APIERR_BADNAME);
    // Zero calls shows that both rejections happened in the library, before the host was asked.
    EXPECT_EQ(hostsim::CallCount("ACAPI_LibPart_Search"), 0);

    hostsim::LibPartDefinition longest;
    // Capacity - 1 characters plus the terminator fill the name field exactly; this is the longest
    // name the search accepts.
    longest.name = std::u16string(API_LibPartTextCapacity - 1, u'n');
    Int32 index = hostsim::AddLibraryPart(longest);
    EXPECT_EQ(zulpa::LibraryManager::SearchByLibraryPartName(part, GS::UniString(longest.name),
                                                             false, false, false),
              NoError);
    EXPECT_EQ(part.index, index);
}

TEST_F(CompatibilityLibrary, SearchAndGetDropOrKeepTheLocation) {
    // Count of heap IO::Location objects alive. Each row deletes whatever is left, so a location
    // leaked or freed twice shows up as a difference.
    const int locations = hostsim::LiveHeapLocations();
    struct Case {
        const char* what;
        bool get; // GetLibraryPart, else Search by name
        bool found;
        bool keepLocation;
        bool locationAfter;
    };
    const Case cases[] = {
        {"search found, dropped", false, true, false, false},
        {"search found, kept", false, true, true, true},
        {"search failed, dropped all the same", false, false, false, false},
        {"get found, dropped", true, true, false, false},
        {"get found, kept", true, true, true, true},
        {"get failed, kept", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_LibPart part{};
        GSErrCode err;
        if (c.get) {
            // 99 is an index the fixture never registers, so GetLibraryPart fails.
            part.index = c.found ? chair : 99;
            part.location = new IO::Location("/before"); // what an earlier call left
            // Kept so the row can either free the old location itself or compare it with what the
            // call leaves.
            IO::Location* before = part.location;
            err = zulpa::LibraryManager::GetLibraryPart(part, c.keepLocation);
            // On a hit a new location replaced the old pointer, so the old one is reachable only
            // through before. On a miss GetLibraryPart leaves the pointer untouched, even with
            // keepLocation false.
            if (c.found)
                delete before; // the host put a new one in its place
            else
                EXPECT_EQ(part.location, before);
        } else {
            GS::ucscpy(part.name, c.found ? u"Chair" : u"Sofa");
            // A failing search is given a heap location to show that Search drops it even on
            // failure. locationAfter is false, and the count check would catch a location that
            // stayed alive.
            part.location = c.found ? nullptr : new IO::Location("/before");
            err = zulpa::LibraryManager::Search(part, false, false, c.keepLocation);
        }
        // err is NoError exactly when the row expects a hit.
        EXPECT_EQ(err == NoError, c.found);
        EXPECT_EQ(part.location != nullptr, c.locationAfter);
        if (c.found) {
            // The name field is read back up to its capacity; a hit must leave Chair in it.
            EXPECT_EQ(hostsim::LibPartFieldText(part.name, API_LibPartTextCapacity), u"Chair");
        }
        // Deleting null does nothing, so this frees whatever each row left behind, in every case.
        delete part.location;
        EXPECT_EQ(hostsim::LiveHeapLocations(), locations);
    }
}

// ObjectData takes the parameter handle out of the settings and shares it among copies through a
// shared_ptr. The handle is disposed once, when the last of the three owners goes.
TEST_F(CompatibilityLibrary, ParameterOwnersReleaseTheHandleOnce) {
    const int live = hostsim::LiveHandles();
    const int released = hostsim::ReleasedByAddParDispose();
    API_ObjectSettingsPars settings{};
    settings.addParList = hostsim::MakeParameterHandle({hostsim::LibPartParameter{}});
    API_AddParType** handle = settings.addParList;
    {
        ObjectData first(settings);
        // The settings lose the handle, so they cannot dispose of it a second time.
        EXPECT_EQ(settings.addParList, nullptr);
        EXPECT_EQ(first.addPars->Get(), handle);
        ObjectData second = first;
        {
            // Building from another owner's element and addPars shares that same holder rather
            // than taking a new one.
            ObjectData third(second.element, second.addPars);
            // The three owners are first, second and third.
            EXPECT_EQ(third.addPars.use_count(), 3);
        }
        // third is gone but first and second still hold the handle, so it is still live.
        EXPECT_EQ(hostsim::LiveHandles(), live + 1);
    }
    EXPECT_EQ(hostsim::LiveHandles(), live);
    // The single release went through ACAPI_DisposeAddParHdl.
    EXPECT_EQ(hostsim::ReleasedByAddParDispose(), released + 1);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// A release the host refuses or throws from stays in the owner's destructor: it is reported
// and the handle is left to the host.
TEST_F(CompatibilityLibrary, ParameterOwnerWhoseReleaseFailsReportsIt) {
    // The host fails the dispose once with an error code and once with an exception. Each case
    // expects exactly one report line naming the code or carrying the exception text.
    struct Case {
        bool throws;
        const char* report;
    };
    const Case cases[] = {
        {false, "Cannot release additional parameters: APIERR_MEMFULL\n"},
        {true, "Cannot release additional parameters: Injected exception in "
               "ACAPI_DisposeAddParHdl\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const std::size_t reported = hostsim::ReportLog().size();
        const int live = hostsim::LiveHandles();
        API_AddParType** handle = hostsim::MakeParameterHandle({hostsim::LibPartParameter{}});
        if (c.throws)
            hostsim::ThrowFromCall("ACAPI_DisposeAddParHdl");
        else
            hostsim::FailCall("ACAPI_DisposeAddParHdl", APIERR_MEMFULL);
        { QX_AddParT owner(handle); }
        ASSERT_EQ(hostsim::ReportLog().size(), reported + 1);
        EXPECT_EQ(hostsim::ReportLog().back().Utf8(), c.report);
        // The failure goes to the log only, with no alert.
        EXPECT_FALSE(hostsim::ReportLog().back().withAlert);
        EXPECT_EQ(hostsim::LiveHandles(), live + 1) << "left to the host";
        // The test disposes of the handle itself, so the next case and the end of the test start
        // from the same live count.
        ACAPI_DisposeAddParHdl(&handle);
    }
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// The browser must find the chair by unique id and switch the toolbox to the object tool. It then
// returns the chair's element and parameters and makes them the object defaults.
TEST_F(CompatibilityLibrary, TheBrowserPointsTheObjectToolAtThePart) {
    const int live = hostsim::LiveHandles();
    const int locations = hostsim::LiveHeapLocations();
    API_ElemTypeID tool = API_ElemType_None;
    // Records the tool type the browser passes with the STBX selector.
    hostsim::SetCallHandler(hostsim::SelectorCallName("ACAPI_Environment", EnvSel_STBX),
                            [&](const std::vector<hostsim::CallArg>& args) {
                                tool = reinterpret_cast<API_ToolBoxItem*>(args[0])->typeID;
                                return NoError;
                            });
    {
        // With true the browser refuses a part other than the requested one. No dialog handler is
        // set here, so the chair stays chosen.
        std::shared_ptr<ObjectData> data = zulpa::OpenLibpartBrowser(
            GS::UniString(
                "{11111111-2222-3333-4444-555555555555}-{00000000-0000-0000-0000-000000000000}"),
            true);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(tool, API_ElemType_Object);
        EXPECT_EQ(zulpa::GetTypeId(data->element), API_ElemType_Object);
        EXPECT_EQ(data->element.object.libInd, chair);
        EXPECT_DOUBLE_EQ(data->element.object.xRatio, 0.5);
        EXPECT_DOUBLE_EQ(data->element.object.yRatio, 0.6);
        ASSERT_NE(data->addPars->Get(), nullptr);
        // Both of the chair's parameters are copied into the handle.
        EXPECT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(data->addPars->Get())),
                  GSSize(2 * sizeof(API_AddParType)));
        EXPECT_STREQ((*data->addPars->Get())[1].name, "legs");

        // The defaults now point at the chair and carry both parameter arrays.
        hostsim::StoredElement defaults = hostsim::ElementDefaults(API_ElemType_Object);
        EXPECT_EQ(defaults.record.object.libInd, chair);
        EXPECT_EQ(defaults.parts.paramArrays.size(), 2u);
    }
    // Once data goes out of scope, every handle and location the browser made has been released.
    EXPECT_EQ(hostsim::LiveHandles(), live);
    EXPECT_EQ(hostsim::LiveHeapLocations(), locations);
}

// Each failure must throw its own exception type and text and leave no handle or location behind.
// The expectations rely on each injected failure hitting only the next matching call, since each
// later call gets past the step that failed before.
TEST_F(CompatibilityLibrary, TheBrowserFailsWithoutLeaking) {
    const int live = hostsim::LiveHandles();
    const int locations = hostsim::LiveHeapLocations();
    const GS::UniString chairId(
        "{11111111-2222-3333-4444-555555555555}-{00000000-0000-0000-0000-000000000000}");

    // An unknown id gives a runtime_error whose text holds both the id and the error name.
    EXPECT_THAT([] { zulpa::OpenLibpartBrowser(GS::UniString("{none}"), false); },
                ThrowsMessage<std::runtime_error>(
                    StrEq("Library part not found: {none} (APIERR_BADNAME)")));

    hostsim::FailCall("ACAPI_Element_GetDefaults", APIERR_BADELEMENTTYPE);
    try {
        zulpa::OpenLibpartBrowser(chairId, false);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        // typeid checks the exact type: a plain std::exception, not a class derived from it.
        EXPECT_EQ(typeid(e), typeid(std::exception));
    }

    // Cancelling the settings dialog turns into a logic_error.
    hostsim::FailCall("ACAPI_Interface 'OBJS'", APIERR_CANCEL);
    EXPECT_THAT([&] { zulpa::OpenLibpartBrowser(chairId, false); },
                ThrowsMessage<std::logic_error>(StrEq("The process is interrupted!")));

    // The user picks another part in the dialog.
    hostsim::SetCallHandler(hostsim::SelectorCallName("ACAPI_Interface", IntSel_OBJS),
                            [&](const std::vector<hostsim::CallArg>& args) {
                                // Acts as a user who picks the table in the dialog and hands over
                                // a fresh parameter handle, which the browser then owns.
                                auto* pars = reinterpret_cast<API_ObjectSettingsPars*>(args[0]);
                                pars->element.object.libInd = table;
                                pars->addParList =
                                    hostsim::MakeParameterHandle({hostsim::LibPartParameter{}});
                                return NoError;
                            });
    // With true the picked part must be the requested one, so the table is refused. The handle the
    // dialog made must still be released, as the counts below show.
    EXPECT_THAT([&] { zulpa::OpenLibpartBrowser(chairId, true); },
                ThrowsMessage<std::logic_error>(StrEq("Please use the complex element!")));
    EXPECT_EQ(hostsim::LiveHandles(), live);
    EXPECT_EQ(hostsim::LiveHeapLocations(), locations);

    // With false the same choice is accepted, and the returned data points at the table.
    std::shared_ptr<ObjectData> other = zulpa::OpenLibpartBrowser(chairId, false);
    EXPECT_EQ(other->element.object.libInd, table);
    other.reset();
    // Resetting the last owner frees the dialog's handle.
    EXPECT_EQ(hostsim::LiveHandles(), live);
}

} // namespace

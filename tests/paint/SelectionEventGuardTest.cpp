// SelectionEventGuardTest.cpp: the host prepared around one click (memo, floor plan, group
// suspension), put back afterwards, rolled back when a step fails, and restore failures reported.
#include "controllers/SelectionEventGuard.hpp"

#include "PaintFixture.hpp"
#include "lumvex/Exceptions.hpp"
#include "support/HostSetup.hpp"

#include <functional>
#include <string>

namespace {

class SelectionEventGuardTest : public ::testing::Test {
protected:
    // An object whose memo holds one parameter.
    API_Guid AddObject() {
        API_Element e{};
        SetType(e.header, API_ElemType_Object);
        // The memo gets one parameter "mat" with value 1. The first test reads it back through
        // memo.params to show that the guard fetched it.
        e.object.libInd = 1;
        hostsim::ElementParts parts;
        parts.paramBytes = ParameterBytes({Parameter("mat", 1)});
        return hostsim::AddElement(e, parts);
    }

    // A guard over a fresh object in database 4, with `arm` run while it stands; true when the
    // host memory after it is as before.
    bool GuardLeavesNoMemory(const std::function<void()>& arm) {
        // Each call starts from a reset host. Database 4 differs from database 1, which the guard
        // switches to while it stands, so the destructor has a database to put back.
        ResetHostForTest();
        const API_Guid object = AddObject();
        hostsim::SetCurrentDatabase(4);
        // The snapshot is taken after the object exists and before the guard, so the comparison
        // counts only what the guard allocates and frees.
        const HostMemory memory;
        {
            API_ElementMemo memo;
            pelmo::SelectionEventGuard guard(object, memo, true, APIMemoMask_AddPars);
            // arm runs after the constructor has finished, so any fault it injects reaches only
            // the destructor's restore steps.
            arm();
        }
        // The guard's destructor has run at the closing brace, so this compares memory after the
        // whole restore.
        return HostMemory() == memory;
    }
};

} // namespace

TEST_F(SelectionEventGuardTest, PreparesTheHostForOneClickAndPutsItBack) {
    struct Case {
        const char* name;
        Int32 database;
        bool suspended;
        int changes; // 'CDAT' and 'SUSP' calls
    };
    // Each state that differs from database 1 with groups suspended costs one call going in and
    // one coming back. Database 5 with groups not suspended gives 2 + 2 = 4, and database 1 with
    // groups suspended gives 0.
    const Case cases[] = {
        {"floor plan, groups not suspended", 1, false, 2},
        {"another database, groups suspended", 5, true, 2},
        {"floor plan, groups suspended", 1, true, 0},
        {"another database, groups not suspended", 5, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHostForTest();
        const API_Guid object = AddObject();
        hostsim::SetCurrentDatabase(c.database);
        hostsim::SetGroupsSuspended(c.suspended);
        const HostMemory memory;
        {
            API_ElementMemo memo;
            pelmo::SelectionEventGuard guard(object, memo, true, APIMemoMask_AddPars);
            // The memo is fetched during construction, so the parameter set by AddObject can be
            // read while the guard stands.
            ASSERT_NE(memo.params, nullptr);
            EXPECT_EQ((*memo.params)[0].value.real, 1.0);
            // Whatever the starting state, the host is on database 1 with groups suspended while
            // the guard stands.
            EXPECT_EQ(hostsim::CurrentDatabase(), 1);
            EXPECT_TRUE(hostsim::GroupsSuspended());
        }
        EXPECT_EQ(hostsim::CurrentDatabase(), c.database);
        EXPECT_EQ(hostsim::GroupsSuspended(), c.suspended);
        EXPECT_EQ(hostsim::CallCount("ACAPI_Database 'CDAT'") +
                      hostsim::CallCount("ACAPI_Element_Tool 'SUSP'"),
                  c.changes);
        EXPECT_TRUE(HostMemory() == memory);
        // A normal restore leaves no report.
        EXPECT_TRUE(hostsim::ReportLog().empty());
    }
}

TEST_F(SelectionEventGuardTest, WithoutAMemoNothingIsFetchedAndTheRecordIsZeroed) {
    const API_Guid object = AddObject();
    API_ElementMemo memo;
    // The non-zero fill shows that the guard nulls the record itself: params reads null only
    // because the constructor overwrote it.
    std::memset(&memo, 0xAB, sizeof memo);
    {
        pelmo::SelectionEventGuard guard(object, memo, false, APIMemoMask_AddPars);
        EXPECT_EQ(memo.params, nullptr);
    }
    // With the memo flag false, no memo is fetched at all.
    EXPECT_EQ(hostsim::CallCount("ACAPI_Element_GetMemo"), 0);
}

TEST_F(SelectionEventGuardTest, AFailedStepUndoesTheStepsBeforeItThenThrows) {
    struct Case {
        const char* call;
        std::string message;
    };
    const Case cases[] = {
        {"ACAPI_Element_GetMemo", "Cannot obtain memo: APIERR_MEMFULL"},
        {"ACAPI_Database 'GDAT'", "Cannot query current database type: APIERR_MEMFULL"},
        {"ACAPI_Database 'CDAT'", "Cannot change the current database: APIERR_MEMFULL"},
        {"ACAPI_Environment 'ISSG'",
         "Cannot query the current group suspension settings: APIERR_MEMFULL"},
        {"ACAPI_Element_Tool 'SUSP'",
         "Cannot change the group suspension settings: APIERR_MEMFULL"},
    };
    // Each step fails with an error code, then throws.
    for (const bool throws : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.call) + (throws ? " throws" : " fails"));
            ResetHostForTest();
            const API_Guid object = AddObject();
            hostsim::SetCurrentDatabase(4);
            const HostMemory memory;
            // A thrown exception must unwind the same way as an error code. Its text reaches the
            // caller unchanged, while an error code is turned into the guard's message ending in
            // the error's name.
            if (throws)
                hostsim::ThrowFromCall(c.call);
            else
                hostsim::FailCall(c.call, APIERR_MEMFULL);
            API_ElementMemo memo;
            try {
                pelmo::SelectionEventGuard guard(object, memo, true, APIMemoMask_AddPars);
                // Reaching this line means the constructor returned, which every one of these
                // faults must prevent.
                ADD_FAILURE() << "no exception";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()),
                          throws ? "Injected exception in " + std::string(c.call) : c.message);
            }
            // A destructor does not run for a guard whose constructor threw, so the constructor
            // must undo its own earlier steps: the memo is released, database 4 is back, groups
            // are not suspended and nothing is reported.
            EXPECT_EQ(memo.params, nullptr);
            EXPECT_TRUE(HostMemory() == memory) << "the memo is released";
            EXPECT_EQ(hostsim::CurrentDatabase(), 4);
            EXPECT_FALSE(hostsim::GroupsSuspended());
            EXPECT_TRUE(hostsim::ReportLog().empty());
        }
}

TEST_F(SelectionEventGuardTest, ARestoreFailureIsReportedAndSkipsTheRemainingSteps) {
    struct Case {
        const char* call;
        std::string report;
        Int32 database; // after the guard
        bool suspended; // after the guard
    };
    // The expected states show the restore order. A failed 'CDAT' leaves database 1 and groups
    // suspended, so the later steps are skipped. A failed 'ISSG' or 'SUSP' comes after database 4
    // is already back.
    const Case cases[] = {
        {"ACAPI_Database 'CDAT'", "Cannot change the current database: APIERR_BADDATABASE\n", 1,
         true},
        {"ACAPI_Environment 'ISSG'",
         "Cannot query the current group suspension settings: APIERR_BADDATABASE\n", 4, true},
        {"ACAPI_Element_Tool 'SUSP'",
         "Cannot change back the group suspension settings: APIERR_BADDATABASE\n", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const bool released =
            GuardLeavesNoMemory([&] { hostsim::FailCall(c.call, APIERR_BADDATABASE); });
        // Exactly one report is logged and shown with an alert; the destructor reports the failure
        // instead of throwing.
        ASSERT_EQ(hostsim::ReportLog().size(), 1u);
        EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), c.report);
        EXPECT_TRUE(hostsim::ReportLog()[0].withAlert);
        EXPECT_EQ(hostsim::CurrentDatabase(), c.database);
        EXPECT_EQ(hostsim::GroupsSuspended(), c.suspended);
        // Even when the 'CDAT' restore fails and the later steps are skipped, no memo memory
        // remains.
        EXPECT_TRUE(released) << "the memo is released first";
    }
}

TEST_F(SelectionEventGuardTest, AnExceptionWhileRestoringIsReportedNotThrown) {
    struct Case {
        const char* call;
        std::string report;
        bool alert;
        Int32 database; // after the guard
    };
    // An exception from a host restore call is caught and reported with an alert under a general
    // heading. A memo release failure is reported without one.
    const Case cases[] = {
        {"ACAPI_Database 'CDAT'",
         "Cannot restore the host after a paint click: Injected exception in ACAPI_Database "
         "'CDAT'\n",
         true, 1},
        // The memo's blocks are freed by the add-on; the host is still put back.
        {"ACAPI_DisposeElemMemoHdls",
         "Cannot release an element memo: Injected exception in ACAPI_DisposeElemMemoHdls\n", false,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const bool released = GuardLeavesNoMemory([&] { hostsim::ThrowFromCall(c.call); });
        ASSERT_EQ(hostsim::ReportLog().size(), 1u);
        EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), c.report);
        EXPECT_EQ(hostsim::ReportLog()[0].withAlert, c.alert);
        // After the 'CDAT' exception the host stays on database 1, just as after the error-code
        // failure in the previous test.
        EXPECT_EQ(hostsim::CurrentDatabase(), c.database);
        // Memory balances in both cases, including when the dispose call itself throws.
        EXPECT_TRUE(released);
    }
}

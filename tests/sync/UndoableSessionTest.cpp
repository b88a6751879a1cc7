/*
 * Checks RunInUndoableSession, which converts a UTF-8 command name for the host, runs the caller's
 * callable once inside a named undoable command and returns the host's result code. An exception
 * from the callable is held until the host's frames are left; the command then ends as
 * APIERR_CANCEL, and the original exception is rethrown with its own type. A bad name fails before
 * the host is called, and a refused or nested command skips the callable.
 */
#include "lumvex/ac/interop/UndoableSession.hpp"

#include "APIErrors.hpp"
#include "hostsim/Host.hpp"
#include "lumvex/Exceptions.hpp"
#include "support/HostSetup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utf8.h>

namespace {

using lumvex::ac::interop::RunInUndoableSession;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct NameCase {
    const char* what;
    const char* name;
    std::u16string hostName;
};
const NameCase kNameCases[] = {
    {"paint mode's command", "RePaint surface", u"RePaint surface"},
    {"empty name", "", u""},
    {"non-ASCII UTF-8", "Farbe \xC3\xA4ndern", u"Farbe \u00E4ndern"},
};

// Each name is checked against the UTF-16 text the host records. The callable's return value is
// discarded, and the function answers the host's code.
TEST(RunInUndoableSession, RunsTheCallableOnceAsOneNamedCommand) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        int runs = 0;
        bool inScope = false;
        const GSErrCode result = RunInUndoableSession(c.name, [&] {
            ++runs;
            inScope = hostsim::InUndoScope();
            return 42; // not used
        });
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(inScope);
        EXPECT_EQ(result, NoError);
        ASSERT_EQ(hostsim::UndoLog().size(), 1u);
        EXPECT_EQ(hostsim::UndoLog()[0].name, c.hostName);
        EXPECT_EQ(hostsim::UndoLog()[0].result, NoError);
        EXPECT_FALSE(hostsim::InUndoScope());
    }
}

// A callable that counts its own runs; a copy would count in the copy.
struct CountingCommand {
    int runs = 0;
    void operator()() { ++runs; }
};

// Passing an lvalue must run the caller's own object, so runs reads 1 on command itself.
TEST(RunInUndoableSession, RunsTheCallersCallableItselfNotACopy) {
    CountingCommand command;
    RunInUndoableSession("counted", command);
    EXPECT_EQ(command.runs, 1);
}

// The exception is still pending when the command closes. The host records APIERR_CANCEL, and by
// the time the caller catches the exception the undo scope is already closed.
TEST(RunInUndoableSession, ExceptionOfTheCallableCancelsTheCommandAndIsRethrownAfterIt) {
    bool scopeClosedWhenCaught = false;
    try {
        RunInUndoableSession("RePaint surface",
                             [] { throw lumvex::LumvexException("paint failed"); });
        ADD_FAILURE() << "no exception";
    } catch (const lumvex::LumvexException& e) {
        EXPECT_STREQ(e.what(), "paint failed");
        scopeClosedWhenCaught = !hostsim::InUndoScope();
    }
    EXPECT_TRUE(scopeClosedWhenCaught);
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    EXPECT_EQ(hostsim::UndoLog()[0].result, APIERR_CANCEL);
    EXPECT_FALSE(hostsim::UndoLog()[0].threw) << "the exception crossed the host's frames";
    EXPECT_THAT(hostsim::EscapedExceptions(), IsEmpty());
}

TEST(RunInUndoableSession, RethrowsTheCallablesOwnExceptionType) {
    struct PlacementAborted {
        int step;
    };
    try {
        RunInUndoableSession("17780/1", [] { throw PlacementAborted{7}; });
        ADD_FAILURE() << "no exception";
    } catch (const PlacementAborted& e) {
        EXPECT_EQ(e.step, 7);
    }
}

// 0xC3 begins a two-byte sequence with nothing after it, so the conversion throws
// utf8::not_enough_room before ACAPI_CallUndoableCommand is called.
TEST(RunInUndoableSession, InvalidUtf8NameThrowsBeforeTheHostIsCalled) {
    int runs = 0;
    EXPECT_THROW(RunInUndoableSession("\xC3", [&] { ++runs; }), utf8::not_enough_room);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(hostsim::CallCount("ACAPI_CallUndoableCommand"), 0);
    EXPECT_THAT(hostsim::UndoLog(), IsEmpty());
}

// The host refuses a command opened inside another with APIERR_NESTING. The inner callable never
// runs, and the outer command still ends with NoError.
TEST(RunInUndoableSession, ReturnsTheHostsResultWhenTheHostRefusesTheCommand) {
    int innerRuns = 0;
    GSErrCode inner = NoError;
    const GSErrCode outer = RunInUndoableSession(
        "outer", [&] { inner = RunInUndoableSession("inner", [&] { ++innerRuns; }); });
    EXPECT_EQ(outer, NoError);
    EXPECT_EQ(inner, APIERR_NESTING);
    EXPECT_EQ(innerRuns, 0);
}

TEST(RunInUndoableSession, ReturnsAFailureTheHostInjects) {
    hostsim::FailCall("ACAPI_CallUndoableCommand", APIERR_REFUSEDCMD);
    int runs = 0;
    EXPECT_EQ(RunInUndoableSession("refused", [&] { ++runs; }), APIERR_REFUSEDCMD);
    EXPECT_EQ(runs, 0);
}

} // namespace

// Tests of the host boundary: nothing the add-on throws reaches the host.
#include "lumvex/ac/interop/HostBoundary.hpp"

#include "hostsim/Host.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using lumvex::ac::interop::CallFromHost;

TEST(HostBoundary, AnswersTheCallsResultWhenNothingIsThrown) {
    // The middle argument is the neutral answer; when the call returns normally its own result, 7,
    // comes back instead.
    EXPECT_EQ(CallFromHost("menu", -1, [] { return 7; }), 7);
    bool ran = false;
    CallFromHost("idle", [&] { ran = true; });
    EXPECT_TRUE(ran);
    // A call that throws nothing writes no report.
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

// Each case checks that whatever is thrown becomes exactly one alerting report reading "Exception
// in " plus the place plus ": " plus the message, while the caller gets the neutral answer -1.
TEST(HostBoundary, ReportsWhatWasThrownAsTextAndAnswersNeutrally) {
    struct Case {
        const char* name;
        std::function<int()> call;
        std::string report;
    };
    const Case cases[] = {
        {"runtime error with a percent sign",
         []() -> int { throw std::runtime_error("100% %s %d"); },
         "Exception in the menu: 100% %s %d"},
        {"logic error", []() -> int { throw std::out_of_range("row 9"); },
         "Exception in the menu: row 9"},
        {"not a standard exception", []() -> int { throw 42; },
         "Exception in the menu: an exception of an unknown type"},
        {"invalid UTF-8 in the message", []() -> int { throw std::runtime_error("bad \xff byte"); },
         "Exception in the menu: bad \xef\xbf\xbd byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared for each case so that it holds only this case's report.
        hostsim::Reset();
        EXPECT_EQ(CallFromHost("the menu", -1, c.call), -1);
        ASSERT_EQ(hostsim::ReportLog().size(), 1u);
        const hostsim::ReportEntry& entry = hostsim::ReportLog()[0];
        EXPECT_EQ(entry.Utf8(), c.report);
        EXPECT_TRUE(entry.withAlert);
        EXPECT_FALSE(entry.formatMisuse);
    }
}

TEST(HostBoundary, AFailureItsThrowerReportedIsNotReportedAgain) {
    // A ReportedException marks a failure whose thrower already reported it, so neither form of
    // CallFromHost writes a second report.
    EXPECT_EQ(
        CallFromHost("the menu", -1,
                     []() -> int { throw lumvex::ac::interop::ReportedException("already said"); }),
        -1);
    CallFromHost("the click", [] { throw lumvex::ac::interop::ReportedException("already said"); });
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

TEST(HostBoundary, ReportThatCannotBeWrittenIsDropped) {
    // Writing the report itself now throws; the boundary must swallow that too, still answer the
    // neutral false and leave the log empty.
    hostsim::ThrowFromCall("ACAPI_WriteReport");
    EXPECT_FALSE(CallFromHost("the close request", false,
                              []() -> bool { throw std::runtime_error("refused"); }));
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

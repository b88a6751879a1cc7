// ProcessWindowTest.cpp: the percentage shown and the process window's calls for a task that
// reports 100 steps, one that reports none and one that throws.
#include "lumvex/ac/dgx/ProcessWindow.hpp"

#include "APIErrors.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/ProcessWindow.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using hostsim::ProcessWindowCall;
using lumvex::IProgress;
using lumvex::ac::dgx::ProcessWindowX;

namespace {

// Matches the title read from resource 32503 and the quoted title inside kOpen and kPhase.
const std::u16string kTitle = u"Placing paint materials";

// Comparable form of a logged call.
std::string Show(const ProcessWindowCall& c) {
    // The result is the selector, then the quoted title if it is not empty, then the value if the
    // call has one; an open call gives kOpen.
    std::string text = c.selector;
    // Each UTF-16 unit is narrowed to one char, which keeps an ASCII title like kTitle unchanged.
    if (!c.title.empty())
        text += " \"" + std::string(c.title.begin(), c.title.end()) + "\"";
    if (c.hasValue)
        text += " " + std::to_string(c.value);
    return text;
}

// Formats the whole process-window log in call order.
std::vector<std::string> Shown() {
    std::vector<std::string> calls;
    for (const ProcessWindowCall& c : hostsim::ProcessWindowLog())
        calls.push_back(Show(c));
    return calls;
}

const std::string kOpen = "IPWD \"Placing paint materials\" 1";
const std::string kPhase = "SPRP \"Placing paint materials\" 100";
const std::string kClose = "CPWD";

// Only the four process-window selectors reached the host after the first `from` calls.
void ExpectOnlyWindowCalls(std::size_t from) {
    const auto& calls = hostsim::CallLog();
    for (std::size_t i = from; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].name.rfind("ACAPI_Interface '", 0), 0u) << calls[i].name;
}

} // namespace

// Percent is 100 * done / goal rounded half away from zero: 0.005 gives 0.5, which rounds to 1,
// 0.995 gives 100, and -0.005 gives -1. The upper limit of 100 is applied before converting to
// Int32, so 1e300 gives 100. Very negative values end at Int32's minimum, and NaN or infinite
// ratios, such as 0/0 and 1/0, give 0.
TEST(ProcessWindowPercent, RoundsHalfAwayFromZeroAndLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double done, goal;
        Int32 percent;
    };
    const Case cases[] = {
        {0.004, 1, 0},
        {0.005, 1, 1},
        {0.994999, 1, 99},
        {0.995, 1, 100},
        {1.0, 1, 100},
        {3, 2, 100},     // above 100: limited
        {1e300, 1, 100}, // limited before the conversion
        {-0.004, 1, 0},
        {-0.005, 1, -1}, // no lower limit
        {-1e300, 1, std::numeric_limits<Int32>::min()},
        {0, 0, 0}, // not a number
        {1, 0, 0}, // infinite
        {inf, 1, 0},
        {nan, 1, 0},
        {28, 100, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " / " << c.goal);
        EXPECT_EQ(ProcessWindowX::Percent(c.done, c.goal), c.percent);
    }
}

TEST(ProcessWindow, TitleOfTheDialogResource) {
    // Built from a dialog resource id; the window reads its title from that dialog.
    ProcessWindowX window(static_cast<short>(32503));
    EXPECT_EQ(window.title, kTitle);
    // The dialog was only read: never shown, gone again, and no window was opened.
    EXPECT_FALSE(hostsim::DialogExists(32503));
    EXPECT_TRUE(hostsim::ProcessWindowLog().empty());
    EXPECT_TRUE(hostsim::Misuses().empty());
    // A new window's progress has a goal of 1 and a threshold of 0.01.
    EXPECT_EQ(window.progress.goal, 1.0);
    EXPECT_EQ(window.progress.threshold, 0.01);
}

TEST(ProcessWindow, HundredStepsUpdateTheBar84Times) {
    ProcessWindowX window(static_cast<short>(32503));
    const std::size_t hostCallsBefore = hostsim::CallLog().size();
    std::vector<std::string> expected = {kOpen, kPhase};
    // Execute opens the window, runs the task with the window's progress, and closes the window
    // after the task returns.
    window.Execute([&](IProgress& progress) {
        progress.SetGoal(100);
        for (int i = 1; i <= 100; ++i) {
            std::size_t before = hostsim::ProcessWindowLog().size();
            progress.Increment(1);
            // expected only grows when an increment actually logged something; each update logs a
            // phase call followed by a value call.
            if (hostsim::ProcessWindowLog().size() != before) {
                // An update shows the steps done so far.
                expected.push_back(kPhase);
                expected.push_back("SPRV " + std::to_string(i));
            }
            EXPECT_TRUE(hostsim::ProcessWindow().open);
        }
        // Inside the task the progress is not ready yet; ready is set only after the task returns.
        EXPECT_FALSE(progress.IsReady());
    });
    expected.push_back(kClose);
    EXPECT_EQ(Shown(), expected);
    // Two opening calls, 84 updates of two calls each, and one close.
    EXPECT_EQ(expected.size(), 2 + 2 * 84 + 1u);
    EXPECT_EQ(expected[expected.size() - 2], "SPRV 100");
    EXPECT_EQ(hostsim::ProcessWindow().value, 100);
    EXPECT_FALSE(hostsim::ProcessWindow().open);
    EXPECT_TRUE(window.progress.ready);
    // The progress callback is cleared once Execute ends.
    EXPECT_FALSE(window.progress.callback);
    // Apart from the four window selectors, the run made no other host calls.
    ExpectOnlyWindowCalls(hostCallsBefore);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST(ProcessWindow, TaskWithoutStepsOpensAndClosesTheWindow) {
    ProcessWindowX window(kTitle);
    // With no increments, the log has only the open, phase and close calls, and the value stays 0.
    window.Execute([](IProgress& progress) { progress.SetGoal(5); });
    EXPECT_EQ(Shown(), (std::vector<std::string>{kOpen, kPhase, kClose}));
    EXPECT_TRUE(window.progress.ready);
    EXPECT_EQ(hostsim::ProcessWindow().opened, 1);
    EXPECT_EQ(hostsim::ProcessWindow().value, 0);

    // A second run starts from a fresh progress.
    window.progress.done = 7;
    // done was set to 7 before this run, yet Status() is 0, so Execute starts every run from a
    // fresh progress.
    window.Execute([](IProgress& progress) { EXPECT_EQ(progress.Status(), 0); });
    EXPECT_EQ(hostsim::ProcessWindow().opened, 2);
    EXPECT_FALSE(hostsim::ProcessWindow().open);
}

TEST(ProcessWindow, ThrowingTaskClosesTheWindowAndPassesTheException) {
    struct TaskFailed : std::runtime_error {
        TaskFailed() : std::runtime_error("task failed") {}
    };
    ProcessWindowX window(kTitle);
    EXPECT_THROW(window.Execute([](IProgress& progress) {
        // Half of the default goal of 1 gives a single update with value 50.
        progress.Increment(0.5);
        throw TaskFailed();
    }),
                 TaskFailed);
    // The close is logged even though the task threw.
    EXPECT_EQ(Shown(), (std::vector<std::string>{kOpen, kPhase, kPhase, "SPRV 50", kClose}));
    EXPECT_FALSE(hostsim::ProcessWindow().open);
    // ready stays false because the task never returned.
    EXPECT_FALSE(window.progress.ready);
    // The callback referred to Execute's own state; it is gone with it.
    EXPECT_FALSE(window.progress.callback);
    window.progress.Increment(0.5);
    // With the callback gone, a later Increment logs nothing; the log still has its five entries.
    EXPECT_EQ(hostsim::ProcessWindowLog().size(), 5u);
    ExpectOnlyWindowCalls(0);
}

// The window that the host did not open gets nothing more; the task still runs. A phase that
// throws right after the window opened still closes it.
TEST(ProcessWindow, WindowThatFailsOrThrowsAtTheStartIsNeverLeftOpen) {
    struct Case {
        const char* name;
        std::function<void()> arm;
        bool taskRuns;
        std::vector<std::string> shown;
    };
    // When IPWD fails, nothing is logged and the task still runs to the end with ready set. When
    // SPRP throws, the window is opened and closed, the task never runs and the exception passes
    // to the caller.
    const Case cases[] = {
        {"'IPWD' fails",
         [] { hostsim::FailCall("ACAPI_Interface 'IPWD'", APIERR_GENERAL); },
         true,
         {}},
        {"'SPRP' throws",
         [] { hostsim::ThrowFromCall("ACAPI_Interface 'SPRP'"); },
         false,
         {kOpen, kClose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before arm, so the injected failure applies to this case only.
        hostsim::Reset();
        c.arm();
        ProcessWindowX window(kTitle);
        bool ran = false;
        const auto task = [&](IProgress& progress) {
            ran = true;
            progress.SetGoal(2);
            progress.Increment(1);
            progress.Increment(1);
        };
        if (c.taskRuns) {
            window.Execute(task);
            EXPECT_TRUE(window.progress.ready);
        } else {
            EXPECT_THROW(window.Execute(task), hostsim::InjectedException);
        }
        EXPECT_EQ(ran, c.taskRuns);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_FALSE(hostsim::ProcessWindow().open);
        EXPECT_TRUE(hostsim::Misuses().empty());
    }
}

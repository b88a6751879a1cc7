// Tests of the enum-name tables, shared self-pointers, printing and progress counting.
#include "lumvex/EnumNameTable.hpp"
#include "lumvex/Printable.hpp"
#include "lumvex/Progress.hpp"
#include "lumvex/VirtualSharedFromThis.hpp"

#include <boost/assign/list_of.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Kind::Circle is never put into any table, so lookups of it show what a missing key does.
enum class Kind { Line, Arc, Circle };

// A lattice reaching VirtualSharedFromThisBase along two paths.
class Content : public lumvex::VirtualSharedFromThis<Content> {};
class IconOwner : public lumvex::VirtualSharedFromThis<IconOwner> {};
// Icon reaches the shared self-pointer through both Content and IconOwner, yet both paths must
// give pointers into the one object that make_shared created.
class Icon : public Content, public IconOwner {};
// Other shares no base with Icon except the self-pointer machinery, so a dynamic cast from an
// Icon's base to Other must fail.
class Other : public lumvex::VirtualSharedFromThis<Other> {};

class Swatch : public lumvex::Printable<Swatch> {
public:
    // With the default width of 3 this prints "swatch 3", which the Printable test checks.
    void PrintImpl(std::ostream& out) const override { out << "swatch " << width; }
    int width = 3;
};

// Runs `steps` increments of 1 towards `goal` and lists the steps after which the callback ran.
std::vector<int> CallbackSteps(double goal, int steps) {
    lumvex::SimpleProgress progress;
    progress.SetGoal(goal);
    // The step counter is declared before the callback so the lambda can capture it by reference
    // and record the loop's current value each time it fires.
    int step = 0;
    std::vector<int> calls;
    // Both calls and step are captured by reference; they live in this function just as long as
    // progress does, so no capture can dangle.
    progress.callback = [&] { calls.push_back(step); };
    // Steps count from 1, so each recorded entry is the number of increments done when the
    // callback fired.
    for (step = 1; step <= steps; ++step)
        progress.Increment(1.0);
    return calls;
}

} // namespace

TEST(EnumNameTable, MapsBothWays) {
    lumvex::EnumNameTable<Kind> table{{Kind::Line, "line"}, {Kind::Arc, "arc"}};
    EXPECT_EQ(table.valueToName.at(Kind::Arc), "arc");
    EXPECT_EQ(table.nameToValue.at("line"), Kind::Line);
    // Circle was never added, so at() would throw; count() checks the absence instead.
    EXPECT_EQ(table.valueToName.count(Kind::Circle), 0u);
    // Both maps are expected to keep the standard default maximum load factor of 1.0.
    EXPECT_EQ(table.valueToName.max_load_factor(), 1.0f);
    EXPECT_EQ(table.nameToValue.max_load_factor(), 1.0f);
}

TEST(EnumNameTable, FirstNameOfARepeatedValueWins) {
    const lumvex::EnumNameTable<Kind> table(boost::assign::list_of<std::pair<Kind, const char*>>(
        Kind::Line, "line")(Kind::Line, "segment")(Kind::Circle, "circle"));
    // Only Line and Circle remain: the second Line pair is dropped whole, so its name is not added
    // to nameToValue either.
    EXPECT_EQ(table.valueToName.size(), 2u);
    EXPECT_EQ(table.valueToName.at(Kind::Line), "line");
    EXPECT_EQ(table.nameToValue.count("segment"), 0u);
    EXPECT_EQ(table.nameToValue.at("circle"), Kind::Circle);
}

TEST(EnumNameTable, SharedNameMapsToOneOfItsValues) {
    lumvex::EnumNameTable<Kind> table{{Kind::Line, "curve"}, {Kind::Arc, "curve"}};
    EXPECT_EQ(table.valueToName.size(), 2u);
    // Each value keeps its name, but the shared name can map to only one value; the test accepts
    // either so it does not depend on which pair the table kept.
    ASSERT_EQ(table.nameToValue.size(), 1u);
    Kind chosen = table.nameToValue.at("curve");
    EXPECT_TRUE(chosen == Kind::Line || chosen == Kind::Arc);
}

TEST(VirtualSharedFromThis, OneSelfPointerForTheLattice) {
    auto icon = std::make_shared<Icon>();
    std::shared_ptr<Content> asContent = static_cast<Content&>(*icon).shared_from_this();
    std::shared_ptr<IconOwner> asOwner = static_cast<IconOwner&>(*icon).shared_from_this();
    EXPECT_EQ(asContent.get(), static_cast<Content*>(icon.get()));
    EXPECT_EQ(asOwner.get(), static_cast<IconOwner*>(icon.get()));
    // icon, asContent and asOwner all share one control block, so the count is 3 and not 1.
    EXPECT_EQ(icon.use_count(), 3);
    // Further down the lattice: the derived class by dynamic cast.
    EXPECT_EQ(std::dynamic_pointer_cast<Icon>(asOwner), icon);
    EXPECT_EQ(std::dynamic_pointer_cast<Other>(asOwner), nullptr);
}

TEST(VirtualSharedFromThis, UnownedObjectThrowsBadWeakPtr) {
    Icon onStack;
    // An object that no shared_ptr owns has an empty weak self-pointer, so shared_from_this throws
    // std::bad_weak_ptr; this holds for the lattice class and for a plain base alike.
    EXPECT_THROW(static_cast<Content&>(onStack).shared_from_this(), std::bad_weak_ptr);
    Content again;
    EXPECT_THROW(again.shared_from_this(), std::bad_weak_ptr);
}

TEST(Printable, PrintsThroughTheInterface) {
    Swatch swatch;
    const lumvex::Printable<Swatch>& printable = swatch;
    std::ostringstream out;
    // The call goes through the base reference, so Swatch's override is reached by virtual
    // dispatch.
    printable.PrintImpl(out);
    EXPECT_EQ(out.str(), "swatch 3");
}

TEST(SimpleProgress, CallbackCountsFollowRoundedSums) {
    struct Case {
        double goal;
        int steps;
        std::size_t calls;
        std::vector<int> firstCalls;
    };
    // Worked cases: with goal 3 each step adds 1/3, well above 0.01, so every step fires; with
    // goal 250 each step adds 0.004 and three steps reach 0.012, so calls fall on steps 3, 6, 9
    // and 83 times in all (250/3 rounded down).
    const Case cases[] = {
        // 3/100 - 2/100 is 0.009999999999999998, so the 3rd call does not reach 0.01.
        {100, 100, 84, {1, 2, 4, 5, 7, 9, 10}},
        {1000, 1000, 98, {10, 20, 31}},
        {3, 3, 3, {1, 2, 3}},
        {250, 250, 83, {3, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        std::vector<int> calls = CallbackSteps(c.goal, c.steps);
        EXPECT_EQ(calls.size(), c.calls);
        // This guard stops the slice below from running past the end of calls when too few
        // callbacks fired.
        ASSERT_GE(calls.size(), c.firstCalls.size());
        EXPECT_EQ(std::vector<int>(calls.begin(), calls.begin() + c.firstCalls.size()),
                  c.firstCalls);
    }
}

TEST(SimpleProgress, StatusAndFields) {
    lumvex::SimpleProgress progress;
    EXPECT_EQ(progress.goal, 1.0);
    // The defaults are a goal of 1 and a callback threshold of 0.01, that is one percent of the
    // goal.
    EXPECT_EQ(progress.threshold, 0.01);
    EXPECT_FALSE(progress.IsReady());
    progress.SetGoal(3);
    lumvex::IProgress& p = progress;
    for (int i = 0; i < 3; ++i)
        p.Increment(1.0);
    // Three increments of 1 towards a goal of 3 give a status of exactly 1.0.
    EXPECT_EQ(p.Status(), 1.0);
    EXPECT_FALSE(p.IsReady()); // only the owner sets ready
    progress.ready = true;
    EXPECT_TRUE(p.IsReady());

    lumvex::SimpleProgress zeroGoal;
    zeroGoal.SetGoal(0);
    // With a zero goal the status behaves like the sum divided by the goal: 0/0 gives NaN, and
    // after one increment 1/0 gives infinity.
    EXPECT_TRUE(std::isnan(zeroGoal.Status()));
    zeroGoal.Increment(1);
    EXPECT_TRUE(std::isinf(zeroGoal.Status()));
}

TEST(SimpleProgress, WithoutCallbackAccumulatesWithoutReset) {
    lumvex::SimpleProgress progress;
    progress.SetGoal(10);
    for (int i = 0; i < 5; ++i)
        progress.Increment(1.0);
    // Five steps of 1/10 sum to 0.5 only within rounding, hence the tolerance; with no callback
    // the running sum is never reset.
    EXPECT_NEAR(progress.accumulated, 0.5, 1e-12);
    EXPECT_EQ(progress.lastStatus, 0.5);
}

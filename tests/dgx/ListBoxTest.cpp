// Tests of the list box with columns: cells from the composite binding, selection in terms of
// entities, and the check-mark icons that a click on a cell flips.
#include "DialogTestSupport.hpp"
#include "lumvex/ac/dgx/ListBoxX.hpp"
#include "model/ProductDBElements.hpp"

#include <gmock/gmock.h>
#include <stdexcept>

using namespace dgxtest;
using lumvex::ApplicationContentCache;
using lumvex::ac::dgx::IIconOwner;
using lumvex::ac::dgx::SingleSelListBoxX;
using GlossPtr = std::shared_ptr<pelmo::Gloss>;
using testing::ElementsAre;

namespace {

// A to-do entry whose second column shows a check-mark icon (0 for none).
struct Task {
    // The text of the task's first cell; the binding below throws when it is exactly "BAD".
    std::u16string name;
    // A nonzero value makes GetComponentIcons give the second column a TestIcon with this resource
    // id, and zero gives two null icons; the click tests show -4 and -3 swapping, and -5 turning
    // into -3.
    short checkIcon = 0;
};
using TaskPtr = std::shared_ptr<Task>;

// Every size passed to the task binding's GetComponentIcons, in call order. It sits at file scope
// so that the specialization outside this namespace can reach it, and each SetUp clears it so
// every test counts from zero.
std::vector<boost::optional<glm::dvec2>> requestedSizes;

} // namespace

namespace lumvex::ac::dgx {

// Id and name of a gloss; a gloss without a name gives one text and no icons at all, fewer
// entries than columns.
template <> class CompositeEntityBinding<GlossPtr, 2> {
public:
    // An empty name gives one text and a name gives two. The Fill test shows what the list box
    // does with them: a gloss whose only text is empty gets no row, and a single text fills the
    // first cell while the second stays empty.
    std::vector<std::u16string> GetComponentTexts(const GlossPtr& gloss) const {
        if (gloss->name.empty())
            return {gloss->id};
        return {gloss->id, gloss->name};
    }
    std::vector<std::shared_ptr<IIconOwner>> GetComponentIcons(const GlossPtr&,
                                                               boost::optional<glm::dvec2>,
                                                               ApplicationContentCache&) const {
        // Every gloss gets an empty icon list, so the size and cache arguments are ignored and
        // gloss rows carry text only.
        return {};
    }
};

// A task named "BAD" cannot be shown.
template <> class CompositeEntityBinding<TaskPtr, 2> {
public:
    std::vector<std::u16string> GetComponentTexts(const TaskPtr& task) const {
        // The throw happens before any text is returned, so a Fill that meets this task stops part
        // way, with earlier rows already added.
        if (task->name == u"BAD")
            throw std::runtime_error("task without a text");
        // The second text is always empty, so the second column shows only the icon.
        return {task->name, u""};
    }
    std::vector<std::shared_ptr<IIconOwner>> GetComponentIcons(const TaskPtr& task,
                                                               boost::optional<glm::dvec2> size,
                                                               ApplicationContentCache&) const {
        // The size is recorded before the icon is checked, so a call is logged even for a task
        // that has no icon.
        requestedSizes.push_back(size);
        // Both entries are null so the list still has one entry per column.
        if (task->checkIcon == 0)
            return {nullptr, nullptr};
        // Only the second column gets an icon, which tests read back with CellIcon(row, 2).
        return {nullptr, std::make_shared<dgxtest::TestIcon>(task->checkIcon)};
    }
};

} // namespace lumvex::ac::dgx

namespace {

GlossPtr MakeGloss(const std::u16string& id, const std::u16string& name) {
    auto gloss = std::make_shared<pelmo::Gloss>();
    gloss->id = id;
    gloss->name = name;
    return gloss;
}

class ListBoxTest : public DialogTest {
protected:
    // Runs before each test, so assertions on requestedSizes only see that test's calls.
    void SetUp() override { requestedSizes.clear(); }

    // Reads the texts from the host's rows rather than from the control's entities, so tests can
    // check that both agree; one inner vector per row, in row order.
    static std::vector<std::vector<std::u16string>> CellTexts() {
        std::vector<std::vector<std::u16string>> rows;
        for (const hostsim::DialogRowState& row : hostsim::DialogItem(kTestDialog, kListBox).rows) {
            rows.emplace_back();
            for (const hostsim::DialogCellState& cell : row.cells)
                rows.back().push_back(cell.text);
        }
        return rows;
    }

    // Row and tab are 1-based, as the host numbers them, and at() throws std::out_of_range for a
    // row or tab that does not exist. A null icon gives 0, otherwise its resource id.
    static short CellIcon(short row, short tab) {
        const auto& icon =
            hostsim::DialogItem(kTestDialog, kListBox).rows.at(row - 1).cells.at(tab - 1).icon;
        return icon == nullptr ? 0 : icon->GetResourceId();
    }
};

// One list box control per test: two on one item would both answer its events.
class GlossListTest : public ListBoxTest {
protected:
    // The control is built with the fixture, so each GlossListTest test has exactly one list box
    // on kListBox.
    SingleSelListBoxX<GlossPtr, 2> glosses{panel, kListBox, cache};
    GlossPtr g10 = MakeGloss(u"G10", u"Matt");
    GlossPtr g30 = MakeGloss(u"G30", u"Silk");
};

// Two tab fields and a header count of two follow from the binding's column count of 2.
TEST_F(GlossListTest, HasItsColumnsAndOnlyTheListBoxObserver) {
    const hostsim::DialogItemState& item = hostsim::DialogItem(kTestDialog, kListBox);
    EXPECT_EQ(item.tabFields.size(), 2u);
    EXPECT_EQ(item.headerItemCount, 2);
    EXPECT_TRUE(item.visible);
    EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, kListBox), 1);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST_F(GlossListTest, FillMakesOneRowPerEntityWithAnyCellToShow) {
    GlossPtr unnamed = MakeGloss(u"", u"");
    GlossPtr idOnly = MakeGloss(u"G50", u"");
    GlossPtr nameOnly = MakeGloss(u"", u"Gloss");
    // The redraw count is read before Fill, so redraws + 1 shows that filling five entities draws
    // exactly once.
    const int redraws = hostsim::DialogItem(kTestDialog, kListBox).redrawCount;
    glosses.Fill(std::vector<GlossPtr>{g10, unnamed, idOnly, nameOnly, g30});
    // Only entities that got a row are kept, so entities[i] belongs to row i + 1; the all-empty
    // gloss is left out of both.
    EXPECT_EQ(glosses.entities, (std::vector<GlossPtr>{g10, idOnly, nameOnly, g30}));
    EXPECT_EQ(CellTexts(),
              (std::vector<std::vector<std::u16string>>{
                  {u"G10", u"Matt"}, {u"G50", u""}, {u"", u"Gloss"}, {u"G30", u"Silk"}}));
    const hostsim::DialogItemState& item = hostsim::DialogItem(kTestDialog, kListBox);
    EXPECT_FALSE(item.drawDisabled);
    EXPECT_EQ(item.redrawCount, redraws + 1);
    EXPECT_EQ(hostsim::ToolTipsEnabledCount(), 1);

    // A second Fill replaces the rows instead of adding to them.
    glosses.Fill(std::vector<GlossPtr>{g30});
    EXPECT_EQ(CellTexts(), (std::vector<std::vector<std::u16string>>{{u"G30", u"Silk"}}));
    glosses.Clear();
    EXPECT_TRUE(CellTexts().empty());
    EXPECT_TRUE(glosses.entities.empty());
}

TEST_F(ListBoxTest, CellIconsAreAskedForAsSquaresOfTheRowHeight) {
    // The row height is set before the control exists; the icon size asked for is then 24 by 24.
    hostsim::SetListRowHeight(kTestDialog, kListBox, 24);
    SingleSelListBoxX<TaskPtr, 2> tasks(panel, kListBox, cache);
    tasks.AppendEntity(std::make_shared<Task>(Task{u"Sand", -3}));
    ASSERT_EQ(requestedSizes.size(), 1u);
    ASSERT_TRUE(requestedSizes[0]);
    EXPECT_EQ(*requestedSizes[0], glm::dvec2(24, 24));
    // Column 2 shows the task's icon id and column 1 shows none.
    EXPECT_EQ(CellIcon(1, 2), -3);
    EXPECT_EQ(CellIcon(1, 1), 0);
}

TEST_F(GlossListTest, SelectionReadAndSetAsEntities) {
    glosses.Fill(std::vector<GlossPtr>{g10, g30});
    std::vector<GlossPtr> seen;
    glosses.onSelectionChanged = [&](const GlossPtr& gloss) { seen.push_back(gloss); };
    // With no row selected, both getters give an empty result.
    EXPECT_EQ(glosses.GetSelectedEntity(), nullptr);
    EXPECT_TRUE(glosses.GetSelectedEntities(0).empty());

    // SelectRow acts like a user choosing row 2, g30: the callback fires once, and the host's own
    // handler is still called once.
    hostsim::SelectRow(kTestDialog, kListBox, 2);
    EXPECT_THAT(seen, ElementsAre(g30));
    EXPECT_EQ(glosses.GetSelectedEntities(0), std::vector<GlossPtr>{g30});
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kListBox, "ListBoxSelectionChanged"), 1);

    // Select finds the entity by pointer, not by value: a new gloss with the same id and name is
    // not found, Select returns false, and g10 stays selected.
    EXPECT_TRUE(glosses.Select(g10));
    EXPECT_EQ(glosses.GetSelectedEntity(), g10);
    EXPECT_FALSE(glosses.Select(MakeGloss(u"G10", u"Matt")));
    EXPECT_EQ(glosses.GetSelectedEntity(), g10);
    // Only the user's selection in SelectRow reached onSelectionChanged.
    EXPECT_EQ(seen.size(), 1u); // setting the selection calls nothing back
}

TEST_F(GlossListTest, SelectedRowWithoutAnEntityGivesTheEmptyValue) {
    glosses.Fill(std::vector<GlossPtr>{g10});
    // Row 2 exists on the host but has no entity, so selecting it must give nullptr rather than an
    // entity.
    glosses.hostObject->AppendItem(); // a row the entities know nothing of
    hostsim::SelectRow(kTestDialog, kListBox, 2);
    EXPECT_EQ(glosses.GetSelectedEntity(), nullptr);
}

// Column 1 spans 0 to 50, column 2 50 to 150.
TEST_F(ListBoxTest, ClickOnACheckMarkCellFlipsItsIcon) {
    struct Case {
        const char* name;
        short icon; // of the task's second cell
        std::vector<short> clicksX;
        std::vector<short> iconAfter; // after each click
    };
    // A click changes the icon only when x lies strictly inside column 2: x = 100 does, while 50,
    // 150, 0, 20 and 160 leave it unchanged. Clicks at 100 swap -4 and -3, -5 first becomes -3 and
    // then behaves like -3, and an icon id of 0 stays 0.
    const Case cases[] = {
        {"-4 and -3 flip", -4, {100, 100, 100}, {-3, -4, -3}},
        {"-5 becomes -3", -5, {100, 100}, {-3, -4}},
        {"on the columns' border", -4, {50, 150, 0}, {-4, -4, -4}},
        {"in the column without an icon", -4, {20}, {-4}},
        {"beyond the last column", -3, {160}, {-3}},
        {"an icon of another kind", 0, {100}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own control, which is destroyed at the end of the iteration before
        // the next one is made; the tab positions are set after construction.
        SingleSelListBoxX<TaskPtr, 2> tasks(panel, kListBox, cache);
        hostsim::SetTabFieldPositions(kTestDialog, kListBox, 1, 0, 50);
        hostsim::SetTabFieldPositions(kTestDialog, kListBox, 2, 50, 150);
        // Row 1 has no icon and row 2 has the case's icon; every click goes to row 2.
        tasks.Fill(std::vector<TaskPtr>{std::make_shared<Task>(Task{u"Prime", 0}),
                                        std::make_shared<Task>(Task{u"Paint", c.icon})});
        int clicks = 0;
        tasks.onClick = [&] { ++clicks; };
        for (std::size_t i = 0; i < c.clicksX.size(); ++i) {
            hostsim::ClickListCell(kTestDialog, kListBox, 2, c.clicksX[i]);
            EXPECT_EQ(CellIcon(2, 2), c.iconAfter[i]) << "click " << i;
            // Row 1 never changes, so a click only affects the row it hit.
            EXPECT_EQ(CellIcon(1, 2), 0);
        }
        // onClick runs once for every click, whether or not the icon changed.
        EXPECT_EQ(clicks, static_cast<int>(c.clicksX.size()));
    }
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST_F(ListBoxTest, ClickEventOfAnotherKindOnlyCallsOnClick) {
    SingleSelListBoxX<TaskPtr, 2> tasks(panel, kListBox, cache);
    hostsim::SetTabFieldPositions(kTestDialog, kListBox, 2, 50, 150);
    tasks.AppendEntity(std::make_shared<Task>(Task{u"Paint", -4}));
    int clicks = 0;
    tasks.onClick = [&] { ++clicks; };
    // A plain item click event carries no cell position, so onClick runs but the icon stays -4.
    tasks.HandleClicked(DG::ItemClickEvent(tasks.hostObject.get()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CellIcon(1, 2), -4);
}

TEST_F(ListBoxTest, ThrowingClickCallbackIsReportedAfterTheIconFlipped) {
    SingleSelListBoxX<TaskPtr, 2> tasks(panel, kListBox, cache);
    hostsim::SetTabFieldPositions(kTestDialog, kListBox, 2, 50, 150);
    tasks.AppendEntity(std::make_shared<Task>(Task{u"Paint", -4}));
    tasks.onClick = [] { throw std::runtime_error("clicked 100%"); };
    // Row 1, x = 100 lies inside column 2 (50 to 150).
    hostsim::ClickListCell(kTestDialog, kListBox, 1, 100);
    // The icon is already -3, so the icon changes before onClick throws.
    EXPECT_EQ(CellIcon(1, 2), -3);
    // The exception becomes an alert naming the handler and does not reach the host; the host's
    // base handler is still called once.
    EXPECT_THAT(AlertTexts(), ElementsAre("Exception in ListBoxClicked: clicked 100%"));
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kListBox, "ListBoxClicked"), 1);
}

TEST_F(ListBoxTest, FillThatMeetsAFailingEntityKeepsTheRowsBeforeAndDrawsAgain) {
    SingleSelListBoxX<TaskPtr, 2> tasks(panel, kListBox, cache);
    TaskPtr prime = std::make_shared<Task>(Task{u"Prime", 0});
    const int redraws = hostsim::DialogItem(kTestDialog, kListBox).redrawCount;
    // The binding's exception passes out of Fill unchanged.
    EXPECT_THROW(tasks.Fill(std::vector<TaskPtr>{prime, std::make_shared<Task>(Task{u"BAD", 0}),
                                                 std::make_shared<Task>(Task{u"Paint", 0})}),
                 std::runtime_error);
    // Only the task before "BAD" stays; "Paint", which comes after it, is never added.
    EXPECT_EQ(tasks.entities, std::vector<TaskPtr>{prime});
    EXPECT_EQ(CellTexts(), (std::vector<std::vector<std::u16string>>{{u"Prime", u""}}));
    const hostsim::DialogItemState& item = hostsim::DialogItem(kTestDialog, kListBox);
    // Drawing is switched back on and the list is redrawn once, even though Fill threw.
    EXPECT_FALSE(item.drawDisabled);
    EXPECT_EQ(item.redrawCount, redraws + 1);
}

} // namespace

// Tests of the entity list views and pop-ups: rows from the entities' bindings, selection in
// terms of entities, refilling, and the selection and wheel callbacks.
#include "DialogTestSupport.hpp"
#include "lumvex/ac/dgx/ListViewControls.hpp"
#include "model/ProductDBElements.hpp"

#include <gmock/gmock.h>
#include <stdexcept>

using namespace dgxtest;
using lumvex::ApplicationContentCache;
using lumvex::ac::dgx::IIconOwner;
using lumvex::ac::dgx::PopUpX;
using lumvex::ac::dgx::SingleSelListViewX;
using ColorPtr = std::shared_ptr<pelmo::Color>;
using testing::ElementsAre;

namespace {
// The icon sizes the bindings were asked for, and the icons they made, in order.
std::vector<boost::optional<glm::dvec2>> requestedSizes;
// The bindings below fill these and SetUp clears them. Tests compare row icons with these objects
// by their pixels. A null return is not recorded, so an index here counts only the icons actually
// made.
std::vector<std::shared_ptr<IIconOwner>> madeIcons;
} // namespace

namespace lumvex::ac::dgx {

// A colour shows its display name and, when it names a picture, a 20 x 20 swatch shrunk to
// the size asked for. A colour with the id "BAD" cannot be shown.
template <> class EntityBinding<ColorPtr> {
public:
    // Throws for the id "BAD" so a test can make Fill fail midway. A null colour gets empty text.
    std::u16string GetText(const ColorPtr& color, ApplicationContentCache&) const {
        if (color && color->id == u"BAD")
            throw std::runtime_error("colour without a text");
        return color ? color->DisplayName() : std::u16string();
    }
    // Records every requested size, even when no icon follows, and caps each side at 20 pixels:
    // 120 x 20 gives 20 x 20, 16 x 16 stays 16 x 16, and no size gives 20 x 20. A colour with an
    // empty icon name gets no icon.
    std::shared_ptr<IIconOwner> GetIcon(const ColorPtr& color, boost::optional<glm::dvec2> size,
                                        ApplicationContentCache&) const {
        requestedSizes.push_back(size);
        if (!color || color->icon.empty())
            return nullptr;
        madeIcons.push_back(std::make_shared<TestIcon>(size ? std::min(20, int(size->x)) : 20,
                                                       size ? std::min(20, int(size->y)) : 20));
        return madeIcons.back();
    }
};

// Paint types show their names; the type without a paint has none.
template <> class EntityBinding<pelmo::Paint_Type> {
public:
    // Any other enumerator, such as Paint_Type::None, throws invalid_argument.
    std::u16string GetText(pelmo::Paint_Type type, ApplicationContentCache&) const {
        switch (type) {
        case pelmo::Paint_Type::Interior:
            return u"Interior";
        case pelmo::Paint_Type::Exterior:
            return u"Exterior";
        case pelmo::Paint_Type::InteriorExterior:
            return u"Interior and exterior";
        default:
            throw std::invalid_argument("paint type without a text");
        }
    }
    // Records the size so tests can see what each control asks for. Paint types never get an icon.
    std::shared_ptr<IIconOwner> GetIcon(pelmo::Paint_Type, boost::optional<glm::dvec2> size,
                                        ApplicationContentCache&) const {
        requestedSizes.push_back(size);
        return nullptr;
    }
};

} // namespace lumvex::ac::dgx

namespace {

// The default icon name is non-empty, so GetIcon makes an icon for these colours unless an empty
// name is passed.
ColorPtr MakeColor(const std::u16string& id, const std::u16string& name,
                   const std::string& icon = "color_icon_prototype.png") {
    auto color = std::make_shared<pelmo::Color>();
    color->id = id;
    color->name = name;
    color->icon = icon;
    return color;
}

class EntityListsTest : public DialogTest {
protected:
    // The recorders live at namespace scope and outlive each test, so they are emptied before
    // every test.
    void SetUp() override {
        requestedSizes.clear();
        madeIcons.clear();
    }

    // Reads the first cell of every row from the host simulator's state of the item, in row order.
    std::vector<std::u16string> RowTexts(short item) const {
        std::vector<std::u16string> texts;
        for (const hostsim::DialogRowState& row : hostsim::DialogItem(kTestDialog, item).rows)
            texts.push_back(row.cells[0].text);
        return texts;
    }

    SingleSelListViewX<ColorPtr> colors{panel, kListView, cache};
    ColorPtr white = MakeColor(u"W1", u"White");
    ColorPtr grey = MakeColor(u"G5", u"Grey");
};

// One row of a chart's grid, with an empty slot between its two colours.
TEST_F(EntityListsTest, FillWithForceKeepsADisabledRowForEachEmptySlot) {
    pelmo::ColorChart chart;
    chart.AddColor(white, 1, 1);
    chart.AddColor(grey, 1, 3);
    // AddColor takes one-based positions, so the grid's first row holds white, an empty slot, then
    // grey.
    ASSERT_EQ(chart.grid[0][1], nullptr);
    struct Case {
        bool force;
        std::vector<ColorPtr> entities;
        std::vector<std::u16string> texts;
        std::vector<bool> enabled;
    };
    // With force, the empty slot stays as a disabled row without an icon and as a null entity.
    // Without force, the slot is skipped.
    const Case cases[] = {
        {true, {white, nullptr, grey}, {u"W1 White", u"", u"G5 Grey"}, {true, false, true}},
        {false, {white, grey}, {u"W1 White", u"G5 Grey"}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force ? "force" : "no force");
        // Read before each Fill so the check below proves exactly one redraw per call.
        const int redraws = hostsim::DialogItem(kTestDialog, kListView).redrawCount;
        colors.Fill(chart.grid[0], c.force);
        const hostsim::DialogItemState& item = hostsim::DialogItem(kTestDialog, kListView);
        EXPECT_EQ(colors.entities, c.entities);
        EXPECT_EQ(RowTexts(kListView), c.texts);
        std::vector<bool> enabled;
        for (const hostsim::DialogRowState& row : item.rows)
            enabled.push_back(row.enabled);
        EXPECT_EQ(enabled, c.enabled);
        // Each pass makes only two icons, because the null slot returns before an icon is made.
        ASSERT_EQ(madeIcons.size(), 2u);
        EXPECT_TRUE(ShowsIcon(item.rows.front().cells[0].icon, *madeIcons[0]));
        EXPECT_TRUE(ShowsIcon(item.rows.back().cells[0].icon, *madeIcons[1]));
        if (c.force) {
            EXPECT_EQ(item.rows[1].cells[0].icon, nullptr);
        }
        // Cleared so the second pass's icons are again at indexes 0 and 1.
        madeIcons.clear();
        EXPECT_FALSE(item.drawDisabled);
        EXPECT_EQ(item.redrawCount, redraws + 1);
    }
    EXPECT_EQ(hostsim::ToolTipsEnabledCount(), 2);
}

TEST_F(EntityListsTest, EntityWithAnIconButNoTextGetsAnEnabledIconRow) {
    // This colour has the default icon name but an empty id and name, so its text is empty, yet
    // its icon earns it an enabled row. The next colour has neither text nor icon and is left out
    // of both the rows and entities.
    ColorPtr unnamed = MakeColor(u"", u"");
    colors.AppendEntity(unnamed, false);
    colors.AppendEntity(MakeColor(u"", u"", ""), false); // nothing to show: no row
    const hostsim::DialogItemState& item = hostsim::DialogItem(kTestDialog, kListView);
    ASSERT_EQ(item.rows.size(), 1u);
    EXPECT_EQ(item.rows[0].cells[0].text, u"");
    ASSERT_FALSE(madeIcons.empty());
    EXPECT_TRUE(ShowsIcon(item.rows[0].cells[0].icon, *madeIcons[0]));
    EXPECT_TRUE(item.rows[0].enabled);
    EXPECT_EQ(colors.entities, std::vector<ColorPtr>{unnamed});
}

TEST_F(EntityListsTest, RowsOutsideTheEntitiesGiveTheEmptyValue) {
    colors.Fill(std::vector<ColorPtr>{white, grey}, false);
    // Rows count from one. Row 0 and row -1 come before the first entity and row 3 is past the
    // last, so each gives a null colour.
    const struct {
        short row;
        ColorPtr entity;
    } cases[] = {{0, nullptr}, {-1, nullptr}, {1, white}, {2, grey}, {3, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(colors.GetEntityAt(c.row), c.entity) << c.row;
}

TEST_F(EntityListsTest, SelectFindsTheSameObjectOnly) {
    colors.Fill(std::vector<ColorPtr>{white, grey}, false);
    EXPECT_EQ(colors.GetSelectedEntity(), nullptr);
    EXPECT_TRUE(colors.GetSelectedEntities(0).empty());

    EXPECT_TRUE(colors.Select(grey));
    // Rows count from one, so grey, the second entity, is row 2.
    EXPECT_EQ(hostsim::DialogItem(kTestDialog, kListView).selected, 2);
    EXPECT_EQ(colors.GetSelectedEntity(), grey);
    EXPECT_EQ(colors.GetSelectedEntities(0), std::vector<ColorPtr>{grey});

    // An equal copy is a different object. Select compares by pointer, so it fails and leaves grey
    // selected.
    ColorPtr equalCopy = std::make_shared<pelmo::Color>(*white);
    EXPECT_FALSE(colors.Select(equalCopy));
    EXPECT_EQ(colors.GetSelectedEntity(), grey);

    // Clear empties both the rows and the selection, after which nothing can be selected.
    colors.Clear();
    EXPECT_TRUE(hostsim::DialogItem(kTestDialog, kListView).rows.empty());
    EXPECT_EQ(colors.GetSelectedEntity(), nullptr);
    EXPECT_FALSE(colors.Select(grey));
}

TEST_F(EntityListsTest, UserSelectionReachesTheCallbackAsAnEntity) {
    colors.Fill(std::vector<ColorPtr>{white, grey}, false);
    std::vector<ColorPtr> seen;
    colors.onSelectionChanged = [&](const ColorPtr& color) { seen.push_back(color); };
    hostsim::SelectRow(kTestDialog, kListView, 2);
    // Row 0 selects nothing and reaches the callback as a null colour.
    hostsim::SelectRow(kTestDialog, kListView, 0);
    EXPECT_THAT(seen, ElementsAre(grey, nullptr));
}

TEST_F(EntityListsTest, ProgrammaticChangesDoNotCallBack) {
    // Only selections made in the host call back. Fill, Select and Clear called from code do not.
    int calls = 0;
    colors.onSelectionChanged = [&](const ColorPtr&) { ++calls; };
    colors.Fill(std::vector<ColorPtr>{white, grey}, false);
    colors.Select(grey);
    colors.Clear();
    EXPECT_EQ(calls, 0);
}

TEST_F(EntityListsTest, PopUpSelectsItsFirstEntityAndFindsEqualEnumerators) {
    PopUpX<pelmo::Paint_Type> types(panel, kPopUp, cache);
    // An empty pop-up reads as Paint_Type::None. The first appended entity becomes selected, and
    // enumerators are matched by value.
    EXPECT_EQ(types.GetSelectedEntity(), pelmo::Paint_Type::None);
    types.AppendEntity(pelmo::Paint_Type::Interior, false);
    types.AppendEntity(pelmo::Paint_Type::Exterior, false);
    EXPECT_EQ(types.GetSelectedEntity(), pelmo::Paint_Type::Interior);
    EXPECT_TRUE(types.Select(pelmo::Paint_Type::Exterior));
    EXPECT_EQ(types.GetSelectedEntities(0),
              std::vector<pelmo::Paint_Type>{pelmo::Paint_Type::Exterior});
    // InteriorExterior was never appended, so Select fails and the selection stays on Exterior.
    EXPECT_FALSE(types.Select(pelmo::Paint_Type::InteriorExterior));
    EXPECT_EQ(types.GetSelectedEntity(), pelmo::Paint_Type::Exterior);
}

TEST_F(EntityListsTest, PopUpAsksForIconsOfItsSizeAndListViewWithoutOne) {
    PopUpX<pelmo::Paint_Type> types(panel, kPopUp, cache);
    types.AppendEntity(pelmo::Paint_Type::Interior, false);
    colors.AppendEntity(white, false);
    // The pop-up asked first, for 120 x 20; the list view asked without a size.
    ASSERT_EQ(requestedSizes.size(), 2u);
    ASSERT_TRUE(requestedSizes[0]);
    EXPECT_EQ(*requestedSizes[0], glm::dvec2(120, 20));
    EXPECT_FALSE(requestedSizes[1]);
}

TEST_F(EntityListsTest, FillThatMeetsAFailingEntityKeepsTheRowsBeforeAndDrawsAgain) {
    const int redraws = hostsim::DialogItem(kTestDialog, kListView).redrawCount;
    ColorPtr bad = MakeColor(u"BAD", u"Unshowable");
    // GetText throws for bad. The rows already added stay, grey is never reached, and drawing is
    // turned back on with one redraw.
    EXPECT_THROW(colors.Fill(std::vector<ColorPtr>{white, bad, grey}, false), std::runtime_error);
    const hostsim::DialogItemState& item = hostsim::DialogItem(kTestDialog, kListView);
    EXPECT_EQ(colors.entities, std::vector<ColorPtr>{white});
    EXPECT_EQ(RowTexts(kListView), std::vector<std::u16string>{u"W1 White"});
    EXPECT_FALSE(item.drawDisabled);
    EXPECT_EQ(item.redrawCount, redraws + 1);
}

TEST_F(EntityListsTest, ThrowingSelectionCallbackIsReported) {
    colors.Fill(std::vector<ColorPtr>{white}, false);
    colors.onSelectionChanged = [](const ColorPtr&) { throw std::logic_error("no page"); };
    hostsim::SelectRow(kTestDialog, kListView, 1);
    // The callback's exception is caught and shown as an alert carrying its message, and none
    // escapes to the host.
    EXPECT_THAT(AlertTexts(), ElementsAre("Exception in SpecChanged: no page"));
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
}

TEST_F(EntityListsTest, WheelTrackReachesTheWheelCallbacks) {
    std::vector<std::string> calls;
    colors.onWheelTrackBegin = [&] { calls.push_back("begin"); };
    colors.onWheelTrackManipulate = [&](short x, short y) {
        calls.push_back(std::to_string(x) + "," + std::to_string(y));
    };
    colors.onWheelTrackEnd = [&] { calls.push_back("end"); };
    // Two wheel steps arrive between one begin and one end, each with its own x and y.
    hostsim::Wheel(kTestDialog, kListView, {{0, 1}, {-4, 2}});
    EXPECT_THAT(calls, ElementsAre("begin", "0,1", "-4,2", "end"));
}

// Rows added by the host around the entities: the selection still reads back as the entity
// selected, and a separator row stands for no entity.
TEST_F(EntityListsTest, PopUpSelectionMapsPastSeparatorRows) {
    PopUpX<pelmo::Paint_Type> types(panel, kPopUp, cache);
    const std::vector<pelmo::Paint_Type> all = {pelmo::Paint_Type::Interior,
                                                pelmo::Paint_Type::Exterior,
                                                pelmo::Paint_Type::InteriorExterior};
    struct Case {
        const char* name;
        std::vector<short> separators; // item positions
        std::vector<short> items;      // where each entity lands
    };
    // Each case lists separator item positions and the item where each entity must land. For
    // example, separators at 2, 3 and 4 push Exterior to item 5.
    const Case cases[] = {
        {"none", {}, {1, 2, 3}},
        {"one in between", {2}, {1, 3, 4}},
        {"three before the second", {2, 3, 4}, {1, 5, 6}},
        {"leading and trailing", {1, 3, 6}, {2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        types.Clear();
        // Items are built in order from 1: a separator wherever the case lists one, otherwise the
        // next entity. The loop stops once all three entities are placed, so in the last case item
        // 6 is not appended.
        for (short item = 1, next = 0; item <= 6 && next < 3; ++item) {
            if (std::find(c.separators.begin(), c.separators.end(), item) != c.separators.end())
                types.hostObject->AppendItem();
            else
                types.AppendEntity(all[next++], false);
        }
        // Assigned after the items exist. Select and GetSelectedEntity then map between entity
        // indexes and item positions, skipping these positions.
        types.separators = c.separators;
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(types.Select(all[i]));
            EXPECT_EQ(hostsim::DialogItem(kTestDialog, kPopUp).selected, c.items[i]);
            EXPECT_EQ(types.GetSelectedEntity(), all[i]);
        }
        if (!c.separators.empty()) {
            // Selecting a separator item reads back as no entity.
            hostsim::SelectRow(kTestDialog, kPopUp, c.separators[0]);
            EXPECT_EQ(types.GetSelectedEntity(), pelmo::Paint_Type::None);
        }
    }
    types.Clear();
    // Clear also forgets the separators.
    EXPECT_TRUE(types.separators.empty());
}

} // namespace

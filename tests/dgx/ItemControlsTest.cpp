// Tests of the item controls: binding, event forwarding through the item observer, the plain
// kinds' callbacks, and the observers' lifetime.
#include "lumvex/ac/dgx/ItemControls.hpp"

#include "DialogTestSupport.hpp"
#include "lumvex/ac/dgx/ListBoxX.hpp"

#include <gmock/gmock.h>

using namespace dgxtest;
using namespace lumvex::ac::dgx;
using testing::ElementsAre;

// Rows of numbers, for the lifetime tests' lists.
namespace lumvex::ac::dgx {
// Lets the pop-up and list view controls in the lifetime tests run over plain ints. The row text
// is the number in decimal, and no icon is returned.
template <> class EntityBinding<int> {
public:
    std::u16string GetText(int n, ApplicationContentCache&) const {
        return lumvex::U(std::to_string(n));
    }
    std::shared_ptr<IIconOwner> GetIcon(int, boost::optional<glm::dvec2>,
                                        ApplicationContentCache&) const {
        return nullptr;
    }
};
// Gives the list box control its per-row data: the number's decimal text as the only component
// text, and no icons.
template <> class CompositeEntityBinding<int, 2> {
public:
    std::vector<std::u16string> GetComponentTexts(int n) const {
        return {lumvex::U(std::to_string(n))};
    }
    std::vector<std::shared_ptr<IIconOwner>> GetComponentIcons(int, boost::optional<glm::dvec2>,
                                                               ApplicationContentCache&) const {
        return {};
    }
};
} // namespace lumvex::ac::dgx

namespace {

// Records which of its handlers the observer called.
template <class DGItem> class RecordingX : public ItemControlX<RecordingX<DGItem>, DGItem> {
public:
    using ItemControlX<RecordingX<DGItem>, DGItem>::ItemControlX;

    // Each override only appends its own name to calls, so a test can compare calls with the
    // handlers it expects, in order.
    void HandleSelectionChanged() override { calls.push_back("HandleSelectionChanged"); }
    void HandleClicked(const DG::ItemClickEvent&) override { calls.push_back("HandleClicked"); }
    void HandleItemToolTipRequested(const DG::ItemHelpEvent&, GS::UniString*) override {
        calls.push_back("HandleItemToolTipRequested");
    }
    void HandleItemMouseMoved(const DG::ItemMouseMoveEvent&) override {
        calls.push_back("HandleItemMouseMoved");
    }
    void HandleWheelTrackBegin(const DG::ItemWheelEvent&) override {
        calls.push_back("HandleWheelTrackBegin");
    }
    void HandleWheelTrackManipulate(const DG::ItemWheelTrackEvent& e) override {
        // Appends the two track values after the name, so a wheel step of (3, -2) is recorded as
        // "HandleWheelTrackManipulate 3 -2".
        calls.push_back("HandleWheelTrackManipulate " + std::to_string(e.GetXTrackValue()) + " " +
                        std::to_string(e.GetYTrackValue()));
    }
    void HandleWheelTrackEnd(const DG::ItemWheelEvent&) override {
        calls.push_back("HandleWheelTrackEnd");
    }
    void HandleItemChanged() override { calls.push_back("HandleItemChanged"); }
    void HandleUpdate(const DG::ItemUpdateEvent&) override { calls.push_back("HandleUpdate"); }

    // Names of the handlers called, oldest first, and only since this control was built.
    std::vector<std::string> calls;
};

using ItemControlsTest = DialogTest;

// For each event, the control's listed handlers must run in order, and each listed host base
// handler must run exactly once more. Every other base handler stays unchanged. Mouse moves and
// tool tips reach neither side.
TEST_F(ItemControlsTest, ObserverForwardsSixEventsAndRunsTheHostHandlerAfterEach) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> handlers;
        std::vector<std::string> hostHandlers; // each run once
    };
    const std::vector<Case> cases = {
        {"click", [] { hostsim::Click(kTestDialog, kPopUp); }, {"HandleClicked"}, {"SpecClicked"}},
        {"selection",
         [] { hostsim::SelectRow(kTestDialog, kPopUp, 2); },
         {"HandleSelectionChanged"},
         {"SpecChanged"}},
        {"wheel",
         [] {
             // One wheel step must give begin, one manipulate carrying these values, and end, on
             // the control and on the host alike.
             hostsim::Wheel(kTestDialog, kPopUp, {{3, -2}});
         },
         {"HandleWheelTrackBegin", "HandleWheelTrackManipulate 3 -2", "HandleWheelTrackEnd"},
         {"ItemWheelTrackEntered", "ItemWheelTracked", "ItemWheelTrackExited"}},
        {"mouse move: neither forwarded nor passed on",
         [] { hostsim::MouseMove(kTestDialog, kPopUp); },
         {},
         {}},
        {"tool tip: no text, not passed on",
         [] { EXPECT_EQ(hostsim::RequestToolTip(kTestDialog, kPopUp), u""); },
         {},
         {}},
    };
    // Every base handler the test watches. Counts are compared as differences from before the act,
    // so calls made while binding do not count.
    const std::vector<std::string> allHostHandlers = {
        "ItemChanged",           "ItemMouseMoved",   "ItemToolTipRequested", "SpecChanged",
        "ItemWheelTrackEntered", "ItemWheelTracked", "ItemWheelTrackExited", "SpecClicked"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control per case keeps calls empty before the act. Two items are appended so the
        // pop-up has rows for the selection case.
        RecordingX<DG::PopUp> control(panel, kPopUp, cache);
        control.hostObject->AppendItem();
        control.hostObject->AppendItem();
        std::map<std::string, int> before;
        for (const std::string& h : allHostHandlers)
            before[h] = hostsim::BaseHandlerCalls(kTestDialog, kPopUp, h);
        c.act();
        EXPECT_EQ(control.calls, c.handlers);
        for (const std::string& h : allHostHandlers) {
            // True when h is listed for this case. A listed handler must have run once more, and
            // any other must not have run at all.
            const bool expected =
                std::find(c.hostHandlers.begin(), c.hostHandlers.end(), h) != c.hostHandlers.end();
            EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kPopUp, h) - before[h],
                      expected ? 1 : 0)
                << h;
        }
    }
}

// One typed change calls HandleItemChanged once, and the host's ItemChanged also runs exactly
// once.
TEST_F(ItemControlsTest, TextChangeIsForwardedAndRunsTheHostHandler) {
    RecordingX<DG::TextEdit> control(panel, kTextEdit, cache);
    hostsim::TypeText(kTestDialog, kTextEdit, u"x");
    EXPECT_THAT(control.calls, ElementsAre("HandleItemChanged"));
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kTextEdit, "ItemChanged"), 1);
}

// The resource starts the item hidden. Binding shows it, reads its text and attaches exactly one
// observer, with no misuse recorded.
TEST_F(ItemControlsTest, BindingShowsTheItemWhateverTheResourceSays) {
    ASSERT_FALSE(hostsim::DialogItem(kTestDialog, kHiddenText).visible);
    LeftTextX text(panel, kHiddenText, cache);
    EXPECT_TRUE(hostsim::DialogItem(kTestDialog, kHiddenText).visible);
    EXPECT_EQ(text.GetText(), u"Hidden at first");
    EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, kHiddenText), 1);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST_F(ItemControlsTest, SecondBindingThrowsAndKeepsTheHostItem) {
    ButtonX button(panel, kOkButton, cache);
    // The pointer is kept to show that the failed second Init does not replace the bound host
    // item.
    DG::Button* bound = button.hostObject.get();
    EXPECT_THAT([&] { button.Init(panel, kCancelButton); },
                testing::ThrowsMessage<lumvex::LumvexException>(
                    testing::StrEq("Control already initalized!")));
    EXPECT_EQ(button.hostObject.get(), bound);
    // The refused Init must also not attach an observer to the other item.
    EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, kCancelButton), 0);
}

TEST_F(ItemControlsTest, ClickCallsOnClickWhenSetAndReportsWhatItThrows) {
    ButtonX button(panel, kOkButton, cache);
    // Even with onClick unset, the host's SpecClicked still runs, which is why the final count is
    // 3 after three clicks.
    hostsim::Click(kTestDialog, kOkButton); // unset: nothing happens
    int clicks = 0;
    // The second click throws. The exception is caught, shown as an alert naming the handler, and
    // never escapes into the host.
    button.onClick = [&] {
        if (++clicks == 2)
            throw std::runtime_error("50% done");
    };
    hostsim::Click(kTestDialog, kOkButton);
    hostsim::Click(kTestDialog, kOkButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_THAT(AlertTexts(), ElementsAre("Exception in SpecClicked: 50% done"));
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    // The host's own handler still ran after the throwing click.
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kOkButton, "SpecClicked"), 3);
}

TEST_F(ItemControlsTest, ButtonTextIsSetWithoutNotifying) {
    ButtonX button(panel, kOkButton, cache);
    // SetText changes the host item's text without running its ItemChanged handler.
    button.SetText(u"Paint mode \u2713");
    EXPECT_EQ(hostsim::DialogItem(kTestDialog, kOkButton).text, u"Paint mode \u2713");
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kOkButton, "ItemChanged"), 0);
}

TEST_F(ItemControlsTest, TextEditReportsTheWholeTextOnEveryChange) {
    TextEditX edit(panel, kTextEdit, cache);
    std::vector<std::u16string> texts;
    // Each change passes the whole current text rather than what was typed, including the empty
    // text after clearing.
    edit.onTextChanged = [&](const std::u16string& text) { texts.push_back(text); };
    hostsim::TypeText(kTestDialog, kTextEdit, u"whi");
    hostsim::TypeText(kTestDialog, kTextEdit, u"white");
    hostsim::TypeText(kTestDialog, kTextEdit, u"");
    EXPECT_THAT(texts, ElementsAre(u"whi", u"white", u""));
    EXPECT_EQ(edit.GetText(), u"");
}

TEST_F(ItemControlsTest, ScrollBarEventsReachOnlyTheScrollBarObserver) {
    ScrollBarControlX bar(panel, kScrollBar, cache);
    // Value 2 is the start of the first move (2 to 3), and maximum 5 is where the second scroll is
    // clamped.
    bar.hostObject->SetMax(5);
    bar.hostObject->SetValue(2);
    std::vector<std::pair<int, int>> moves;
    int valueSeen = -1;
    bar.onScrollChanged = [&](int previous, int current) {
        moves.emplace_back(previous, current);
        // Reading the bar inside the callback shows the new value is already set when
        // onScrollChanged runs.
        valueSeen = bar.hostObject->GetValue();
    };
    bool clicked = false;
    bar.onClick = [&] { clicked = true; };

    hostsim::Scroll(kTestDialog, kScrollBar, 3);
    hostsim::Scroll(kTestDialog, kScrollBar, 9); // beyond the maximum: the bar holds 5
    // Clicking the scroll bar must not reach onClick. The bar's events go only to its own
    // observer, which is the single observer attached.
    hostsim::Click(kTestDialog, kScrollBar);

    EXPECT_THAT(moves, ElementsAre(std::make_pair(2, 3), std::make_pair(3, 5)));
    EXPECT_EQ(valueSeen, 5);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, kScrollBar), 1);
    // Both scrolls ran the host's ScrollBarChanged, but ItemChanged never ran.
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kScrollBar, "ScrollBarChanged"), 2);
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, kScrollBar, "ItemChanged"), 0);
}

TEST_F(ItemControlsTest, ScrollCallbackThatThrowsIsReported) {
    ScrollBarControlX bar(panel, kScrollBar, cache);
    // The exception text is put into the alert as is, so the "%d" appears literally rather than
    // being formatted.
    bar.onScrollChanged = [](int, int) { throw std::out_of_range("page %d"); };
    hostsim::Scroll(kTestDialog, kScrollBar, 1);
    EXPECT_THAT(AlertTexts(), ElementsAre("Exception in ScrollBarChanged: page %d"));
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
}

// A control of each kind destroyed while its panel lives, and a dialog destroyed with its
// controls attached: no observer is left attached to be called once destroyed.
struct AllControls {
    // Binds one control of each kind to its item on the same panel. Members are built in
    // declaration order and destroyed in reverse.
    AllControls(const DG::Panel& panel, lumvex::ApplicationContentCache& cache)
        : ok(panel, kOkButton, cache), text(panel, kHiddenText, cache),
          edit(panel, kTextEdit, cache), picture(panel, kPicture, cache),
          icon(panel, kIconItem, cache), iconButton(panel, kIconButton, cache),
          bar(panel, kScrollBar, cache), popUp(panel, kPopUp, cache),
          listView(panel, kListView, cache), listBox(panel, kListBox, cache) {}

    ButtonX ok;
    LeftTextX text;
    TextEditX edit;
    PictureItemX picture;
    IconItemX icon;
    IconButtonX iconButton;
    ScrollBarControlX bar;
    PopUpX<int> popUp;
    SingleSelListViewX<int> listView;
    SingleSelListBoxX<int, 2> listBox;
};

// The items bound by AllControls, in the same order, used to check each one's observer count.
const short kAllItems[] = {kOkButton,   kHiddenText, kTextEdit, kPicture,  kIconItem,
                           kIconButton, kScrollBar,  kPopUp,    kListView, kListBox};

TEST_F(ItemControlsTest, ControlsDestroyedBeforeTheirPanelDetachWhatTheyAttached) {
    {
        AllControls controls(panel, cache);
        // While the controls live, each item has exactly one observer attached.
        for (short item : kAllItems)
            EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, item), 1) << item;
    }
    // Once the block ends, every item's observer must be gone, with no misuse recorded.
    for (short item : kAllItems)
        EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, item), 0) << item;
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// Holds the controls as a member. C++ destroys members before running the base destructor, so the
// controls are torn down while the dialog still exists.
class DialogWithControls : public ModalDialogX {
public:
    explicit DialogWithControls(lumvex::ApplicationContentCache& cache)
        : ModalDialogX(kTestDialog, cache), controls(*hostObject, cache) {}
    AllControls controls;
};

TEST(ControlLifetime, DialogDestroyedWithItsControlsLeavesNoObserverBehind) {
    // Uses its own cache and dialog instead of the fixture's panel, so the whole dialog is
    // destroyed when the block ends.
    lumvex::ApplicationContentCache cache(".");
    { DialogWithControls dialog(cache); }
    EXPECT_FALSE(hostsim::DialogExists(kTestDialog));
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST_F(ItemControlsTest, FailedHostItemPassesTheExceptionOnWithNothingAttached) {
    // Makes the named host call throw. Here showing the item fails during binding, and the
    // exception leaves the constructor with no observer left on the button.
    hostsim::ThrowFromCall("DG::Item::Show");
    EXPECT_THROW(ButtonX(panel, kOkButton, cache), hostsim::InjectedException);
    EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, kOkButton), 0);
    // Attaching the scroll bar's observer fails partway through construction, and the bar must
    // still end with nothing attached.
    hostsim::ThrowFromCall("DG::Item::Attach", 1, 1); // the scroll bar's own observer
    EXPECT_THROW(ScrollBarControlX(panel, kScrollBar, cache), hostsim::InjectedException);
    EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, kScrollBar), 0);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// A control whose construction throws after or while it swapped observers leaves no observer
// attached, neither its own nor the one it replaced.
TEST_F(ItemControlsTest, ConstructionThatThrowsAroundTheObserverSwapLeavesNothingAttached) {
    // Each case names a host call to fail, the item whose observers are checked, and a
    // construction that reaches that call.
    struct Case {
        const char* call;
        short item;
        std::function<void()> construct;
    };
    const Case cases[] = {
        {"DG::ListBox::SetHeaderItemCount", kListBox,
         [&] { SingleSelListBoxX<int, 2> listBox(panel, kListBox, cache); }},
        {"DG::Item::Detach", kListBox,
         [&] { SingleSelListBoxX<int, 2> listBox(panel, kListBox, cache); }},
        {"DG::Item::Detach", kScrollBar, [&] { ScrollBarControlX bar(panel, kScrollBar, cache); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.item));
        // The fault is set before constructing and cleared after each case, so one case's fault
        // cannot carry into the next.
        hostsim::ThrowFromCall(c.call);
        EXPECT_THROW(c.construct(), hostsim::InjectedException);
        // Neither the control's own observer nor the one it replaced may remain, and nothing may
        // be recorded as misuse.
        EXPECT_EQ(hostsim::AttachedItemObservers(kTestDialog, c.item), 0);
        EXPECT_THAT(hostsim::Misuses(), testing::IsEmpty());
        hostsim::ClearFaults();
    }
}

} // namespace

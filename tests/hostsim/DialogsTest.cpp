// DialogsTest.cpp: the stand-in's dialog library: state from the resource, setters that do not
// notify, user actions that do, modal scripts and close requests, and the misuse it records.
#include "hostsim/Dialogs.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr short kDialog = 40;

// A dialog of three items.
void LoadDialog() {
    // Each test reads only the fixed values in this resource: item 1 is a 30-wide button with the
    // text "Go", item 2 is an 80-wide hidden pop-up, and item 3 is a 90-wide list box.
    hostsim::LoadResourceText(R"(<Resources>
      <Dialog id="40" title="Test" width="200" height="100">
        <Item id="1" kind="Button" left="1" top="2" width="30" height="10">Go</Item>
        <Item id="2" kind="PopUp" width="80" height="20" hidden="true"/>
        <Item id="3" kind="SingleSelListBox" width="90" height="60"/>
      </Dialog></Resources>)");
}

// Logs every event it gets; throws from SpecClicked when asked to.
class LoggingObserver : public DG::ItemObserver, public DG::PanelObserver {
public:
    // The entry is logged before the optional throw, so a failing click still leaves "clicked 1"
    // in the log for the test to check.
    void SpecClicked(const DG::ItemClickEvent& e) override {
        log.push_back("clicked " + std::to_string(e.GetSource()->GetId()));
        if (throwOnClick)
            throw std::runtime_error("click failed");
    }
    void SpecChanged(const DG::ItemChangeEvent&) override { log.push_back("changed"); }
    // The host reads back whatever `accept` holds at that moment, so a test can refuse one close
    // and grant a later one by flipping the field between script steps.
    void PanelCloseRequested(const DG::PanelCloseRequestEvent&, bool* accepted) override {
        log.push_back("close requested");
        *accepted = accept;
    }

    // Holds the events in the order they arrived, and tests compare it whole with ElementsAre.
    std::vector<std::string> log;
    bool throwOnClick = false;
    bool accept = true;
};

// SetUp reloads the three-item resource before every test, and the one module from
// ACAPI_GetOwnResModule serves as both module arguments of each panel.
class DialogsTest : public testing::Test {
protected:
    void SetUp() override { LoadDialog(); }

    GSResModule module = ACAPI_GetOwnResModule();
};

// The resource alone fixes the item's state. `bound` stays false until a DG object wraps the item,
// and hidden="true" reads back as `visible` false.
TEST_F(DialogsTest, ItemsStartAsTheResourceSays) {
    DG::ModalDialog dialog(module, kDialog, module);
    EXPECT_EQ(dialog.GetTitle(), GS::UniString("Test"));
    EXPECT_EQ(dialog.GetId(), kDialog);
    const hostsim::DialogItemState& button = hostsim::DialogItem(kDialog, 1);
    EXPECT_EQ(button.text, u"Go");
    EXPECT_EQ(button.width, 30);
    EXPECT_FALSE(button.bound);
    EXPECT_FALSE(hostsim::DialogItem(kDialog, 2).visible);

    // Wrapping item 2 flips `bound`, and the wrapper's getters report the resource's width and
    // hidden state, not defaults.
    DG::PopUp popUp(dialog, 2);
    EXPECT_TRUE(hostsim::DialogItem(kDialog, 2).bound);
    EXPECT_EQ(popUp.GetPanelId(), kDialog);
    EXPECT_EQ(popUp.GetWidth(), 80);
    EXPECT_FALSE(popUp.IsVisible());
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST_F(DialogsTest, ItemsMoveAndGrowOnlyBetweenBeginAndEnd) {
    DG::ModalDialog dialog(module, kDialog, module);
    short left = 0, top = 0, right = 0, bottom = 0;
    // The rectangle matches the stored state, with right equal to left plus width; the pop-up's
    // width of 80 puts right at left + 80.
    ASSERT_TRUE(DGGetItemRect(kDialog, 2, &left, &top, &right, &bottom));
    const hostsim::DialogItemState& item = hostsim::DialogItem(kDialog, 2);
    EXPECT_EQ(item.left, left);
    EXPECT_EQ(item.left + item.width, right);

    // A move outside a Begin/End bracket leaves the item where it was and is recorded as exactly
    // one misuse.
    DGMoveItem(kDialog, 2, 5, 0);
    EXPECT_EQ(left, item.left);
    ASSERT_EQ(1u, hostsim::Misuses().size());

    // Inside the bracket a move of (-5, 3) and a growth of 7 both apply, so the 80-wide item ends
    // at left - 5, top + 3 and width 87.
    DGBeginMoveGrowItems(kDialog);
    DGMoveItem(kDialog, 2, -5, 3);
    DGMoveGrowItem(kDialog, 2, 0, 0, 7, 0);
    DGEndMoveGrowItems(kDialog);
    EXPECT_EQ(left - 5, item.left);
    EXPECT_EQ(top + 3, item.top);
    EXPECT_EQ(right - left + 7, item.width);

    // Among these calls, two more misuses are recorded, bringing the count to three: a lookup of
    // item 99, which the resource lacks, and a second End with no Begin.
    DGSetItemVisible(kDialog, 1, false);
    EXPECT_FALSE(hostsim::DialogItem(kDialog, 1).visible);
    EXPECT_FALSE(DGGetItemRect(kDialog, 99, &left, &top, &right, &bottom));
    DGEndMoveGrowItems(kDialog);
    EXPECT_EQ(3u, hostsim::Misuses().size());
}

// Programmatic setters change the item's state, but the attached observer's log must stay empty
// throughout.
TEST_F(DialogsTest, SettersChangeStateWithoutNotifying) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::PopUp popUp(dialog, 2);
    LoggingObserver observer;
    popUp.Attach(observer);
    popUp.AppendItem();
    EXPECT_EQ(popUp.GetSelectedItem(), 1); // a pop-up with rows always has a selection
    popUp.AppendItem();
    // A row index of -1 addresses the last row, here row 2, as the read back through
    // GetItemText(2) shows.
    popUp.SetItemText(-1, GS::UniString("second"));
    popUp.SelectItem(2);
    popUp.DisableDraw();
    EXPECT_EQ(popUp.GetItemText(2), GS::UniString("second"));
    EXPECT_EQ(popUp.GetSelectedItem(), 2);
    EXPECT_TRUE(hostsim::DialogItem(kDialog, 2).drawDisabled);
    EXPECT_TRUE(observer.log.empty());

    // Deleting the selected row 2 moves the selection back to row 1. Deleting with index 0 then
    // leaves selection 0.
    popUp.DeleteItem(2);
    EXPECT_EQ(popUp.GetSelectedItem(), 1);
    popUp.DeleteItem(0);
    EXPECT_EQ(popUp.GetSelectedItem(), 0);
    popUp.Detach(observer);
}

// Two tab fields and one row make only (row 1, tab 1..2) valid. Row 2, tab 3 and a selection of
// row 5 are each one misuse, three in all, and the selection stays 0.
TEST_F(DialogsTest, RowsAndTabFieldsOutsideTheItemAreMisuse) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::SingleSelListBox list(dialog, 3);
    list.SetTabFieldCount(2);
    list.AppendItem();
    list.SetTabItemText(1, 2, GS::UniString("ok"));
    list.SetTabItemText(2, 1, GS::UniString("no row 2"));
    list.SetTabItemText(-1, 3, GS::UniString("no tab 3"));
    list.SelectItem(5);
    EXPECT_EQ(list.GetTabItemText(1, 2), GS::UniString("ok"));
    EXPECT_EQ(list.GetSelectedItem(), 0);
    EXPECT_EQ(hostsim::Misuses().size(), 3u);
    // The tab fields share the width until placed.
    EXPECT_EQ(list.GetTabFieldBeginPosition(2), 45);
    EXPECT_EQ(list.GetTabFieldEndPosition(2), 90);
}

// Misuses are recorded in the order of construction: the missing item 9, then a TextEdit over the
// resource's Button, then the unknown dialog 41.
TEST_F(DialogsTest, ItemsNotInTheResourceOrOfAnotherKindAreMisuse) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::Button missing(dialog, 9);
    DG::TextEdit wrongKind(dialog, 1);
    DG::ModalDialog unknown(module, 41, module);
    EXPECT_THAT(hostsim::Misuses(),
                ElementsAre(HasSubstr("item 9 of dialog 40, which the resource does not hold"),
                            HasSubstr("a Button in the resource"),
                            HasSubstr("dialog 41 is not in the add-on's resources")));
}

// Two Button wrappers over the same item 1 each carry their own observer, and one click reaches
// both. The exception thrown by `a` does not stop `b` and does not leave Click; the host keeps it
// in EscapedExceptions instead.
TEST_F(DialogsTest, UserActionsNotifyEveryAttachedObserverInOrder) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::Button first(dialog, 1);
    DG::Button second(dialog, 1);
    LoggingObserver a, b;
    a.throwOnClick = true;
    first.Attach(a);
    second.Attach(b);
    hostsim::Click(kDialog, 1);
    EXPECT_THAT(a.log, ElementsAre("clicked 1"));
    EXPECT_THAT(b.log, ElementsAre("clicked 1"));
    ASSERT_EQ(hostsim::EscapedExceptions().size(), 1u);
    EXPECT_EQ(hostsim::EscapedExceptions()[0].what, "click failed");
    first.Detach(a);
    second.Detach(b);
}

// Each of these user actions throws std::logic_error rather than silently doing nothing, because
// the user could not reach the item.
TEST_F(DialogsTest, UserCannotReachHiddenOrDisabledItems) {
    DG::ModalDialog dialog(module, kDialog, module);
    EXPECT_THROW(hostsim::SelectRow(kDialog, 2, 1), std::logic_error); // hidden
    DG::Button button(dialog, 1);
    button.Disable();
    EXPECT_THROW(hostsim::Click(kDialog, 1), std::logic_error);
    button.Enable();
    // After re-enabling the button, a panel-wide DisableItems blocks the click again.
    dialog.DisableItems();
    EXPECT_THROW(hostsim::Click(kDialog, 1), std::logic_error);
    EXPECT_THROW(hostsim::TypeText(kDialog, 1, u"x"), std::logic_error); // not a text edit
}

// DisableItems clears the panel flag and every item's `enabled`, including item 3, which has no
// wrapper. A later Enable reopens only the button, and EnableItems sets every item again.
TEST_F(DialogsTest, PanelWideEnablingSetsEveryItemWhichCanBeChangedAfterwards) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::Button button(dialog, 1);
    dialog.DisableItems();
    EXPECT_FALSE(hostsim::Dialog(kDialog).itemsEnabled);
    EXPECT_FALSE(hostsim::DialogItem(kDialog, 3).enabled);
    EXPECT_THROW(hostsim::Click(kDialog, 1), std::logic_error);
    button.Enable();
    hostsim::Click(kDialog, 1); // the user can reach it again
    EXPECT_FALSE(hostsim::DialogItem(kDialog, 3).enabled);

    dialog.EnableItems();
    EXPECT_TRUE(hostsim::Dialog(kDialog).itemsEnabled);
    EXPECT_TRUE(hostsim::DialogItem(kDialog, 3).enabled);
}

// The observer dies while attached to both the button and the panel, which counts as two misuses.
// Neither the click nor the close request may reach it afterwards, and the close is granted with
// no observer left to refuse it.
TEST_F(DialogsTest, ObserverDestroyedWhileAttachedIsMisuseAndNeverCalled) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::Button button(dialog, 1);
    {
        LoggingObserver observer;
        button.Attach(observer);
        dialog.Attach(observer);
    }
    EXPECT_EQ(hostsim::Misuses().size(), 2u);
    hostsim::Click(kDialog, 1); // would reach a destroyed observer
    EXPECT_TRUE(hostsim::RequestClose(kDialog));
    EXPECT_EQ(hostsim::AttachedItemObservers(kDialog, 1), 0);

    // Detaching an observer that was never attached is recorded with a message containing "not
    // attached".
    LoggingObserver notAttached;
    button.Detach(notAttached);
    EXPECT_THAT(hostsim::Misuses().back(), HasSubstr("not attached"));
}

// Poster calls PostCloseRequest before logging "posted", yet the log shows "posted" first. The
// request therefore waits until the click handler returns.
TEST_F(DialogsTest, PostedCloseIsDeliveredAfterTheRunningAction) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::Button button(dialog, 1);
    LoggingObserver observer;
    dialog.Attach(observer);
    struct Poster : DG::ItemObserver {
        DG::ModalDialog* dialog;
        std::vector<std::string>* log;
        void SpecClicked(const DG::ItemClickEvent&) override {
            dialog->PostCloseRequest(DG::ModalDialog::Accept);
            log->push_back("posted");
        }
    } poster;
    poster.dialog = &dialog;
    poster.log = &observer.log;
    button.Attach(poster);
    // The first click's close is refused. The second step sets accept, the second click's close is
    // granted, and the dialog ends, so the fourth step never logs "not run".
    observer.accept = false;
    hostsim::QueueDialogScript(
        kDialog, {[] { hostsim::Click(kDialog, 1); }, [&] { observer.accept = true; },
                  [] { hostsim::Click(kDialog, 1); }, [&] { observer.log.push_back("not run"); }});
    EXPECT_TRUE(dialog.Invoke());
    EXPECT_THAT(observer.log,
                ElementsAre("posted", "close requested", "posted", "close requested"));
    EXPECT_EQ(hostsim::Dialog(kDialog).closeResponse, DG::ModalDialog::Accept);
    // The script queue is empty, so this second Invoke ends as cancel and returns false.
    EXPECT_FALSE(dialog.Invoke()); // no script left: cancel
    button.Detach(poster);
    dialog.Detach(observer);
}

// Each Invoke takes the next queued script: first one that only clicks and runs out, then one
// whose close the observer refuses, then none at all. Every run ends closed, with Cancel as the
// response, not visible, and Invoke returning false.
TEST_F(DialogsTest, ModalDialogEndedWithoutACloseIsClosedAsCancel) {
    DG::ModalDialog dialog(module, kDialog, module);
    LoggingObserver observer;
    observer.accept = false;
    dialog.Attach(observer);
    // A script that runs out, one whose close was refused, and none at all.
    hostsim::QueueDialogScript(kDialog, {[] { hostsim::Click(kDialog, 1); }});
    hostsim::QueueDialogScript(kDialog,
                               {[] { hostsim::RequestClose(kDialog, DG::ModalDialog::Accept); }});
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_FALSE(dialog.Invoke());
        const hostsim::DialogState state = hostsim::Dialog(kDialog);
        EXPECT_TRUE(state.closed);
        EXPECT_EQ(state.closeResponse, DG::ModalDialog::Cancel);
        EXPECT_FALSE(state.visible);
    }
    dialog.Detach(observer);
}

// A palette and a modal dialog share resource 40. The modal opened inside the click handler takes
// the queued script, so Invoke returns true before Click returns.
TEST_F(DialogsTest, ModalDialogRunsItsOwnLoopInsideAPaletteAction) {
    DG::Palette palette(module, kDialog, module);
    DG::Button button(palette, 1);
    struct Opener : DG::ItemObserver {
        GSResModule module;
        bool result = false;
        void SpecClicked(const DG::ItemClickEvent&) override {
            DG::ModalDialog modal(module, kDialog, module);
            result = modal.Invoke();
        }
    } opener;
    opener.module = module;
    button.Attach(opener);
    hostsim::QueueDialogScript(kDialog,
                               {[] { hostsim::RequestClose(kDialog, DG::ModalDialog::Accept); }});
    hostsim::Click(kDialog, 1);
    EXPECT_TRUE(opener.result);
    button.Detach(opener);
}

// A plain ItemObserver overrides nothing, so the host counts each base handler per item and per
// handler name. A wheel track with two points counts 2, and item 2, which nothing touched, counts
// 0.
TEST_F(DialogsTest, BaseHandlersCountTheirCallsPerItem) {
    DG::ModalDialog dialog(module, kDialog, module);
    DG::Button button(dialog, 1);
    DG::ItemObserver plain;
    button.Attach(plain);
    hostsim::Click(kDialog, 1);
    hostsim::MouseMove(kDialog, 1);
    hostsim::Wheel(kDialog, 1, {{1, 1}, {2, 2}});
    EXPECT_EQ(hostsim::BaseHandlerCalls(kDialog, 1, "SpecClicked"), 1);
    EXPECT_EQ(hostsim::BaseHandlerCalls(kDialog, 1, "ItemMouseMoved"), 1);
    EXPECT_EQ(hostsim::BaseHandlerCalls(kDialog, 1, "ItemWheelTracked"), 2);
    EXPECT_EQ(hostsim::BaseHandlerCalls(kDialog, 2, "SpecClicked"), 0);
    button.Detach(plain);
}

} // namespace

// Tests of the typed panels: modal dialogs and palettes made from dialog resources, their
// close and idle handlers, and their observers' lifetime.
#include "DialogTestSupport.hpp"
#include "support/HostSetup.hpp"

#include <gmock/gmock.h>

using namespace dgxtest;
using lumvex::ac::dgx::detail::DoShowHide;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using PanelsTest = DialogTest;

// The fixture's dialog comes from resource kTestDialog: it is modal, hidden until invoked, has one
// observer attached and takes its title from the resource.
TEST_F(PanelsTest, PanelIsMadeFromItsResourceWithTheObserverAttached) {
    hostsim::DialogState state = hostsim::Dialog(kTestDialog);
    EXPECT_TRUE(state.modal);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(state.attachedObservers, 1);
    EXPECT_EQ(dialog.GetTitle(), u"Toolkit test");
    // The panel keeps a reference to the fixture's cache and does not copy it; the addresses
    // match.
    EXPECT_EQ(&dialog.cache, &cache);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST_F(PanelsTest, SecondCreationOfTheHostPanelIsRefused) {
    // The fixture's panel already has its host panel, so the check throws with exactly this
    // message.
    EXPECT_THAT([&] { dialog.CheckNotInitialized(); },
                testing::ThrowsMessage<lumvex::LumvexException>(
                    testing::StrEq("Control already initialized!")));
}

TEST(PanelTitle, EmptyTitleGivesEmptyText) {
    // Dialog 7 has no title in its resource, and GetTitle gives an empty string for it.
    hostsim::LoadResourceText("<Resources><Dialog id=\"7\"/></Resources>");
    lumvex::ApplicationContentCache cache(".");
    ModalDialogX dialog(7, cache);
    EXPECT_EQ(dialog.GetTitle(), u"");
}

// Invoke runs the user's actions; the close handler decides on each close request.
TEST(ModalDialogClose, InvokeEndsOnlyOnAnAcceptedCloseRequest) {
    // None leaves onCloseRequested unset. Accepts and Refuses return true and false, and Throws
    // raises an exception.
    enum Handler { None, Accepts, Refuses, Throws };
    struct Case {
        const char* name;
        Handler handler;
        std::vector<DG::ModalDialog::ModalResponse> closes; // one user action each
        bool invokeResult;
        int handlerCalls;
        bool reported;
    };
    // With no handler, Accept ends Invoke with true. Cancel gives false even when the handler
    // accepts. A refused close keeps the dialog open until the script runs out, which counts as
    // cancel. A throwing handler counts as a refusal and is also reported.
    const Case cases[] = {
        {"no handler accepts", None, {DG::ModalDialog::Accept}, true, 0, false},
        {"handler accepts", Accepts, {DG::ModalDialog::Accept}, true, 1, false},
        {"closed with cancel", Accepts, {DG::ModalDialog::Cancel}, false, 1, false},
        {"refused: the script runs out", Refuses, {DG::ModalDialog::Accept}, false, 1, false},
        {"refused twice", Refuses, {DG::ModalDialog::Accept, DG::ModalDialog::Accept}, false, 2,
         false},
        {"a throwing handler refuses", Throws, {DG::ModalDialog::Accept}, false, 1, true},
        {"no action at all is cancel", None, {}, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset host with its own cache and dialog, so earlier alerts and
        // dialogs do not carry over.
        ResetHostForTest();
        lumvex::ApplicationContentCache cache(".");
        ModalDialogX dialog(kTestDialog, cache);
        int calls = 0;
        if (c.handler != None)
            dialog.onCloseRequested = [&, handler = c.handler] {
                ++calls;
                if (handler == Throws)
                    throw std::runtime_error("100% broken");
                return handler == Accepts;
            };
        std::vector<std::function<void()>> script;
        for (DG::ModalDialog::ModalResponse response : c.closes)
            script.push_back([response] { hostsim::RequestClose(kTestDialog, response); });
        hostsim::QueueDialogScript(kTestDialog, script);

        EXPECT_EQ(dialog.hostObject->Invoke(), c.invokeResult);
        EXPECT_EQ(calls, c.handlerCalls);
        // The dialog is hidden after Invoke in every case, including those where the script ran
        // out.
        EXPECT_FALSE(hostsim::Dialog(kTestDialog).visible);
        if (c.reported)
            EXPECT_THAT(AlertTexts(), ElementsAre("Exception in the panel's close request: "
                                                  "100% broken"));
        else
            EXPECT_TRUE(AlertTexts().empty());
        EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    }
}

TEST_F(PanelsTest, ButtonThatPostsAcceptEndsTheDialogAfterItsClick) {
    lumvex::ac::dgx::ButtonX ok(panel, kOkButton, cache);
    // With no close handler set, posting Accept from the click is enough to end the dialog.
    ok.onClick = [&] { dialog.hostObject->PostCloseRequest(DG::ModalDialog::Accept); };
    bool ranAfterClose = false;
    hostsim::QueueDialogScript(kTestDialog, {[] { hostsim::Click(kTestDialog, kOkButton); },
                                             [&] { ranAfterClose = true; }});
    EXPECT_TRUE(dialog.hostObject->Invoke());
    // The second script step never runs, so Invoke returns right after the click that accepted the
    // close.
    EXPECT_FALSE(ranAfterClose);
}

TEST(PaletteClose, AcceptedCloseHidesThePaletteAndKeepsIt) {
    lumvex::ApplicationContentCache cache(".");
    PaletteX palette(kTestDialog, cache);
    bool accept = false;
    palette.onCloseRequested = [&] { return accept; };
    DoShowHide<DG::Palette>::Show(*palette.hostObject);
    ASSERT_TRUE(palette.hostObject->IsVisible());

    // A refused request returns false and the palette stays visible.
    EXPECT_FALSE(hostsim::RequestClose(kTestDialog));
    EXPECT_TRUE(palette.hostObject->IsVisible());

    accept = true;
    EXPECT_TRUE(hostsim::RequestClose(kTestDialog));
    EXPECT_FALSE(palette.hostObject->IsVisible());
    // An accepted close only hides the palette; the host dialog still exists and can be shown
    // again.
    EXPECT_TRUE(hostsim::DialogExists(kTestDialog));

    DoShowHide<DG::Palette>::Show(*palette.hostObject);
    EXPECT_TRUE(palette.hostObject->IsVisible());
}

TEST(PaletteShow, ActivatesShowsAndBringsToFrontInThisOrder) {
    lumvex::ApplicationContentCache cache(".");
    PaletteX palette(kTestDialog, cache);
    // Only calls made after this point are compared, so calls logged while the palette was built
    // are left out.
    const std::size_t before = hostsim::CallLog().size();
    EXPECT_TRUE(DoShowHide<DG::Palette>::Show(*palette.hostObject));
    std::vector<std::string> calls;
    for (std::size_t i = before; i < hostsim::CallLog().size(); ++i)
        calls.push_back(hostsim::CallLog()[i].name);
    EXPECT_THAT(calls, ElementsAre("DG::ModelessBase::Activate", "DG::ModelessBase::Show",
                                   "DG::ModelessBase::BringToFront"));
}

TEST_F(PanelsTest, IdleEventsReachTheHandlerWhenSet) {
    // With no handler set, an idle event does nothing and raises no alert.
    hostsim::Idle(kTestDialog); // no handler: nothing happens
    int idles = 0;
    dialog.onIdle = [&] {
        if (++idles == 2)
            throw std::logic_error("idle failed");
    };
    hostsim::Idle(kTestDialog);
    hostsim::Idle(kTestDialog);
    EXPECT_EQ(idles, 2);
    // The second idle throws; the exception becomes one alert and does not escape to the host.
    EXPECT_THAT(AlertTexts(), ElementsAre("Exception in the panel's idle handler: idle failed"));
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    // The panel observer handles idle events itself; the host's handler is not asked.
    EXPECT_EQ(hostsim::BaseHandlerCalls(kTestDialog, 0, "PanelIdle"), 0);
}

TEST(PanelLifetime, DestroyedPanelLeavesNoObserverBehind) {
    {
        lumvex::ApplicationContentCache cache(".");
        PaletteX palette(kTestDialog, cache);
        ModalDialogX modal(kTestDialog, cache);
    }
    // After both destructors ran, no host dialog is left and no misuse was logged.
    EXPECT_FALSE(hostsim::DialogExists(kTestDialog));
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST(PanelLifetime, FailedHostPanelPassesTheExceptionOn) {
    // Makes the host's dialog constructor throw the next time it is called.
    hostsim::ThrowFromCall("DG::ModalDialog::ModalDialog");
    lumvex::ApplicationContentCache cache(".");
    // The injected exception reaches the caller unchanged, and no dialog or misuse is left behind.
    EXPECT_THROW(ModalDialogX(kTestDialog, cache), hostsim::InjectedException);
    EXPECT_FALSE(hostsim::DialogExists(kTestDialog));
    EXPECT_TRUE(hostsim::Misuses().empty());
}

} // namespace

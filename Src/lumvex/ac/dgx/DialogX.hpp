// DialogX.hpp: typed panels: a modal dialog or a modeless palette made from a dialog resource
// of the add-on, owning its host panel and observing its close requests and idle events.
#pragma once

#include "lumvex/ContentCache.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/dgx/ControlX.hpp"
#include "lumvex/ac/interop/HostBoundary.hpp"

#include "HostAPI.hpp"

#include <functional>
#include <string>

namespace lumvex::ac::dgx {

// Forwards the panel's close requests and idle events to the panel's handlers, through the
// host boundary: a handler that throws is reported, and a close it was asked about is refused.
template <class Panel> class PanelXObserver : public DG::PanelObserver {
public:
    explicit PanelXObserver(Panel& panel) : panel(panel) {}

    // Accepted when no handler is set.
    void PanelCloseRequested(const DG::PanelCloseRequestEvent&, bool* accepted) override {
        *accepted = interop::CallFromHost("the panel's close request", false, [this] {
            return panel.onCloseRequested ? panel.onCloseRequested() : true;
        });
    }

    void PanelIdle(const DG::PanelIdleEvent&) override {
        interop::CallFromHost("the panel's idle handler", [this] {
            if (panel.onIdle)
                panel.onIdle();
        });
    }

    Panel& panel;
};

// A host panel (DG::ModalDialog or DG::Palette) made from dialog resource `resId` of the
// add-on's own resource module. Concrete dialogs bind their controls in their constructor
// and assign the callbacks in InitializeComponents, which they call themselves.
template <class Derived, class DGPanel> class PanelBaseX : public ControlX<Derived, DGPanel> {
public:
    PanelBaseX(short resId, ApplicationContentCache& cache) : cache(cache), observer(*this) {
        this->CheckNotInitialized();
        const GSResModule module = ACAPI_GetOwnResModule();
        this->hostObject.reset(new DGPanel(module, resId, module));
        this->hostObject->Attach(observer);
        observerAttached = true;
    }

    // The observer is detached before the members go, so the host never calls it destroyed.
    ~PanelBaseX() {
        if (observerAttached && this->hostObject)
            interop::CallFromHost("the panel's destruction",
                                  [this] { this->hostObject->Detach(observer); });
    }

    virtual void InitializeComponents() {}

    ApplicationContentCache& cache;
    PanelXObserver<PanelBaseX> observer;
    std::function<void()> onIdle;
    // Its answer accepts (true) or refuses (false) a close request.
    std::function<bool()> onCloseRequested;

private:
    bool observerAttached = false;
};

template <class Derived, class DGPanel> class DialogBaseX : public PanelBaseX<Derived, DGPanel> {
public:
    using PanelBaseX<Derived, DGPanel>::PanelBaseX;

    std::u16string GetTitle() const { return lumvex::U(this->hostObject->GetTitle()); }
};

template <class DGPanel> class DialogX : public DialogBaseX<DialogX<DGPanel>, DGPanel> {
public:
    using DialogBaseX<DialogX<DGPanel>, DGPanel>::DialogBaseX;
};

namespace detail {

template <class DGPanel, class = void> struct DoShowHide;

template <> struct DoShowHide<DG::Palette, void> {
    // Shows the palette in front of the other windows.
    static bool Show(DG::Palette& palette) {
        palette.Activate();
        palette.Show(-32768);
        palette.BringToFront();
        return true;
    }
};

} // namespace detail

} // namespace lumvex::ac::dgx

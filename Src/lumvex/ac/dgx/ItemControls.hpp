// ItemControls.hpp: typed controls of dialog items: the common base that owns a host item and
// turns its events into overridable handlers and optional callbacks, the plain kinds
// (pictures, icons, buttons, texts, text edit, scroll bar) and the text mix-in.
#pragma once

#include "HostAPI.hpp"
#include "lumvex/ContentCache.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/dgx/ControlX.hpp"
#include "lumvex/ac/interop/HostBoundary.hpp"

#include <functional>
#include <string>
#include <vector>

namespace lumvex::ac::dgx {

// Forwards the host's item events to its control's handlers, each through the host boundary,
// then runs the host's own handler of the event. Mouse moves and tool-tip requests are
// neither forwarded nor passed to the host's handler: no tool-tip text is supplied.
template <class Control> class DGXItemObserver : public DG::ItemObserver {
public:
    explicit DGXItemObserver(Control& control) : control(control) {}

    void ItemChanged(const DG::ItemChangeEvent& event) override {
        interop::CallFromHost("ItemChanged", [&] { control.HandleItemChanged(); });
        DG::ItemObserver::ItemChanged(event);
    }
    void ItemMouseMoved(const DG::ItemMouseMoveEvent&) override {}
    void ItemToolTipRequested(const DG::ItemHelpEvent&, GS::UniString*) override {}
    void ItemWheelTrackEntered(const DG::ItemWheelEvent& event, bool* processed) override {
        interop::CallFromHost("ItemWheelTrackEntered",
                              [&] { control.HandleWheelTrackBegin(event); });
        DG::ItemObserver::ItemWheelTrackEntered(event, processed);
    }
    void ItemWheelTracked(const DG::ItemWheelTrackEvent& event, bool* processed) override {
        interop::CallFromHost("ItemWheelTracked",
                              [&] { control.HandleWheelTrackManipulate(event); });
        DG::ItemObserver::ItemWheelTracked(event, processed);
    }
    void ItemWheelTrackExited(const DG::ItemWheelEvent& event, bool* processed) override {
        interop::CallFromHost("ItemWheelTrackExited", [&] { control.HandleWheelTrackEnd(event); });
        DG::ItemObserver::ItemWheelTrackExited(event, processed);
    }
    void SpecChanged(const DG::ItemChangeEvent& event) override {
        interop::CallFromHost("SpecChanged", [&] { control.HandleSelectionChanged(); });
        DG::ItemObserver::SpecChanged(event);
    }
    void SpecClicked(const DG::ItemClickEvent& event) override {
        interop::CallFromHost("SpecClicked", [&] { control.HandleClicked(event); });
        DG::ItemObserver::SpecClicked(event);
    }

    Control& control;
};

template <class Control> class DGXScrollBarObserver : public DG::ScrollBarObserver {
public:
    explicit DGXScrollBarObserver(Control& control) : control(control) {}

    void ScrollBarChanged(const DG::ScrollBarChangeEvent& event) override {
        interop::CallFromHost("ScrollBarChanged",
                              [&] { control.HandleScrollChanged(event.GetPreviousValue()); });
        DG::ScrollBarObserver::ScrollBarChanged(event);
    }

    Control& control;
};

// A control bound to one item of a host panel from construction on: it owns the host item,
// shows it and observes it. The dialog assigns the callbacks; unset ones are skipped.
template <class Derived, class DGItem> class ItemControlX : public ControlX<Derived, DGItem> {
public:
    ItemControlX(const DG::Panel& panel, short itemId, ApplicationContentCache& cache)
        : cache(cache), observer(*this) {
        try {
            Init(panel, itemId);
        } catch (...) {
            _DetachObserver();
            throw;
        }
    }

    // Detaches the observer attached last before the members go.
    ~ItemControlX() { _DetachObserver(); }

    // Binds the control to the item; called once, by the constructor. Throws LumvexException
    // "Control already initalized!" when it is bound already.
    void Init(const DG::Panel& panel, short itemId) {
        if (this->hostObject)
            throw LumvexException("Control already initalized!");
        this->hostObject.reset(new DGItem(panel, itemId));
        this->hostObject->Attach(observer);
        attached = &observer;
        this->hostObject->Show();
    }

    virtual void HandleSelectionChanged() {}
    virtual void HandleClicked(const DG::ItemClickEvent&) {
        if (onClick)
            onClick();
    }
    virtual void HandleItemToolTipRequested(const DG::ItemHelpEvent&, GS::UniString*) {}
    virtual void HandleItemMouseMoved(const DG::ItemMouseMoveEvent&) {}
    virtual void HandleWheelTrackBegin(const DG::ItemWheelEvent&) {}
    virtual void HandleWheelTrackManipulate(const DG::ItemWheelTrackEvent&) {}
    virtual void HandleWheelTrackEnd(const DG::ItemWheelEvent&) {}
    virtual void HandleItemChanged() {}
    virtual void HandleUpdate(const DG::ItemUpdateEvent&) {}

    ApplicationContentCache& cache;
    DGXItemObserver<ItemControlX> observer;
    std::function<void()> onClick;

protected:
    // Puts `replacement` in the place of the observer attached now; from then on the item's
    // events reach only it. An observer whose detach threw stays known, to be detached later.
    void _ReplaceObserver(DG::ItemObserver& replacement) {
        if (attached != nullptr) {
            this->hostObject->Detach(*attached);
            attached = nullptr;
        }
        this->hostObject->Attach(replacement);
        attached = &replacement;
    }

    // Detaches the observer this control attached, once; a class that attached an observer of
    // its own calls it in its destructor, before that observer goes.
    void _DetachObserver() noexcept {
        if (attached == nullptr || !this->hostObject)
            return;
        DG::ItemObserver* current = attached;
        attached = nullptr;
        interop::CallFromHost("the control's destruction",
                              [&] { this->hostObject->Detach(*current); });
    }

private:
    DG::ItemObserver* attached = nullptr;
};

// Text of the item, for controls whose host item has a text.
template <class Derived> class HasTextPropertyX {
public:
    std::u16string GetText() const {
        return lumvex::U(static_cast<const Derived*>(this)->hostObject->GetText());
    }
    void SetText(const std::u16string& text) {
        static_cast<Derived*>(this)->hostObject->SetText(GS::UniString(text));
    }
};

// Marks the controls whose host item shows an icon.
template <class Derived> class HasIconPropertyX {};

class PictureItemX : public ItemControlX<PictureItemX, DG::PictureItem>,
                     public HasIconPropertyX<PictureItemX> {
public:
    using ItemControlX::ItemControlX;
};

class IconItemX : public ItemControlX<IconItemX, DG::IconItem>, public HasIconPropertyX<IconItemX> {
public:
    using ItemControlX::ItemControlX;
};

class IconButtonX : public ItemControlX<IconButtonX, DG::IconButton>,
                    public HasIconPropertyX<IconButtonX> {
public:
    using ItemControlX::ItemControlX;
};

class ButtonX : public ItemControlX<ButtonX, DG::Button>, public HasTextPropertyX<ButtonX> {
public:
    using ItemControlX::ItemControlX;
};

template <class Derived, class DGItem>
class StaticTextX : public ItemControlX<Derived, DGItem>, public HasTextPropertyX<Derived> {
public:
    using ItemControlX<Derived, DGItem>::ItemControlX;
};

class LeftTextX : public StaticTextX<LeftTextX, DG::LeftText> {
public:
    using StaticTextX::StaticTextX;
};

template <class Derived, class DGItem> class EditControlX : public ItemControlX<Derived, DGItem> {
public:
    using ItemControlX<Derived, DGItem>::ItemControlX;
};

template <class Derived, class DGItem>
class TextEditBaseX : public EditControlX<Derived, DGItem>, public HasTextPropertyX<Derived> {
public:
    using EditControlX<Derived, DGItem>::EditControlX;

    // Called with the whole current text at every change the host reports.
    void HandleItemChanged() override {
        if (onTextChanged)
            onTextChanged(this->GetText());
    }

    std::function<void(const std::u16string&)> onTextChanged;
};

class TextEditX : public TextEditBaseX<TextEditX, DG::TextEdit> {
public:
    using TextEditBaseX::TextEditBaseX;
};

template <class Derived, class DGItem> class BarControlX : public ItemControlX<Derived, DGItem> {
public:
    using ItemControlX<Derived, DGItem>::ItemControlX;
};

// A scroll bar's events reach only its scroll-bar observer: the item handlers of a scroll bar
// are never called.
class ScrollBarControlX : public BarControlX<ScrollBarControlX, DG::ScrollBar> {
public:
    ScrollBarControlX(const DG::Panel& panel, short itemId, ApplicationContentCache& cache)
        : BarControlX(panel, itemId, cache), scrollBarObserver(*this) {
        _ReplaceObserver(scrollBarObserver);
    }

    ~ScrollBarControlX() { _DetachObserver(); }

    // Calls onScrollChanged(previous, the value the bar holds now).
    void HandleScrollChanged(int previous) {
        if (onScrollChanged)
            onScrollChanged(previous, hostObject->GetValue());
    }

    DGXScrollBarObserver<ScrollBarControlX> scrollBarObserver;
    std::function<void(int previous, int current)> onScrollChanged;
};

// The base of the controls that show a vector of entities of type T.
template <class Derived, class T, class DGItem>
class EntityBoundControlX : public ItemControlX<Derived, DGItem> {
public:
    using ItemControlX<Derived, DGItem>::ItemControlX;

protected:
    // The entity of row `row` (from 1); the empty value (a value-initialised T) outside
    // 1..number of entities.
    static T _EntityAt(const std::vector<T>& entities, short row) {
        if (row < 1 || static_cast<std::size_t>(row) > entities.size())
            return T();
        return entities[row - 1];
    }

    // The row (from 1) of the first entity equal to `entity`; 0 when none is.
    static short _RowOf(const std::vector<T>& entities, const T& entity) {
        for (std::size_t i = 0; i < entities.size(); ++i)
            if (entities[i] == entity)
                return static_cast<short>(i + 1);
        return 0;
    }

    // The selected entity when the host reports a selected row, else nothing.
    std::vector<T> _SingleSelection() const {
        if (this->hostObject->GetSelectedCount() > 0)
            return {static_cast<const Derived*>(this)->GetSelectedEntity()};
        return {};
    }

    // Runs `appendRows` with the item's drawing disabled; drawing is enabled again and the
    // item redrawn once on every way out, an exception included.
    template <class F> void _AppendWithDrawingDisabled(F&& appendRows) {
        this->hostObject->DisableDraw();
        try {
            appendRows();
        } catch (...) {
            _EndDrawing();
            throw;
        }
        _EndDrawing();
    }

private:
    void _EndDrawing() {
        this->hostObject->EnableDraw();
        this->hostObject->Redraw();
    }
};

} // namespace lumvex::ac::dgx

// ListBoxX.hpp: a list box with N columns bound to a vector of entities: one row per entity,
// one text and one icon per cell from the entity type's composite binding. A click on a cell
// whose icon is one of the add-on's check marks flips it.
#pragma once

#include "lumvex/ac/dgx/ListViewControls.hpp"

#include <vector>

namespace lumvex::ac::dgx {

// Cell texts and icons of an entity; the application specialises it per entity type and
// column count with
//   std::vector<std::u16string> GetComponentTexts(const T&) const;
//   std::vector<std::shared_ptr<IIconOwner>> GetComponentIcons(
//       const T&, boost::optional<glm::dvec2> size, ApplicationContentCache&) const;
// Entry k is for column k + 1; an empty text or a null icon leaves the cell without one, and
// entries missing at the end count as empty. Icons fit into size when a size is given.
template <class T, short N, class = void, class = void, class = void, class = void, class = void>
class CompositeEntityBinding;

// Icon resources of the check-mark states of list-box cells: -3 and -4 are the two states a
// click flips, -5 a third state that a click turns into -3.
constexpr short kCheckIconA = -3;
constexpr short kCheckIconB = -4;
constexpr short kCheckIconThird = -5;

template <class Control> class DGXListBoxObserver : public DG::ListBoxObserver {
public:
    explicit DGXListBoxObserver(Control& control) : control(control) {}

    void ItemChanged(const DG::ItemChangeEvent& event) override {
        interop::CallFromHost("ItemChanged", [&] { control.HandleItemChanged(); });
        DG::ListBoxObserver::ItemChanged(event);
    }
    void ListBoxSelectionChanged(const DG::ListBoxSelectionEvent& event) override {
        interop::CallFromHost("ListBoxSelectionChanged", [&] { control.HandleSelectionChanged(); });
        DG::ListBoxObserver::ListBoxSelectionChanged(event);
    }
    void ListBoxClicked(const DG::ListBoxClickEvent& event) override {
        interop::CallFromHost("ListBoxClicked", [&] { control.HandleClicked(event); });
        DG::ListBoxObserver::ListBoxClicked(event);
    }

    Control& control;
};

// Rows and entities correspond one to one: row r (from 1) is entity r. The list box's events
// reach only its list-box observer.
template <class Derived, class T, class DGListBox, short N, bool FitIcon>
class ListBoxX : public EntityBoundControlX<Derived, T, DGListBox>,
                 public SupportsSeparatorsPropertyX<Derived, DGListBox> {
public:
    ListBoxX(const DG::Panel& panel, short itemId, ApplicationContentCache& cache)
        : EntityBoundControlX<Derived, T, DGListBox>(panel, itemId, cache), listBoxObserver(*this) {
        // The list box's observer is a member of this class: it is detached before it goes.
        try {
            this->hostObject->SetTabFieldCount(N);
            this->_ReplaceObserver(listBoxObserver);
            this->hostObject->SetHeaderItemCount(N);
        } catch (...) {
            this->_DetachObserver();
            throw;
        }
    }

    ~ListBoxX() { this->_DetachObserver(); }

    void HandleSelectionChanged() override {
        if (onSelectionChanged)
            onSelectionChanged(GetSelectedEntity());
    }

    // Flips a check-mark icon in the clicked cell of a list-box click, then calls onClick.
    // A click event of another kind only calls onClick.
    void HandleClicked(const DG::ItemClickEvent& event) override {
        if (const auto* click = dynamic_cast<const DG::ListBoxClickEvent*>(&event))
            _ToggleCheckIcon(*click);
        if (this->onClick)
            this->onClick();
    }

    virtual void Clear() {
        this->hostObject->DeleteItem(0);
        entities.clear();
        this->separators.clear();
    }

    // Adds a row unless every cell of the entity is empty. Icons are asked to fit a square
    // of the row height. Exceptions of the binding pass out; the entity then has no row.
    virtual void AppendEntity(const T& entity) {
        const short rowHeight = this->hostObject->GetItemHeight();
        CompositeEntityBinding<T, N> binding;
        // Copied: a binding may hand out storage that its next call refills.
        std::vector<std::u16string> texts = binding.GetComponentTexts(entity);
        std::vector<std::shared_ptr<IIconOwner>> icons;
        if constexpr (FitIcon)
            icons =
                binding.GetComponentIcons(entity, glm::dvec2(rowHeight, rowHeight), this->cache);
        else
            icons = binding.GetComponentIcons(entity, boost::none, this->cache);
        texts.resize(N);
        icons.resize(N);
        bool empty = true;
        for (short k = 0; k < N; ++k)
            empty = empty && texts[k].empty() && !icons[k];
        if (empty)
            return;
        T stored(entity);
        entities.reserve(entities.size() + 1);
        this->hostObject->AppendItem();
        for (short k = 0; k < N; ++k) {
            if (!texts[k].empty())
                this->hostObject->SetTabItemText(-1, k + 1, GS::UniString(texts[k]));
            if (icons[k])
                this->hostObject->SetTabItemIcon(-1, k + 1, icons[k]->Icon());
        }
        entities.push_back(std::move(stored));
    }

    virtual std::vector<T> GetSelectedEntities(short) const = 0;

    // The entity of the selected row; the empty value (a value-initialised T) for none or for
    // a row that no entity stands for.
    T GetSelectedEntity() const {
        return this->_EntityAt(entities, this->_ItemToRow(this->hostObject->GetSelectedItem(1)));
    }

    // Selects the row of the first entity equal to `entity` (shared pointers: the same
    // object). False, and the selection unchanged, when none is.
    bool Select(const T& entity) {
        const short row = this->_RowOf(entities, entity);
        if (row == 0)
            return false;
        this->hostObject->SelectItem(this->_RowToItem(row));
        return true;
    }

    // Replaces all rows by one row per element, in the container's order.
    template <class Container> void Fill(Container&& container) {
        DGEnableToolTips();
        Clear();
        this->_AppendWithDrawingDisabled([&] {
            for (const auto& element : container)
                AppendEntity(element);
        });
    }

    std::vector<T> entities;
    DGXListBoxObserver<ListBoxX> listBoxObserver;
    std::function<void(const T&)> onSelectionChanged;

private:
    void _ToggleCheckIcon(const DG::ListBoxClickEvent& click) {
        const short row = click.GetListItem();
        const short x = click.GetMouseOffset().GetX();
        for (short tab = 1; tab <= this->hostObject->GetTabFieldCount(); ++tab) {
            if (!(this->hostObject->GetTabFieldBeginPosition(tab) < x &&
                  x < this->hostObject->GetTabFieldEndPosition(tab)))
                continue;
            const short panelId = this->hostObject->GetPanelId();
            const short itemId = this->hostObject->GetId();
            const short iconId = DGListGetTabItemIcon(panelId, itemId, row, tab).GetResourceId();
            short flipped = 0;
            if (iconId == kCheckIconThird || iconId == kCheckIconB)
                flipped = kCheckIconA;
            else if (iconId == kCheckIconA)
                flipped = kCheckIconB;
            if (flipped != 0)
                DGListSetTabItemIcon(panelId, itemId, row, tab,
                                     DG::Icon(ACAPI_GetOwnResModule(), flipped));
            return;
        }
    }
};

template <class T, int N>
class SingleSelListBoxX : public ListBoxX<SingleSelListBoxX<T, N>, T, DG::SingleSelListBox,
                                          static_cast<short>(N), true> {
public:
    using ListBoxX<SingleSelListBoxX<T, N>, T, DG::SingleSelListBox, static_cast<short>(N),
                   true>::ListBoxX;

    std::vector<T> GetSelectedEntities(short) const override { return this->_SingleSelection(); }
};

} // namespace lumvex::ac::dgx

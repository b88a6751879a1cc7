// ListViewControls.hpp: pop-ups and single-selection list views bound to a vector of entities:
// one row per entity, its text and icon from the entity type's binding, selection read and
// set in terms of entities, selection and mouse-wheel events as typed callbacks.
#pragma once

#include "lumvex/ac/dgx/Icons.hpp"
#include "lumvex/ac/dgx/ItemControls.hpp"

#include <boost/optional.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumvex::ac::dgx {

// Text and icon of an entity's row; the application specialises it per entity type with
//   std::u16string GetText(const T&, ApplicationContentCache&) const;
//   std::shared_ptr<IIconOwner> GetIcon(const T&, boost::optional<glm::dvec2> size,
//                                       ApplicationContentCache&) const;
// GetIcon gives null for no icon, and an icon that fits into size when a size is given.
// Bindings hold no state: a new one is made for each call.
template <class T, class = void, class = void, class = void, class = void, class = void>
class EntityBinding;

// Item positions (from 1, ascending) of separator rows. Row r of the entities is item r
// shifted past the separators before it.
template <class Derived, class DGItem> class SupportsSeparatorsPropertyX {
public:
    std::vector<short> separators;

protected:
    short _RowToItem(short row) const {
        for (short separator : separators) {
            if (separator > row)
                break;
            ++row;
        }
        return row;
    }

    // 0 for a separator itself.
    short _ItemToRow(short item) const {
        short before = 0;
        for (short separator : separators) {
            if (separator == item)
                return 0;
            if (separator > item)
                break;
            ++before;
        }
        return static_cast<short>(item - before);
    }
};

// Rows and entities correspond one to one: row r (from 1, as the host counts) is entity r.
// `FitIcon` asks the binding for icons that fit the item's size.
template <class Derived, class T, class DGItem, bool FitIcon>
class ListViewControlX : public EntityBoundControlX<Derived, T, DGItem> {
public:
    using EntityBoundControlX<Derived, T, DGItem>::EntityBoundControlX;

    void HandleSelectionChanged() override {
        if (onSelectionChanged)
            onSelectionChanged(GetSelectedEntity());
    }
    void HandleWheelTrackBegin(const DG::ItemWheelEvent&) override {
        if (onWheelTrackBegin)
            onWheelTrackBegin();
    }
    void HandleWheelTrackManipulate(const DG::ItemWheelTrackEvent& event) override {
        if (onWheelTrackManipulate)
            onWheelTrackManipulate(event.GetXTrackValue(), event.GetYTrackValue());
    }
    void HandleWheelTrackEnd(const DG::ItemWheelEvent&) override {
        if (onWheelTrackEnd)
            onWheelTrackEnd();
    }

    virtual void Clear() {
        this->hostObject->DeleteItem(0);
        entities.clear();
    }

    // Adds a row unless the entity has neither text nor icon and `force` is false; with force
    // such an entity gets a disabled empty row. Exceptions of the binding pass out; the
    // entity then has no row.
    virtual void AppendEntity(const T& entity, bool force) {
        EntityBinding<T> binding;
        const std::u16string text = binding.GetText(entity, this->cache);
        const short width = this->hostObject->GetWidth();
        const short height = this->hostObject->GetHeight();
        std::shared_ptr<IIconOwner> icon;
        if constexpr (FitIcon)
            icon = binding.GetIcon(entity, glm::dvec2(width, height), this->cache);
        else
            icon = binding.GetIcon(entity, boost::none, this->cache);
        if (!force && text.empty() && !icon)
            return;
        // Stored without a chance to fail once the host row exists.
        T stored(entity);
        entities.reserve(entities.size() + 1);
        this->hostObject->AppendItem();
        this->hostObject->SetItemText(-1, GS::UniString(text));
        if (icon)
            this->hostObject->SetItemIcon(-1, icon->Icon());
        else if (text.empty())
            this->hostObject->SetItemStatus(-1, false);
        entities.push_back(std::move(stored));
    }

    // The entity of the selected row; the empty value (a value-initialised T) for none.
    virtual T GetSelectedEntity() const { return GetEntityAt(_SelectedItem()); }

    virtual std::vector<T> GetSelectedEntities(short) const = 0;

    // Selects the row of the first entity equal to `entity` (shared pointers: the same
    // object). False, and the selection unchanged, when none is.
    virtual bool Select(const T& entity) {
        const short row = this->_RowOf(entities, entity);
        if (row == 0)
            return false;
        this->hostObject->SelectItem(_EntityRowToItem(row));
        return true;
    }

    // The entity of row `row` (from 1); the empty value outside 1..number of entities.
    T GetEntityAt(short row) const { return this->_EntityAt(entities, row); }

    // Replaces all rows by one row per element, in the container's order.
    template <class Container> void Fill(Container&& container, bool force) {
        DGEnableToolTips();
        Clear();
        this->_AppendWithDrawingDisabled([&] {
            for (const auto& element : container)
                AppendEntity(element, force);
        });
    }

    std::vector<T> entities;
    std::function<void(const T&)> onSelectionChanged;
    std::function<void()> onWheelTrackBegin;
    std::function<void(short x, short y)> onWheelTrackManipulate;
    std::function<void()> onWheelTrackEnd;

protected:
    // The item position the host reports selected; 0 for none.
    short _SelectedItem() const {
        if constexpr (std::is_base_of<DG::ListView, DGItem>::value)
            return this->hostObject->GetSelectedItem(1);
        else
            return this->hostObject->GetSelectedItem();
    }

    virtual short _EntityRowToItem(short row) const { return row; }
};

template <class T>
class PopUpX : public ListViewControlX<PopUpX<T>, T, DG::PopUp, true>,
               public SupportsSeparatorsPropertyX<PopUpX<T>, DG::PopUp> {
    using Base = ListViewControlX<PopUpX<T>, T, DG::PopUp, true>;

public:
    using Base::Base;

    void Clear() override {
        Base::Clear();
        this->separators.clear();
    }
    T GetSelectedEntity() const override {
        return this->GetEntityAt(this->_ItemToRow(this->_SelectedItem()));
    }
    // A pop-up always has a selected row.
    std::vector<T> GetSelectedEntities(short) const override { return {GetSelectedEntity()}; }

protected:
    short _EntityRowToItem(short row) const override { return this->_RowToItem(row); }
};

template <class T>
class SingleSelListViewX
    : public ListViewControlX<SingleSelListViewX<T>, T, DG::SingleSelListView, false> {
public:
    using ListViewControlX<SingleSelListViewX<T>, T, DG::SingleSelListView,
                           false>::ListViewControlX;

    std::vector<T> GetSelectedEntities(short) const override { return this->_SingleSelection(); }
};

} // namespace lumvex::ac::dgx

// PlanObjectSet.cpp: filing, visiting, bounding and transforming the members of a set.
#include "lumvex/ac/PlanObjectSet.hpp"

#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/Elements.hpp"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace lumvex {
namespace ac {

namespace detail {

void GetSubIndicesVisitor::Append(std::type_index t) {
    // A plain FillAttribute or LineAttribute reports its class twice (as the family and as
    // its own class): file it once.
    if (std::find(indices.begin(), indices.end(), t) == indices.end())
        indices.push_back(t);
}

void GetSubIndicesVisitor::Visit(const std::shared_ptr<Attribute>& p) {
    const Attribute& object = *p;
    Append(typeid(object));
    Append(typeid(Attribute));
}

void GetSubIndicesVisitor::Visit(const std::shared_ptr<FillAttribute>& p) {
    Append(typeid(FillAttribute));
    VisitAs<Attribute>(p);
}

void GetSubIndicesVisitor::Visit(const std::shared_ptr<LineAttribute>& p) {
    Append(typeid(LineAttribute));
    VisitAs<Attribute>(p);
}

void GetSubIndicesVisitor::Visit(const std::shared_ptr<Element>& p) {
    const Element& object = *p;
    Append(typeid(object));
    Append(typeid(Element));
}

} // namespace detail

namespace {

// Makes room for one more entry, keeping geometric growth, so that the push_back after it
// cannot throw.
void ReserveOneMore(std::vector<std::shared_ptr<PlanObject>>& list) {
    if (list.size() == list.capacity())
        list.reserve(list.empty() ? 4 : 2 * list.size());
}

} // namespace

bool PlanObjectSet::Add(const std::shared_ptr<PlanObject>& p) {
    if (!p)
        throw std::invalid_argument("PlanObjectSet::Add: null object");
    auto& byPointer = members.get<1>();
    if (byPointer.find(p) != byPointer.end())
        return false;

    detail::GetSubIndicesVisitor classes;
    p->Accept(classes);

    // Everything that can throw happens before the first change that cannot be undone: lists
    // made here are removed again when a later step fails.
    std::vector<List*> lists;
    std::vector<std::type_index> madeHere;
    lists.reserve(classes.indices.size());
    madeHere.reserve(classes.indices.size());
    try {
        for (const std::type_index& t : classes.indices) {
            auto entry = index.find(t);
            if (entry == index.end()) {
                entry = index.emplace(t, List()).first;
                madeHere.push_back(t);
            }
            ReserveOneMore(entry->second);
            lists.push_back(&entry->second);
        }
        members.push_back(p);
    } catch (...) {
        for (const std::type_index& t : madeHere)
            index.erase(t);
        throw;
    }
    for (List* list : lists)
        list->push_back(p);
    return true;
}

const PlanObjectSet::List& PlanObjectSet::EmptyList() {
    static const List empty;
    return empty;
}

void PlanObjectSet::VisitAll(PlanObjectVisitor& v) const {
    for (const std::shared_ptr<PlanObject>& p : members)
        p->Accept(v);
}

geom::AABB<double, 2> PlanObjectSet::ElementBounds() const {
    geom::AABB<double, 2> result = geom::AABB<double, 2>::Identity();
    for (const std::shared_ptr<PlanObject>& p : members) {
        if (const auto* element = dynamic_cast<const Element*>(p.get()))
            result += element->Bounds();
    }
    return result;
}

void PlanObjectSet::TransformAllElements(const glm::dmat3& m) const {
    for (const std::shared_ptr<PlanObject>& p : members) {
        if (auto* element = dynamic_cast<Element*>(p.get()))
            element->ApplyTransform(m);
    }
}

} // namespace ac
} // namespace lumvex

// PlanObjectSet.hpp: a set of plan objects, filed by class.
#pragma once

#include "lumvex/ac/DynamicPtrCast.hpp"
#include "lumvex/ac/PlanObject.hpp"
#include "lumvex/ac/PlanObjectVisitor.hpp"
#include "lumvex/geom/AABB.hpp"

#include <boost/functional/hash.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/identity.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>
#include <cstddef>
#include <glm/mat3x3.hpp>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace lumvex {
namespace ac {

namespace detail {

// Collects the classes an object is filed under, each once: fills under FillAttribute, their
// own class and Attribute; line types under LineAttribute, their own class and Attribute;
// other attributes under their own class and Attribute; elements under their own class and
// Element.
class GetSubIndicesVisitor : public PlanObjectVisitor {
public:
    GetSubIndicesVisitor() { indices.reserve(4); }

    void Visit(const std::shared_ptr<Attribute>& p) override;
    void Visit(const std::shared_ptr<FillAttribute>& p) override;
    void Visit(const std::shared_ptr<LineAttribute>& p) override;
    void Visit(const std::shared_ptr<Element>& p) override;
    using PlanObjectVisitor::Visit;

    std::vector<std::type_index> indices;

private:
    void Append(std::type_index t);
};

} // namespace detail

// Plan objects without duplicates (identity of the pointer), each filed under every class it
// is to be found by. Members are kept in the order they were added, and every walk over the
// set (iteration, VisitAll, ElementBounds, TransformAllElements) follows that order. The set
// only grows.
class PlanObjectSet {
    using Members = boost::multi_index_container<
        std::shared_ptr<PlanObject>,
        boost::multi_index::indexed_by<
            boost::multi_index::sequenced<>,
            boost::multi_index::hashed_unique<
                boost::multi_index::identity<std::shared_ptr<PlanObject>>,
                boost::hash<std::shared_ptr<PlanObject>>>>>;
    using List = std::vector<std::shared_ptr<PlanObject>>;

public:
    using const_iterator = Members::const_iterator;
    using iterator = const_iterator;
    template <class T> using Selection = ranges::DynamicPtrCastRange<PlanObject, T, const List>;

    // False when p is already a member. Otherwise p becomes a member and is filed under its
    // classes. A null p throws std::invalid_argument. If filing fails (std::bad_weak_ptr for an
    // object that no shared pointer owns, memory exhaustion), the exception leaves Add. Either
    // way the set is unchanged.
    bool Add(const std::shared_ptr<PlanObject>& p);
    template <class T> bool Add(const std::shared_ptr<T>& p) {
        return Add(std::shared_ptr<PlanObject>(p));
    }

    // The members filed under T, in the order they were added, each seen as std::shared_ptr<T>.
    // Valid until the next Add. The non-const form makes an empty list for T when it has none.
    template <class T> Selection<T> Select() {
        const List& list = index[std::type_index(typeid(T))];
        return ranges::CastAll<PlanObject, T>(list);
    }
    template <class T> Selection<T> Select() const {
        auto found = index.find(std::type_index(typeid(T)));
        const List& list = found == index.end() ? EmptyList() : found->second;
        return ranges::CastAll<PlanObject, T>(list);
    }

    // Calls Accept(v) on every member.
    void VisitAll(PlanObjectVisitor& v) const;
    // The union of the bounds of all elements; the empty box without elements.
    geom::AABB<double, 2> ElementBounds() const;
    // Calls ApplyTransform(m) on every element. When an element refuses the transform
    // (geom::GeometryException), that element is unchanged, the elements before it are
    // transformed and the exception leaves the call.
    void TransformAllElements(const glm::dmat3& m) const;

    const_iterator begin() const { return members.begin(); }
    const_iterator end() const { return members.end(); }
    std::size_t size() const { return members.size(); }
    bool empty() const { return members.empty(); }

private:
    static const List& EmptyList();

    Members members;
    std::unordered_map<std::type_index, List> index;
};

} // namespace ac
} // namespace lumvex

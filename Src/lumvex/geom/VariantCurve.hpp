// VariantCurve.hpp: a bounded 2D curve that is either a segment or an arc, and its visitors.
#pragma once

#include "lumvex/geom/Circles.hpp"
#include "lumvex/geom/Lines.hpp"

#include <boost/range/adaptor/filtered.hpp>
#include <boost/range/adaptor/transformed.hpp>
#include <boost/range/value_type.hpp>
#include <boost/variant.hpp>
#include <type_traits>
#include <utility>

namespace lumvex {
namespace geom {

namespace detail {
// Index type of visitors that count nothing.
struct EmptyIdx {};

template <typename C> using CurveOf = std::remove_const_t<std::remove_pointer_t<C>>;
} // namespace detail

// Holds one curve: alternative 0 the segment, alternative 1 the arc. C1 and C2 are the value
// types or const pointers to them; a pointer variant does not own what it points to.
template <typename C1, typename C2, typename C3 = void, typename C4 = void> class VariantCurveBase {
public:
    using VariantType = boost::variant<C1, C2>;
    using SegmentType = detail::CurveOf<C1>;
    using ArcType = detail::CurveOf<C2>;
    using value_type = typename SegmentType::value_type;
    using Vec = Vec2<value_type>;
    static constexpr bool HoldsPointers = std::is_pointer<C1>::value;

    static_assert(std::is_same<SegmentType, LineSegment<value_type, 2>>::value,
                  "alternative 0 is a segment");
    static_assert(std::is_same<ArcType, CircularArc2<value_type>>::value,
                  "alternative 1 is an arc");
    static_assert(std::is_pointer<C1>::value == std::is_pointer<C2>::value,
                  "both alternatives by value or both by pointer");

    VariantCurveBase(const C1& segment) : variant(segment) {} // NOLINT(google-explicit-constructor)
    VariantCurveBase(const C2& arc) : variant(arc) {}         // NOLINT(google-explicit-constructor)

    VariantType& Variant() { return variant; }
    const VariantType& Variant() const { return variant; }

    Vec Start() const;
    Vec End() const;
    // End points and the extreme points an arc passes.
    AABB<value_type, 2> Bounds() const;
    // LineSegment for a segment, CircularArc for an arc.
    GeometryFlags GetGeomType() const;
    // Throws lumvex::NotImplementedException for an arc.
    bool CurveContainsPoint(const Vec& p, const ApproximateComparer<value_type>& apx) const;

    static const ApproximateComparer<value_type>& DefaultApx() {
        static const ApproximateComparer<value_type> cmp;
        return cmp;
    }

private:
    VariantType variant;
};

template <typename T> using VariantCurve2 = VariantCurveBase<LineSegment<T, 2>, CircularArc2<T>>;
template <typename T>
using VariantCurvePtr2 = VariantCurveBase<const LineSegment<T, 2>*, const CircularArc2<T>*>;

template <typename V> struct IsVariantCurve : std::false_type {};
template <typename C1, typename C2, typename C3, typename C4>
struct IsVariantCurve<VariantCurveBase<C1, C2, C3, C4>> : std::true_type {};

template <typename C1, typename C2, typename C3, typename C4>
struct GeometryTraits<VariantCurveBase<C1, C2, C3, C4>> {
    static constexpr bool IsSegment = true;
    static constexpr int Dim = 2;
};

namespace detail {
template <typename V, typename T>
using CurveVisitorResult =
    decltype(std::declval<V&>().VisitInvariant(std::declval<const LineSegment<T, 2>&>()));

template <typename V, typename T, typename = void> struct IsCurveVisitorImpl : std::false_type {};
template <typename V, typename T>
struct IsCurveVisitorImpl<
    V, T,
    std::void_t<
        decltype(std::declval<V&>().VisitInvariant(std::declval<const LineSegment<T, 2>&>())),
        decltype(std::declval<V&>().VisitInvariant(std::declval<const CircularArc2<T>&>()))>>
    : std::true_type {};
} // namespace detail

// V has a VisitInvariant for both curve types of T.
template <typename V, typename T = double>
struct IsCurveVisitor : detail::IsCurveVisitorImpl<V, T> {};

// Hands the held curve to the visitor's VisitInvariant by const reference; pointer alternatives
// are dereferenced, so one visitor serves both flavours.
template <typename Visitor, typename T, typename Result>
class CurveVisitor : public boost::static_visitor<Result> {
public:
    explicit CurveVisitor(Visitor& v) : visitor(v) {}
    Result operator()(const LineSegment<T, 2>& s) const { return visitor.VisitInvariant(s); }
    Result operator()(const LineSegment<T, 2>* s) const { return visitor.VisitInvariant(*s); }
    Result operator()(const CircularArc2<T>& a) const { return visitor.VisitInvariant(a); }
    Result operator()(const CircularArc2<T>* a) const { return visitor.VisitInvariant(*a); }

private:
    Visitor& visitor;
};

// Runs a curve visitor on the curve a variant holds and returns its result.
template <typename Visitor, typename C1, typename C2, typename C3, typename C4>
decltype(auto) ApplyCurveVisitor(Visitor& visitor, const VariantCurveBase<C1, C2, C3, C4>& curve) {
    using T = typename VariantCurveBase<C1, C2, C3, C4>::value_type;
    using R = detail::CurveVisitorResult<Visitor, T>;
    return boost::apply_visitor(CurveVisitor<Visitor, T, R>(visitor), curve.Variant());
}

namespace detail {
// A curve visitor of two callables. With an index type, the callables also get the index, which
// grows by one after every curve visited.
template <typename Idx, typename FSegment, typename FArc, typename U1 = void, typename U2 = void>
class MatchCurveVisitor {
public:
    MatchCurveVisitor(FSegment fs, FArc fa, Idx start = Idx())
        : onSegment(std::move(fs)), onArc(std::move(fa)), index(start) {}

    template <typename T> decltype(auto) VisitInvariant(const LineSegment<T, 2>& s) {
        const Advance next{index};
        return onSegment(s, next.current);
    }
    template <typename T> decltype(auto) VisitInvariant(const CircularArc2<T>& a) {
        const Advance next{index};
        return onArc(a, next.current);
    }
    Idx Index() const { return index; }

private:
    struct Advance {
        Idx& current;
        ~Advance() { ++current; }
    };
    FSegment onSegment;
    FArc onArc;
    Idx index;
};

template <typename FSegment, typename FArc>
class MatchCurveVisitor<EmptyIdx, FSegment, FArc, void, void> {
public:
    MatchCurveVisitor(FSegment fs, FArc fa) : onSegment(std::move(fs)), onArc(std::move(fa)) {}

    template <typename T> decltype(auto) VisitInvariant(const LineSegment<T, 2>& s) {
        return onSegment(s);
    }
    template <typename T> decltype(auto) VisitInvariant(const CircularArc2<T>& a) {
        return onArc(a);
    }

private:
    FSegment onSegment;
    FArc onArc;
};
} // namespace detail

// A visitor calling fs(segment) or fa(arc); both must return the same type.
template <typename FSegment, typename FArc>
detail::MatchCurveVisitor<detail::EmptyIdx, FSegment, FArc> MakeMatchCurveVisitor(FSegment fs,
                                                                                  FArc fa) {
    return detail::MatchCurveVisitor<detail::EmptyIdx, FSegment, FArc>(std::move(fs),
                                                                       std::move(fa));
}
// A visitor calling fs(segment, index) or fa(arc, index), the index counting from start.
template <typename FSegment, typename FArc>
detail::MatchCurveVisitor<unsigned long, FSegment, FArc>
MakeIndexedMatchCurveVisitor(FSegment fs, FArc fa, unsigned long start = 0) {
    return detail::MatchCurveVisitor<unsigned long, FSegment, FArc>(std::move(fs), std::move(fa),
                                                                    start);
}

namespace detail {
// Pointer to the C that a curve variant holds, or null when it holds the other kind.
template <typename C, typename Variant> const C* HeldCurve(const Variant& v) {
    if constexpr (Variant::HoldsPointers) {
        const C* const* p = boost::get<const C*>(&v.Variant());
        return p ? *p : nullptr;
    } else {
        return boost::get<C>(&v.Variant());
    }
}

template <typename Variant, typename T> struct VariantSegmentTraits2Impl {
    static Vec2<T> Start(const Variant& v) {
        auto visitor = MakeMatchCurveVisitor([](const LineSegment<T, 2>& s) { return s.start; },
                                             [](const CircularArc2<T>& a) { return a.Start(); });
        return ApplyCurveVisitor(visitor, v);
    }
    static Vec2<T> End(const Variant& v) {
        auto visitor = MakeMatchCurveVisitor([](const LineSegment<T, 2>& s) { return s.end; },
                                             [](const CircularArc2<T>& a) { return a.End(); });
        return ApplyCurveVisitor(visitor, v);
    }
    static AABB<T, 2> Bounds(const Variant& v) {
        auto visitor = MakeMatchCurveVisitor([](const LineSegment<T, 2>& s) { return s.Bounds(); },
                                             [](const CircularArc2<T>& a) { return a.Bounds(); });
        return ApplyCurveVisitor(visitor, v);
    }
    static bool CurveContainsPoint(const Variant& v, const Vec2<T>& p,
                                   const ApproximateComparer<T>& apx) {
        auto visitor = MakeMatchCurveVisitor(
            [&](const LineSegment<T, 2>& s) { return s.ContainsPoint(p, apx); },
            [&](const CircularArc2<T>& a) { return a.CurveContainsPoint(p, apx); });
        return ApplyCurveVisitor(visitor, v);
    }
    static GeometryFlags GetGeomType(const Variant& v) {
        auto visitor = MakeMatchCurveVisitor(
            [](const LineSegment<T, 2>&) { return GeometryFlags::LineSegment; },
            [](const CircularArc2<T>&) { return GeometryFlags::CircularArc; });
        return ApplyCurveVisitor(visitor, v);
    }
    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};
} // namespace detail

template <typename C1, typename C2, typename C3, typename C4>
auto VariantCurveBase<C1, C2, C3, C4>::Start() const -> Vec {
    return detail::VariantSegmentTraits2Impl<VariantCurveBase, value_type>::Start(*this);
}
template <typename C1, typename C2, typename C3, typename C4>
auto VariantCurveBase<C1, C2, C3, C4>::End() const -> Vec {
    return detail::VariantSegmentTraits2Impl<VariantCurveBase, value_type>::End(*this);
}
template <typename C1, typename C2, typename C3, typename C4>
AABB<typename VariantCurveBase<C1, C2, C3, C4>::value_type, 2>
VariantCurveBase<C1, C2, C3, C4>::Bounds() const {
    return detail::VariantSegmentTraits2Impl<VariantCurveBase, value_type>::Bounds(*this);
}
template <typename C1, typename C2, typename C3, typename C4>
GeometryFlags VariantCurveBase<C1, C2, C3, C4>::GetGeomType() const {
    return detail::VariantSegmentTraits2Impl<VariantCurveBase, value_type>::GetGeomType(*this);
}
template <typename C1, typename C2, typename C3, typename C4>
bool VariantCurveBase<C1, C2, C3, C4>::CurveContainsPoint(
    const Vec& p, const ApproximateComparer<value_type>& apx) const {
    return detail::VariantSegmentTraits2Impl<VariantCurveBase, value_type>::CurveContainsPoint(
        *this, p, apx);
}

// True when the variant holds a C (or a pointer to one).
template <typename Variant, typename C> struct CurveFilter {
    bool operator()(const Variant& v) const { return detail::HeldCurve<C>(v) != nullptr; }
};
template <typename Variant, typename C> using FilterAllCurves = CurveFilter<Variant, C>;

} // namespace geom

namespace ranges {
// Reads a curve variant known to hold a C as that C.
template <typename Variant, typename C> struct ConvertAll {
    using result_type = const C&;
    const C& operator()(const Variant& v) const { return *geom::detail::HeldCurve<C>(v); }
};
} // namespace ranges

namespace geom {

// Lazily the elements of a range of curve variants that hold a C, in order, each as a const C&.
// The result refers to the range's elements: keep them alive while it is used.
template <typename C, typename Range> auto SelectCurves(const Range& range) {
    using Element = typename boost::range_value<Range>::type;
    return range | boost::adaptors::filtered(FilterAllCurves<Element, C>()) |
           boost::adaptors::transformed(lumvex::ranges::ConvertAll<Element, C>());
}

extern template class VariantCurveBase<LineSegment<float, 2>, CircularArc2<float>>;
extern template class VariantCurveBase<LineSegment<double, 2>, CircularArc2<double>>;
extern template class VariantCurveBase<const LineSegment<float, 2>*, const CircularArc2<float>*>;
extern template class VariantCurveBase<const LineSegment<double, 2>*, const CircularArc2<double>*>;

} // namespace geom
} // namespace lumvex

namespace boost {
// Checked access to the alternative a curve variant holds; throws boost::bad_get for the other.
template <typename U, typename V>
std::enable_if_t<lumvex::geom::IsVariantCurve<V>::value, const U&> get(const V& curve) {
    return boost::get<U>(curve.Variant());
}
} // namespace boost

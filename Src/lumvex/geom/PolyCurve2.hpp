// PolyCurve2.hpp: chains of straight and circular edges: storage, builder, open and closed curves.
#pragma once

#include "lumvex/geom/MatchVisitor.hpp"
#include "lumvex/geom/VariantCurve.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumvex {
namespace geom {

template <typename T> class PolyBuilder2;

namespace detail {
// Vertex storage of a poly-curve: owned, or a view on a vector the enclosing object owns.
template <typename Container> class VertexStore;

template <typename V> class VertexStore<std::vector<V>> {
public:
    VertexStore() = default;
    explicit VertexStore(std::vector<V> v) : vertices(std::move(v)) {}
    std::vector<V>& Get() { return vertices; }
    const std::vector<V>& Get() const { return vertices; }

private:
    std::vector<V> vertices;
};

template <typename V> class VertexStore<std::vector<V>&> {
public:
    explicit VertexStore(std::vector<V>& v) : vertices(&v) {}
    std::vector<V>& Get() { return *vertices; }
    const std::vector<V>& Get() const { return *vertices; }
    void Seat(std::vector<V>& v) { vertices = &v; }

private:
    std::vector<V>* vertices;
};

// Smallest power of two not below n (1 for n = 0).
inline std::size_t CeilPowerOfTwo(std::size_t n) {
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

inline std::string IndexMessage(const char* operation, std::size_t index, std::size_t count) {
    return std::string(operation) + ": index " + std::to_string(index) + " out of range (" +
           std::to_string(count) + ")";
}
} // namespace detail

// Vertices, arcs and edges of a poly-curve. Edges hold no geometry: a straight edge k points at
// vertex k (read with the next vertex as a LineSegment), the j-th circular edge points at arc j.
// Edge k joins vertex k to vertex k + 1; every operation that can move the vertex or arc storage
// re-points the edges. VertexContainer is std::vector<Vec2<T>> (owning) or a reference to one
// (a view on the enclosing object's vertices).
template <typename T, typename VertexContainer> class PolyCurveData2 {
public:
    using value_type = T;
    using Vec = Vec2<T>;
    using VertexVector = std::vector<Vec>;
    using Segment = LineSegment<T, 2>;
    using Arc = CircularArc2<T>;
    using Edge = VariantCurvePtr2<T>;
    using EdgeVector = std::vector<Edge>;
    using ArcVector = std::vector<Arc>;
    static constexpr bool IsView = std::is_reference<VertexContainer>::value;
    template <typename VArg>
    using IsVertexArgument = std::is_constructible<detail::VertexStore<VertexContainer>, VArg&&>;

    template <bool Owning = !IsView, typename = std::enable_if_t<Owning>> PolyCurveData2() {}
    // Vertices only (or with arcs): no edges are created.
    template <typename VArg, typename = std::enable_if_t<IsVertexArgument<VArg>::value>>
    explicit PolyCurveData2(VArg&& v) : store(std::forward<VArg>(v)) {}
    template <typename VArg, typename = std::enable_if_t<IsVertexArgument<VArg>::value>>
    PolyCurveData2(VArg&& v, ArcVector arcVector)
        : store(std::forward<VArg>(v)), arcs(std::move(arcVector)) {}
    // Ready containers, taken as they are.
    template <typename VArg, typename = std::enable_if_t<IsVertexArgument<VArg>::value>>
    PolyCurveData2(VArg&& v, EdgeVector&& edgeVector, ArcVector&& arcVector)
        : store(std::forward<VArg>(v)), arcs(std::move(arcVector)), edges(std::move(edgeVector)) {}
    // n vertices at the origin and m arcs of radius 0 at the origin; no edges.
    template <bool Owning = !IsView, typename = std::enable_if_t<Owning>>
    PolyCurveData2(std::size_t n, std::size_t m) : store(VertexVector(n, Vec(T(0)))), arcs(m) {}

    // Copies rebuild their edges to point into their own storage (owning flavour only).
    PolyCurveData2(const PolyCurveData2& other) : store(other.store), arcs(other.arcs) {
        static_assert(!IsView, "a vertex view is copied by its enclosing object");
        CopyEdgesFrom(other);
    }
    // Buffers move with their vectors, so the edges stay valid.
    PolyCurveData2(PolyCurveData2&& other) noexcept
        : store(std::move(other.store)), arcs(std::move(other.arcs)),
          edges(std::move(other.edges)) {
        static_assert(!IsView, "a vertex view is moved by its enclosing object");
    }
    PolyCurveData2& operator=(const PolyCurveData2& other) {
        if (this != &other) {
            PolyCurveData2 copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    PolyCurveData2& operator=(PolyCurveData2&& other) noexcept {
        static_assert(!IsView, "a vertex view is moved by its enclosing object");
        if (this != &other) {
            store = std::move(other.store);
            arcs = std::move(other.arcs);
            edges = std::move(other.edges);
        }
        return *this;
    }
    ~PolyCurveData2() = default;

    const VertexVector& Vertices() const { return store.Get(); }
    const EdgeVector& Edges() const { return edges; }
    const ArcVector& Arcs() const { return arcs; }
    // Throw std::out_of_range for a missing vertex.
    const Vec& GetVertexAt(std::size_t i) const {
        if (i >= VertexCount())
            throw std::out_of_range(detail::IndexMessage("GetVertexAt", i, VertexCount()));
        return store.Get()[i];
    }
    const Vec& FirstVertex() const {
        if (store.Get().empty())
            throw std::out_of_range(detail::IndexMessage("FirstVertex", 0, 0));
        return store.Get().front();
    }
    const Vec& LastVertex() const {
        if (store.Get().empty())
            throw std::out_of_range(detail::IndexMessage("LastVertex", 0, 0));
        return store.Get().back();
    }
    std::size_t VertexCount() const { return store.Get().size(); }
    std::size_t EdgeCount() const { return edges.size(); }
    std::size_t ArcCount() const { return arcs.size(); }

    // Appends p and, from the second vertex on, the straight edge to it. Equal consecutive
    // points are appended as they are; the comparer is not used.
    void AppendPoint(const Vec& p, const ApproximateComparer<T>& /*apx*/ = DefaultApx()) {
        GuardPointsCapacity(1);
        VertexVector& v = store.Get();
        v.push_back(p);
        if (v.size() >= 2)
            SetStraightEdge(v.end() - 2);
    }
    void AppendPoint(T x, T y, const ApproximateComparer<T>& apx = DefaultApx()) {
        AppendPoint(Vec(x, y), apx);
    }
    // Appends the arc and a circular edge to it, but no vertex: the caller appends the arc's far
    // end point first.
    void AddCircularEdge(const Arc& arc) {
        GuardArcsCapacity(1);
        arcs.push_back(arc);
        edges.push_back(Edge(&arcs.back()));
    }
    // Appends a straight edge from the given vertex to the one after it.
    void SetStraightEdge(typename VertexVector::const_iterator vertex) {
        edges.push_back(Edge(Segment::Cast(&*vertex)));
    }

    // Makes room for n more vertices, re-pointing the straight edges if the storage moved.
    void GuardPointsCapacity(std::size_t n) {
        VertexVector& v = store.Get();
        const std::size_t t = v.size() + n;
        if (t < v.capacity())
            return;
        v.reserve(detail::CeilPowerOfTwo(t));
        RepointEdges(true, false);
    }
    // Makes room for n more arcs, re-pointing the circular edges if the storage moved.
    void GuardArcsCapacity(std::size_t n) {
        const std::size_t t = arcs.size() + n;
        if (t < arcs.capacity())
            return;
        arcs.reserve(detail::CeilPowerOfTwo(t));
        RepointEdges(false, true);
    }

    // Appends a copy of the first vertex (and so the closing edge) unless the first and the last
    // vertex are equal within e1. An empty curve stays empty.
    void CloseIfOpen(const ApproximateComparer<T>& apx = DefaultApx()) {
        if (store.Get().empty())
            return;
        const Vec first = store.Get().front();
        if (!apx.Equal1(first, store.Get().back()))
            AppendPoint(first, DefaultApx());
    }

    // Moves every vertex and every arc centre by d.
    void OffsetVertices(const Vec& d) {
        for (Vec& v : store.Get())
            v += d;
        for (Arc& a : arcs)
            a.center += d;
    }

    // All vertices and every arc's own bounds; Identity() for an empty curve.
    AABB<T, 2> Bounds() const {
        AABB<T, 2> box = AABB<T, 2>::Identity();
        for (const Vec& v : store.Get())
            box.Extend(v);
        for (const Arc& a : arcs)
            box += a.Bounds();
        return box;
    }

    // Mean of all vertices (a closed curve's repeated vertex included); NaN when empty.
    Vec Centroid() const {
        Vec sum(T(0));
        for (const Vec& v : store.Get())
            sum += v;
        return sum / static_cast<T>(store.Get().size());
    }

    // Vertices follow m * (x, y, 1) / w. With arcs, m must be a similarity (checked first:
    // GeometryException, nothing moved); arcs then move with their vertices.
    void InplaceTransform(const Mat3<T>& m) {
        if (arcs.empty()) {
            TransformVertices(m);
            return;
        }
        InplaceTransform(SimilarityTransform2<T>::FromMatrix(m));
    }
    void InplaceTransform(const SimilarityTransform2<T>& s) {
        TransformVertices(s.matrix);
        for (Arc& a : arcs)
            a.InplaceTransform(s);
    }

    // A copy of the C that edge i points at. Throws std::out_of_range for a missing edge and
    // boost::bad_get for an edge of the other kind.
    template <typename C> C GetEdge(std::size_t i) const {
        if (i >= EdgeCount())
            throw std::out_of_range(detail::IndexMessage("GetEdge", i, EdgeCount()));
        return *boost::get<const C*>(edges[i]);
    }
    // Edge i's C, or null when there is no edge i or it is of the other kind.
    template <typename C> const C* TryGetEdge(std::size_t i) const {
        if (i >= EdgeCount())
            return nullptr;
        return boost::apply_visitor(
            lumvex::detail::MakeMatchVisitor<const C*>([](const C* p) { return p; }),
            edges[i].Variant());
    }

    // Hands every edge, in order, to the visitor's VisitInvariant.
    template <typename V, typename = std::enable_if_t<IsCurveVisitor<V, T>::value>>
    void ForEachEdge(V& visitor) const {
        for (const Edge& e : edges)
            ApplyCurveVisitor(visitor, e);
    }

    // Rebuilds this curve's edges as the source's, pointing into this curve's own vertices and
    // arcs, which must already equal the source's.
    template <typename Source> void CopyEdgesFrom(const Source& src) {
        edges.clear();
        edges.reserve(detail::CeilPowerOfTwo(src.EdgeCount()));
        const VertexVector& v = store.Get();
        std::size_t arc = 0;
        for (std::size_t k = 0; k < src.Edges().size(); ++k) {
            if (src.Edges()[k].Variant().which() == 0)
                edges.push_back(Edge(Segment::Cast(&v[k])));
            else
                edges.push_back(Edge(&arcs[arc++]));
        }
    }

    // Move-assignment step: the vertices are copied in unless they are this curve's own; arcs
    // and edges are taken over.
    void Assign(const VertexVector& vertices, EdgeVector&& edgeVector, ArcVector&& arcVector) {
        if (&vertices != &store.Get())
            store.Get() = vertices;
        arcs = std::move(arcVector);
        edges = std::move(edgeVector);
    }

    VertexVector& _Vertices() { return store.Get(); }
    const VertexVector& _Vertices() const { return store.Get(); }
    ArcVector& _Arcs() { return arcs; }
    const ArcVector& _Arcs() const { return arcs; }
    EdgeVector& _Edges() { return edges; }
    const EdgeVector& _Edges() const { return edges; }
    // Points a view at another vector (the enclosing object's after a move).
    template <bool View = IsView, typename = std::enable_if_t<View>> void _Seat(VertexVector& v) {
        store.Seat(v);
    }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }

private:
    void TransformVertices(const Mat3<T>& m) {
        for (Vec& v : store.Get())
            v = Segment::TransformPoint(m, v);
    }
    // Straight edge k to vertex k, the j-th circular edge to arc j, for the kinds asked for.
    void RepointEdges(bool straight, bool circular) {
        VertexVector& v = store.Get();
        std::size_t arc = 0;
        for (std::size_t k = 0; k < edges.size(); ++k) {
            if (edges[k].Variant().which() == 0) {
                if (straight)
                    edges[k] = Edge(Segment::Cast(&v[k]));
            } else {
                if (circular)
                    edges[k] = Edge(&arcs[arc]);
                ++arc;
            }
        }
    }

    detail::VertexStore<VertexContainer> store;
    ArcVector arcs;
    EdgeVector edges;
};

// A poly-curve under construction: appends segments and arcs joined end to end.
template <typename T> class PolyBuilder2 : public PolyCurveData2<T, std::vector<Vec2<T>>> {
    using Data = PolyCurveData2<T, std::vector<Vec2<T>>>;

public:
    using Vec = Vec2<T>;

    PolyBuilder2() = default;
    // One straight edge per consecutive pair of points.
    explicit PolyBuilder2(std::vector<Vec>&& points) : Data(std::move(points)) {
        InitAllStraight();
    }
    PolyBuilder2(const PolyBuilder2&) = default;
    PolyBuilder2(PolyBuilder2&&) noexcept = default;
    PolyBuilder2& operator=(const PolyBuilder2&) = default;
    PolyBuilder2& operator=(PolyBuilder2&&) noexcept = default;
    ~PolyBuilder2() = default;

    // Appends one straight edge per consecutive vertex pair (for a builder without edges).
    void InitAllStraight() {
        const auto& v = this->Vertices();
        for (std::size_t k = 0; k + 1 < v.size(); ++k)
            this->SetStraightEdge(v.begin() + static_cast<std::ptrdiff_t>(k));
    }

    // Joins a segment, an arc or a curve variant to the last vertex by its start or, failing
    // that, by its end. Throws PolyBuildException, appending nothing, when neither end is within
    // e1 of the last vertex.
    template <typename S, typename = std::enable_if_t<GeometryTraits<S>::IsSegment &&
                                                      GeometryTraits<S>::Dim == 2>>
    void AppendSegment(const S& curve, const ApproximateComparer<T>& apx = Data::DefaultApx());

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

// Appends one curve to a builder (the join rule of AppendSegment). A curve joined by its end is
// stored reversed, so every edge runs in the builder's order.
template <typename T> class AddSegment2PolyBuilderVisitor {
public:
    using Vec = Vec2<T>;

    AddSegment2PolyBuilderVisitor(PolyBuilder2<T>& b, const ApproximateComparer<T>& cmp)
        : builder(b), apx(cmp) {}

    void VisitInvariant(const LineSegment<T, 2>& s) {
        bool reversed = false;
        AddEdge(Join(s.start, s.end, reversed), s);
    }
    void VisitInvariant(const CircularArc2<T>& a) {
        bool reversed = false;
        const Vec next = Join(a.Start(), a.End(), reversed);
        AddEdge(next, reversed ? a.Reversed() : a);
    }

    // The straight edge comes with the point.
    void AddEdge(const Vec& next, const LineSegment<T, 2>&) {
        builder.AppendPoint(next, PolyBuilder2<T>::DefaultApx());
    }
    void AddEdge(const Vec& next, const CircularArc2<T>& arc) {
        builder.GuardPointsCapacity(1);
        builder.GuardArcsCapacity(1);
        builder._Vertices().push_back(next);
        builder.AddCircularEdge(arc);
    }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }

private:
    // The vertex to append after the curve joins; starts an empty builder at the curve's start.
    Vec Join(const Vec& start, const Vec& end, bool& reversed) {
        reversed = false;
        if (builder.VertexCount() == 0) {
            builder.AppendPoint(start, PolyBuilder2<T>::DefaultApx());
            return end;
        }
        const Vec last = builder.LastVertex();
        if (apx.Equal1(start, last))
            return end;
        if (apx.Equal1(end, last)) {
            reversed = true;
            return start;
        }
        throw PolyBuildException();
    }

    PolyBuilder2<T>& builder;
    const ApproximateComparer<T>& apx;
};

template <typename T>
template <typename S, typename>
void PolyBuilder2<T>::AppendSegment(const S& curve, const ApproximateComparer<T>& apx) {
    AddSegment2PolyBuilderVisitor<T> visitor(*this, apx);
    if constexpr (IsVariantCurve<S>::value)
        ApplyCurveVisitor(visitor, curve);
    else
        visitor.VisitInvariant(curve);
}

// Common part of the finished poly-curves: owned vertices and a view on them with its own arcs
// and edges. Copies rebuild the edges; moves keep them (the buffers move along) and re-seat the
// view on the new object's vertices.
template <typename Derived, typename T> class PolyCurve2Base {
public:
    using value_type = T;
    using Vec = Vec2<T>;
    using Data = PolyCurveData2<T, std::vector<Vec>&>;
    using Edge = typename Data::Edge;

    PolyCurve2Base() : vertices(), data(vertices) {}
    // Takes the builder's containers; the builder is left empty.
    explicit PolyCurve2Base(PolyBuilder2<T>&& builder) noexcept
        : vertices(std::move(builder._Vertices())),
          data(vertices, std::move(builder._Edges()), std::move(builder._Arcs())) {}
    explicit PolyCurve2Base(const PolyBuilder2<T>& builder)
        : vertices(builder.Vertices()), data(vertices, builder.Arcs()) {
        data.CopyEdgesFrom(builder);
    }
    PolyCurve2Base(const PolyCurve2Base& other)
        : vertices(other.vertices), data(vertices, other.data.Arcs()) {
        data.CopyEdgesFrom(other.data);
    }
    PolyCurve2Base(PolyCurve2Base&& other) noexcept
        : vertices(std::move(other.vertices)),
          data(vertices, std::move(other.data._Edges()), std::move(other.data._Arcs())) {}
    PolyCurve2Base& operator=(const PolyCurve2Base& other) {
        if (this != &other) {
            PolyCurve2Base copy(other);
            Assign(std::move(copy));
        }
        return *this;
    }
    PolyCurve2Base& operator=(PolyCurve2Base&& other) noexcept {
        Assign(std::move(other));
        return *this;
    }
    ~PolyCurve2Base() = default;

    void Assign(PolyCurve2Base&& other) noexcept {
        if (this == &other)
            return;
        vertices = std::move(other.vertices);
        data.Assign(vertices, std::move(other.data._Edges()), std::move(other.data._Arcs()));
    }

    const Data& GetData() const { return data; }
    const std::vector<Vec>& Vertices() const { return vertices; }
    const std::vector<Edge>& Edges() const { return data.Edges(); }
    const std::vector<CircularArc2<T>>& Arcs() const { return data.Arcs(); }
    std::size_t VertexCount() const { return vertices.size(); }
    std::size_t EdgeCount() const { return data.EdgeCount(); }
    std::size_t ArcCount() const { return data.ArcCount(); }
    const Vec& GetVertexAt(std::size_t i) const { return data.GetVertexAt(i); }
    const Vec& FirstVertex() const { return data.FirstVertex(); }
    const Vec& LastVertex() const { return data.LastVertex(); }
    template <typename C> C GetEdge(std::size_t i) const { return data.template GetEdge<C>(i); }
    template <typename C> const C* TryGetEdge(std::size_t i) const {
        return data.template TryGetEdge<C>(i);
    }
    template <typename V, typename = std::enable_if_t<IsCurveVisitor<V, T>::value>>
    void ForEachEdge(V& visitor) const {
        data.ForEachEdge(visitor);
    }

    AABB<T, 2> Bounds() const { return data.Bounds(); }
    Vec Centroid() const { return data.Centroid(); }
    void InplaceTransform(const Mat3<T>& m) { data.InplaceTransform(m); }
    void InplaceTransform(const SimilarityTransform2<T>& s) { data.InplaceTransform(s); }
    void OffsetVertices(const Vec& d) { data.OffsetVertices(d); }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }

protected:
    void CloseIfOpen(const ApproximateComparer<T>& apx) { data.CloseIfOpen(apx); }

    std::vector<Vec> vertices;
    Data data;
};

// An open chain of straight and circular edges.
template <typename T> class PolyCurve2 : public PolyCurve2Base<PolyCurve2<T>, T> {
    using Base = PolyCurve2Base<PolyCurve2<T>, T>;

public:
    PolyCurve2() = default;
    explicit PolyCurve2(PolyBuilder2<T>&& builder) noexcept : Base(std::move(builder)) {}
    explicit PolyCurve2(const PolyBuilder2<T>& builder) : Base(builder) {}
    PolyCurve2(const PolyCurve2&) = default;
    PolyCurve2(PolyCurve2&&) noexcept = default;
    PolyCurve2& operator=(const PolyCurve2&) = default;
    PolyCurve2& operator=(PolyCurve2&&) noexcept = default;
    ~PolyCurve2() = default;

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

template <typename T> class Loop2;

namespace detail {
template <typename S, typename T>
struct IsPolyCurveSource
    : std::integral_constant<bool, std::is_same<S, PolyBuilder2<T>>::value ||
                                       std::is_base_of<PolyCurve2<T>, S>::value> {};
} // namespace detail

// A closed poly-curve: every constructor from a source curve closes it.
template <typename T> class Loop2 : public PolyCurve2<T> {
public:
    Loop2() = default;
    // From a builder (moved or copied) or another curve; closed with the comparer's e1.
    template <typename Source, typename = std::enable_if_t<
                                   detail::IsPolyCurveSource<std::decay_t<Source>, T>::value>>
    explicit Loop2(Source&& source, const ApproximateComparer<T>& apx = DefaultApx())
        : PolyCurve2<T>(std::forward<Source>(source)) {
        this->CloseIfOpen(apx);
    }
    Loop2(const Loop2&) = default;
    Loop2(Loop2&&) noexcept = default;
    Loop2& operator=(const Loop2&) = default;
    Loop2& operator=(Loop2&&) noexcept = default;
    ~Loop2() = default;

    void CloseIfOpen(const ApproximateComparer<T>& apx = DefaultApx()) {
        PolyCurve2<T>::CloseIfOpen(apx);
    }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

extern template class PolyCurveData2<double, std::vector<Vec2<double>>>;
extern template class PolyBuilder2<double>;
extern template class AddSegment2PolyBuilderVisitor<double>;
extern template class PolyCurve2Base<PolyCurve2<double>, double>;
extern template class PolyCurve2<double>;
extern template class Loop2<double>;

} // namespace geom
} // namespace lumvex

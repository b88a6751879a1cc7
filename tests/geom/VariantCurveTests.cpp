// Curve variants, their visitors and curve selection.
#include "GeomTestSupport.hpp"

#include <gmock/gmock.h>
#include <vector>

using namespace lumvex::geom;
using namespace geomtest;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// Shared curves at namespace scope, so the pointer variants built from their addresses stay valid
// through every test. kSegment runs from (1,2) to (3,4). kHalfCircle is the upper unit half-circle
// from (1,0) to (-1,0).
const Segment kSegment(1, 2, 3, 4);
const Arc kHalfCircle(0, 0, 1, 0, kPi);

TEST(VariantCurve, KindStartEndAndBoundsOfBothFlavours) {
    // The parallel arrays hold the segment at index 0 and the arc at index 1. Value and pointer
    // variants must agree on kind, ends and bounds. The arc's bounds reach y = 1 at its top, not
    // just the box of its endpoints.
    const VariantCurve2<double> byValue[] = {kSegment, kHalfCircle};
    const VariantCurvePtr2<double> byPointer[] = {&kSegment, &kHalfCircle};
    const GeometryFlags kinds[] = {GeometryFlags::LineSegment, GeometryFlags::CircularArc};
    const Box2 bounds[] = {Box2(V2(1, 2), V2(3, 4)), Box2(V2(-1, 0), V2(1, 1))};
    const V2 starts[] = {V2(1, 2), V2(1, 0)};
    const V2 ends[] = {V2(3, 4), V2(-1, 0)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byValue[i].GetGeomType(), kinds[i]);
        EXPECT_EQ(byPointer[i].GetGeomType(), kinds[i]);
        EXPECT_EQ(static_cast<int>(byPointer[i].GetGeomType()), i == 0 ? 150 : 538);
        EXPECT_TRUE(Near(byValue[i].Start(), starts[i], 1e-12));
        EXPECT_TRUE(Near(byPointer[i].End(), ends[i], 1e-12));
        EXPECT_TRUE(NearBox(byValue[i].Bounds(), bounds[i], 1e-12));
        EXPECT_TRUE(NearBox(byPointer[i].Bounds(), bounds[i], 1e-12));
        using Traits = detail::VariantSegmentTraits2Impl<VariantCurvePtr2<double>, double>;
        // The traits' static functions must give the same results as the variant's member
        // functions.
        EXPECT_TRUE(NearBox(Traits::Bounds(byPointer[i]), bounds[i], 1e-12));
        EXPECT_TRUE(Near(Traits::Start(byPointer[i]), starts[i], 1e-12));
    }
    // The float arc uses pi rounded to float, so its top lies only near 1, hence the tolerance.
    const VariantCurve2<float> floatArc(CircularArc2<float>(0, 0, 1, 0, 3.1415927f));
    EXPECT_EQ(floatArc.GetGeomType(), GeometryFlags::CircularArc);
    EXPECT_NEAR(floatArc.Bounds().max.y, 1.0f, 1e-6);
}

TEST(VariantCurve, ContainmentOfSegmentsOnly) {
    const VariantCurvePtr2<double> segment(&kSegment);
    // (2,3) lies on the line from (1,2) to (3,4); (2,3.1) does not. For an arc the call throws
    // NotImplementedException with the exact message below instead of answering.
    EXPECT_TRUE(segment.CurveContainsPoint(V2(2, 3), Apx()));
    EXPECT_FALSE(segment.CurveContainsPoint(V2(2, 3.1), Apx()));
    const VariantCurvePtr2<double> arc(&kHalfCircle);
    EXPECT_THAT([&] { arc.CurveContainsPoint(V2(0, 1), Apx()); },
                ThrowsMessage<lumvex::NotImplementedException>(
                    StrEq("Method not implemented: CircularArc2::CurveContainsPoint()")));
}

TEST(VariantCurve, CheckedAccessToTheHeldAlternative) {
    const VariantCurvePtr2<double> segment(&kSegment);
    const VariantCurvePtr2<double> arc(&kHalfCircle);
    // boost::get needs the exact held alternative type and throws bad_get on any other. which()
    // gives the alternative's position: segment 0, arc 1.
    EXPECT_EQ(boost::get<const Segment*>(segment), &kSegment);
    EXPECT_EQ(boost::get<const Arc*>(arc), &kHalfCircle);
    EXPECT_THROW(boost::get<const Arc*>(segment), boost::bad_get);
    EXPECT_THROW(boost::get<const Segment*>(arc), boost::bad_get);
    const VariantCurve2<double> byValue(kSegment);
    EXPECT_EQ(boost::get<Segment>(byValue), kSegment);
    EXPECT_THROW(boost::get<Arc>(byValue), boost::bad_get);
    EXPECT_EQ(segment.Variant().which(), 0);
    EXPECT_EQ(arc.Variant().which(), 1);
}

TEST(VariantCurve, FilterAndSelectArcsInOrder) {
    const Arc a(0, 0, 1, 0, 1);
    const Arc b(5, 5, 2, 1, -1);
    const std::vector<VariantCurvePtr2<double>> mixed = {&kSegment, &a, &kSegment, &b};
    std::vector<Arc> selected;
    // SelectCurves yields references to the held curves of the requested type, skipping the others
    // and keeping input order. From pointer variants it yields the pointees themselves, as the
    // address check shows.
    for (const Arc& arc : SelectCurves<Arc>(mixed))
        selected.push_back(arc);
    EXPECT_EQ(selected, (std::vector<Arc>{a, b}));
    // The arcs are seen in place, not copied.
    EXPECT_EQ(&*SelectCurves<Arc>(mixed).begin(), &a);

    std::vector<Segment> segments;
    for (const Segment& s : SelectCurves<Segment>(mixed))
        segments.push_back(s);
    EXPECT_EQ(segments.size(), 2u);

    const std::vector<VariantCurvePtr2<double>> straight = {&kSegment, &kSegment};
    // A list with no arcs gives an empty range, and value variants are filtered the same way.
    EXPECT_TRUE(boost::empty(SelectCurves<Arc>(straight)));

    const std::vector<VariantCurve2<double>> values = {kSegment, b};
    EXPECT_EQ(boost::size(SelectCurves<Arc>(values)), 1);
    EXPECT_EQ(*SelectCurves<Arc>(values).begin(), b);

    // CurveFilter is the predicate behind the selection: true only for variants holding the
    // requested type.
    const CurveFilter<VariantCurvePtr2<double>, Arc> isArc;
    EXPECT_FALSE(isArc(mixed[0]));
    EXPECT_TRUE(isArc(mixed[1]));
}

// The range reads through the stored pointers at iteration time. A change made to the arc after
// the range was built is therefore visible through it.
TEST(VariantCurve, SelectionIsLazy) {
    Arc a(0, 0, 1, 0, 1);
    const std::vector<VariantCurvePtr2<double>> edges = {&a};
    const auto arcs = SelectCurves<Arc>(edges);
    a.radius = 7; // seen through the range made before the change
    EXPECT_EQ(arcs.begin()->radius, 7);
}

TEST(MatchCurveVisitor, DispatchesByKind) {
    // One lambda per alternative. ApplyCurveVisitor returns the result of whichever one matches,
    // for both variant flavours. IsCurveVisitor rejects a type that is not such a visitor.
    auto kind =
        MakeMatchCurveVisitor([](const Segment&) { return 'S'; }, [](const Arc&) { return 'A'; });
    EXPECT_EQ(ApplyCurveVisitor(kind, VariantCurvePtr2<double>(&kSegment)), 'S');
    EXPECT_EQ(ApplyCurveVisitor(kind, VariantCurvePtr2<double>(&kHalfCircle)), 'A');
    EXPECT_EQ(ApplyCurveVisitor(kind, VariantCurve2<double>(kHalfCircle)), 'A');
    EXPECT_TRUE((IsCurveVisitor<decltype(kind), double>::value));
    EXPECT_FALSE((IsCurveVisitor<int, double>::value));
}

TEST(MatchCurveVisitor, IndexGrowsAfterEveryEdge) {
    // The edges are a segment, an arc and a segment, appended in that order.
    PolyBuilder2<double> builder;
    builder.AppendSegment(Segment(0, 0, 1, 0));
    builder.AppendSegment(Arc(1, 1, 1, -kPi / 2, kPi));
    builder.AppendSegment(Segment(1, 2, 0, 2));
    for (unsigned long start : {0ul, 5ul}) {
        SCOPED_TRACE(start);
        std::vector<std::pair<char, unsigned long>> seen;
        // Each handler gets the running index, which starts at the given value and rises by one
        // after every edge. Index() reads start + 3 afterwards, so ForEachEdge must update this
        // visitor object, not a copy.
        auto visitor = MakeIndexedMatchCurveVisitor(
            [&](const Segment&, unsigned long i) { seen.emplace_back('S', i); },
            [&](const Arc&, unsigned long i) { seen.emplace_back('A', i); }, start);
        builder.ForEachEdge(visitor);
        const std::vector<std::pair<char, unsigned long>> expected = {
            {'S', start}, {'A', start + 1}, {'S', start + 2}};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(visitor.Index(), start + 3);
    }
}

TEST(MatchVisitor, OtherAlternativesGiveTheDefault) {
    const boost::variant<int, const Segment*> v1(&kSegment);
    const boost::variant<int, const Segment*> v2(3);
    // Only const Segment* has a handler. Any other alternative, here int, yields a
    // value-initialized result of the stated type, which is nullptr.
    auto visitor =
        lumvex::detail::MakeMatchVisitor<const Segment*>([](const Segment* p) { return p; });
    EXPECT_EQ(boost::apply_visitor(visitor, v1), &kSegment);
    EXPECT_EQ(boost::apply_visitor(visitor, v2), nullptr);
}

} // namespace

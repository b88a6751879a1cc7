// PlanObjectSetTest.cpp: membership, filing by class, order, visiting, bounds and transforms of
// a plan-object set.
#include "lumvex/ac/PlanObjectSet.hpp"

#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/Elements.hpp"
#include "lumvex/geom/GeometryExceptions.hpp"

#include <boost/range/distance.hpp>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace lumvex::ac;
using lumvex::geom::AABB;
using Box = AABB<double, 2>;
using glm::dvec2;
using lumvex::geom::CircularArc2;
using lumvex::geom::GeometryException;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

using Ptr = std::shared_ptr<PlanObject>;

// How many times each Select<T> lists p, for every T the set offers.
std::map<std::string, int> Listings(PlanObjectSet& set, const Ptr& p) {
    // Only classes that list p at least once get a key, so comparing the whole map also proves
    // that p is listed under no other class.
    std::map<std::string, int> listed;
    auto count = [&](const char* name, auto selection) {
        int n = 0;
        for (const auto& q : selection) {
            // Both pointers are turned into the address of the most derived object, because the
            // same object seen through different base classes may have different addresses.
            if (q.get() != nullptr && static_cast<const void*>(q.get()) ==
                                          static_cast<const void*>(dynamic_cast<void*>(p.get())))
                ++n;
        }
        if (n != 0)
            listed[name] = n;
    };
// The macro turns the class name into the key, so each key matches the class selected under it.
#define COUNT(T) count(#T, set.Select<T>())
    COUNT(Attribute);
    COUNT(LayerAttribute);
    COUNT(FillAttribute);
    COUNT(LineAttribute);
    COUNT(SolidLineAttribute);
    COUNT(DashedLineAttribute);
    COUNT(SolidFillAttribute);
    COUNT(VectorFillAttribute);
    COUNT(SymbolFillAttribute);
    COUNT(ImageFillAttribute);
    COUNT(SurfaceMaterialAttribute);
    COUNT(BuildingMaterialAttribute);
    COUNT(CompositeAttribute);
    COUNT(ZoneCategoryAttribute);
    COUNT(Element);
    COUNT(HotspotElement);
    COUNT(LineElement);
    COUNT(CircleOrEllipseElement);
    COUNT(ArcElement);
    COUNT(PolyLineElement);
    COUNT(HatchElement);
    COUNT(TextElement);
    COUNT(ZoneElement);
#undef COUNT
    return listed;
}

// A factory in the case table, so that cases of different classes can share one Case type.
template <class T> std::function<Ptr()> Maker() {
    return [] { return std::make_shared<T>(); };
}

// Lists the members in the set's iteration order, for comparison with the order in which they were
// added.
std::vector<const PlanObject*> Members(const PlanObjectSet& set) {
    std::vector<const PlanObject*> out;
    for (const Ptr& p : set)
        out.push_back(p.get());
    return out;
}

// Records which objects reach the Attribute and Element overloads.
class RootRecorder : public PlanObjectVisitor {
public:
    std::vector<const void*> attributes;
    std::vector<const void*> elements;
    void Visit(const std::shared_ptr<Attribute>& p) override { attributes.push_back(p.get()); }
    void Visit(const std::shared_ptr<Element>& p) override { elements.push_back(p.get()); }
};

// A plan object of a class the visitor does not know: its Accept records and visits nothing.
class UnknownObject : public PlanObject {
public:
    int accepted = 0;
    // Counting calls to Accept shows when the set asks the object to be visited.
    void Accept(PlanObjectVisitor&) override { ++accepted; }
};

} // namespace

// Each object is listed under its own class, under its intermediate base if it has one, and under
// its root, once each and under no sibling class.
TEST(PlanObjectSet, SelectListsEachObjectOnceUnderEveryClassItIsFoundBy) {
    struct Case {
        const char* name;
        std::function<Ptr()> make;
        std::map<std::string, int> listed;
    };
    const Case cases[] = {
        {"SolidFillAttribute",
         Maker<SolidFillAttribute>(),
         {{"FillAttribute", 1}, {"SolidFillAttribute", 1}, {"Attribute", 1}}},
        {"VectorFillAttribute",
         Maker<VectorFillAttribute>(),
         {{"FillAttribute", 1}, {"VectorFillAttribute", 1}, {"Attribute", 1}}},
        {"SymbolFillAttribute",
         Maker<SymbolFillAttribute>(),
         {{"FillAttribute", 1}, {"SymbolFillAttribute", 1}, {"Attribute", 1}}},
        {"ImageFillAttribute",
         Maker<ImageFillAttribute>(),
         {{"FillAttribute", 1}, {"ImageFillAttribute", 1}, {"Attribute", 1}}},
        {"plain FillAttribute", Maker<FillAttribute>(), {{"FillAttribute", 1}, {"Attribute", 1}}},
        {"plain LineAttribute", Maker<LineAttribute>(), {{"LineAttribute", 1}, {"Attribute", 1}}},
        {"SolidLineAttribute",
         Maker<SolidLineAttribute>(),
         {{"LineAttribute", 1}, {"SolidLineAttribute", 1}, {"Attribute", 1}}},
        {"DashedLineAttribute",
         Maker<DashedLineAttribute>(),
         {{"LineAttribute", 1}, {"DashedLineAttribute", 1}, {"Attribute", 1}}},
        {"SurfaceMaterialAttribute",
         Maker<SurfaceMaterialAttribute>(),
         {{"SurfaceMaterialAttribute", 1}, {"Attribute", 1}}},
        {"BuildingMaterialAttribute",
         Maker<BuildingMaterialAttribute>(),
         {{"BuildingMaterialAttribute", 1}, {"Attribute", 1}}},
        {"CompositeAttribute",
         Maker<CompositeAttribute>(),
         {{"CompositeAttribute", 1}, {"Attribute", 1}}},
        {"LayerAttribute", Maker<LayerAttribute>(), {{"LayerAttribute", 1}, {"Attribute", 1}}},
        {"ZoneCategoryAttribute",
         Maker<ZoneCategoryAttribute>(),
         {{"ZoneCategoryAttribute", 1}, {"Attribute", 1}}},
        {"HotspotElement", Maker<HotspotElement>(), {{"HotspotElement", 1}, {"Element", 1}}},
        {"LineElement", Maker<LineElement>(), {{"LineElement", 1}, {"Element", 1}}},
        {"CircleOrEllipseElement",
         Maker<CircleOrEllipseElement>(),
         {{"CircleOrEllipseElement", 1}, {"Element", 1}}},
        {"ArcElement", Maker<ArcElement>(), {{"ArcElement", 1}, {"Element", 1}}},
        {"PolyLineElement", Maker<PolyLineElement>(), {{"PolyLineElement", 1}, {"Element", 1}}},
        {"HatchElement", Maker<HatchElement>(), {{"HatchElement", 1}, {"Element", 1}}},
        {"TextElement", Maker<TextElement>(), {{"TextElement", 1}, {"Element", 1}}},
        {"ZoneElement", Maker<ZoneElement>(), {{"ZoneElement", 1}, {"Element", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set per case, so no earlier object can add listings.
        PlanObjectSet set;
        const Ptr p = c.make();
        EXPECT_TRUE(set.Add(p));
        EXPECT_EQ(Listings(set, p), c.listed);
    }
}

TEST(PlanObjectSet, AddingTheSamePointerTwiceKeepsOneMember) {
    PlanObjectSet set;
    auto fill = std::make_shared<SolidFillAttribute>();
    EXPECT_TRUE(set.Add(fill));
    // Add reports false for a pointer already in the set, even when it arrives as a pointer to the
    // base class.
    EXPECT_FALSE(set.Add(fill));
    EXPECT_FALSE(set.Add(std::shared_ptr<PlanObject>(fill)));
    EXPECT_EQ(set.size(), 1u);
    const std::map<std::string, int> once = {
        {"FillAttribute", 1}, {"SolidFillAttribute", 1}, {"Attribute", 1}};
    EXPECT_EQ(Listings(set, fill), once);

    // Equal contents are not the same object.
    auto twin = std::make_shared<SolidFillAttribute>(*fill);
    EXPECT_TRUE(set.Add(twin));
    EXPECT_EQ(set.size(), 2u);
}

TEST(PlanObjectSet, MembersAndSelectionsKeepTheOrderOfAdd) {
    PlanObjectSet set;
    std::vector<Ptr> added;
    std::vector<const void*> materials;
    // 40 objects cycle through three classes, so one class's selection is spread between the other
    // members.
    for (int i = 0; i < 40; ++i) {
        Ptr p;
        if (i % 3 == 0) {
            auto m = std::make_shared<SurfaceMaterialAttribute>();
            materials.push_back(m.get());
            p = m;
        } else if (i % 3 == 1) {
            p = std::make_shared<HotspotElement>();
        } else {
            p = std::make_shared<SolidFillAttribute>();
        }
        ASSERT_TRUE(set.Add(p));
        added.push_back(p);
    }
    std::vector<const PlanObject*> expected;
    for (const Ptr& p : added)
        expected.push_back(p.get());
    EXPECT_EQ(Members(set), expected);
    EXPECT_EQ(boost::distance(set), 40); // a Boost range, as the synchronisation walks it

    std::vector<const void*> selected;
    for (const std::shared_ptr<SurfaceMaterialAttribute>& m :
         set.Select<SurfaceMaterialAttribute>())
        selected.push_back(m.get());
    // Select keeps the order of Add as well, not just the iteration over all members.
    EXPECT_EQ(selected, materials);

    RootRecorder recorder;
    set.VisitAll(recorder);
    std::vector<const void*> visited = recorder.attributes;
    // Each object reaches exactly one of the two root overloads.
    EXPECT_EQ(visited.size() + recorder.elements.size(), added.size());
    std::vector<const void*> expectedAttributes;
    for (const Ptr& p : added)
        if (auto a = std::dynamic_pointer_cast<Attribute>(p))
            expectedAttributes.push_back(a.get());
    EXPECT_EQ(visited, expectedAttributes);
}

TEST(PlanObjectSet, SelectOfAClassWithoutMembersIsEmpty) {
    PlanObjectSet set;
    set.Add(std::make_shared<SurfaceMaterialAttribute>());
    EXPECT_TRUE(boost::empty(set.Select<LineElement>()));
    EXPECT_TRUE(boost::empty(set.Select<LineElement>())); // asked again, after it made the list
    const PlanObjectSet& constSet = set;
    EXPECT_TRUE(boost::empty(constSet.Select<ZoneElement>()));
    // Select also works on a const set and still lists subclasses under the root class.
    EXPECT_EQ(boost::size(constSet.Select<Attribute>()), 1);
}

TEST(PlanObjectSet, FailedAddLeavesTheSetUnchanged) {
    PlanObjectSet set;
    auto material = std::make_shared<SurfaceMaterialAttribute>();
    set.Add(material);

    // A pointer that shares an owner but no shared pointer owns the object itself.
    auto owner = std::make_shared<int>(0);
    SolidFillAttribute unowned;
    // An aliasing pointer: it shares the int's owner but points at a stack object that no shared
    // pointer owns.
    const Ptr alias(owner, &unowned);
    EXPECT_THROW(set.Add(alias), std::bad_weak_ptr);

    // The throw leaves nothing filed: the size, the members and every selection are as before.
    EXPECT_EQ(set.size(), 1u);
    EXPECT_THAT(Members(set), ElementsAre(material.get()));
    EXPECT_TRUE(boost::empty(set.Select<FillAttribute>()));
    EXPECT_TRUE(boost::empty(set.Select<SolidFillAttribute>()));
    EXPECT_EQ(boost::size(set.Select<Attribute>()), 1);
    // Not a member: a second try fails the same way instead of answering "already there".
    EXPECT_THROW(set.Add(alias), std::bad_weak_ptr);
    // The set still accepts and files new objects after the failed Add.
    EXPECT_TRUE(set.Add(std::make_shared<SolidFillAttribute>()));
    EXPECT_EQ(boost::size(set.Select<SolidFillAttribute>()), 1);
}

TEST(PlanObjectSet, NullObjectIsRefusedAndLeavesTheSetUnchanged) {
    PlanObjectSet set;
    auto material = std::make_shared<SurfaceMaterialAttribute>();
    set.Add(material);
    // Null is refused with this exact message, whether the pointer is typed as the base class or
    // as a subclass.
    EXPECT_THAT([&] { set.Add(Ptr()); },
                ThrowsMessage<std::invalid_argument>(StrEq("PlanObjectSet::Add: null object")));
    EXPECT_THROW(set.Add(std::shared_ptr<SurfaceMaterialAttribute>()), std::invalid_argument);
    EXPECT_EQ(set.size(), 1u);
    EXPECT_THAT(Members(set), ElementsAre(material.get()));
    EXPECT_EQ(boost::size(set.Select<SurfaceMaterialAttribute>()), 1);
    EXPECT_EQ(boost::size(set.Select<Attribute>()), 1);
}

TEST(PlanObjectSet, ObjectOfAnUnknownClassIsAMemberFiledUnderNoClass) {
    PlanObjectSet set;
    auto unknown = std::make_shared<UnknownObject>();
    EXPECT_TRUE(set.Add(unknown));
    // Filing an object calls Accept once; an object that visits nothing is still a member but
    // listed under no class.
    EXPECT_EQ(unknown->accepted, 1); // filing asks the object
    EXPECT_TRUE(Listings(set, unknown).empty());
    EXPECT_EQ(set.size(), 1u);
    RootRecorder recorder;
    set.VisitAll(recorder);
    // VisitAll calls Accept once more, so nothing about the object is remembered from filing.
    EXPECT_EQ(unknown->accepted, 2);
}

TEST(PlanObjectSet, VisitorOfAttributesSeesEveryAttributeAndNoElement) {
    PlanObjectSet set;
    std::vector<const void*> attributes;
    const std::vector<Ptr> objects = {std::make_shared<SolidFillAttribute>(),
                                      std::make_shared<HotspotElement>(),
                                      std::make_shared<DashedLineAttribute>(),
                                      std::make_shared<LineAttribute>(),
                                      std::make_shared<SurfaceMaterialAttribute>(),
                                      std::make_shared<ZoneElement>(),
                                      std::make_shared<LayerAttribute>()};
    for (const Ptr& p : objects) {
        set.Add(p);
        if (std::dynamic_pointer_cast<Attribute>(p))
            attributes.push_back(dynamic_cast<Attribute*>(p.get()));
    }
    struct AttributesOnly : PlanObjectVisitor {
        std::vector<const void*> seen;
        // Only the Attribute overload is overridden; elements pass without reaching it.
        void Visit(const std::shared_ptr<Attribute>& p) override { seen.push_back(p.get()); }
    } visitor;
    set.VisitAll(visitor);
    EXPECT_EQ(visitor.seen, attributes);
}

TEST(PlanObjectSet, ElementBoundsUniteTheBoundsOfTheElementsOnly) {
    PlanObjectSet onlyAttributes;
    onlyAttributes.Add(std::make_shared<SurfaceMaterialAttribute>());
    onlyAttributes.Add(std::make_shared<LayerAttribute>());
    // Without elements, the result is Box::Identity, for an empty set as well.
    EXPECT_EQ(onlyAttributes.ElementBounds(), Box::Identity());
    EXPECT_EQ(PlanObjectSet().ElementBounds(), Box::Identity());

    PlanObjectSet oneHotspot;
    auto hotspot = std::make_shared<HotspotElement>();
    hotspot->position = {3, -4};
    oneHotspot.Add(hotspot);
    EXPECT_EQ(oneHotspot.ElementBounds(), Box::FromPoints(dvec2(3, -4)));

    PlanObjectSet mixed;
    mixed.Add(hotspot);
    auto line = std::make_shared<LineElement>();
    line->segment = {-1, 0, 2, 5};
    mixed.Add(line);
    auto circle = std::make_shared<CircleOrEllipseElement>();
    circle->centre = {10, 0};
    circle->radius = 1;
    mixed.Add(circle);
    mixed.Add(std::make_shared<PolyLineElement>()); // empty: the empty box changes nothing
    mixed.Add(std::make_shared<SurfaceMaterialAttribute>());
    // Hotspot (3, -4), line -1..2 by 0..5, circle 9..11 by -1..1; their union is -1..11 by -4..5,
    // and the attribute adds nothing.
    EXPECT_EQ(mixed.ElementBounds(), Box(dvec2(-1, -4), dvec2(11, 5)));
}

TEST(PlanObjectSet, TransformAllElementsMovesEveryElementAndNoAttribute) {
    PlanObjectSet set;
    auto hotspot = std::make_shared<HotspotElement>();
    hotspot->position = {1, 1};
    auto arc = std::make_shared<ArcElement>();
    arc->arc = CircularArc2<double>(0, 0, 1, 0, 1);
    auto category = std::make_shared<ZoneCategoryAttribute>();
    category->color = {0.5, 0.5, 0.5};
    set.Add(hotspot);
    set.Add(category);
    set.Add(arc);
    glm::dmat3 shift(1.0);
    // glm is column-major, so the third column holds the translation (2, 3).
    shift[2] = glm::dvec3(2, 3, 1);
    set.TransformAllElements(shift);
    // Both elements move by (2, 3); the attribute's colour does not change.
    EXPECT_EQ(hotspot->position, dvec2(3, 4));
    EXPECT_EQ(arc->arc.center, dvec2(2, 3));
    EXPECT_EQ(category->color.red, 0.5);
    EXPECT_EQ(set.ElementBounds(), Box::Union(hotspot->Bounds(), arc->Bounds()));
}

TEST(PlanObjectSet, ElementThatRefusesTheTransformStopsTheWalkUnchanged) {
    PlanObjectSet set;
    auto before = std::make_shared<HotspotElement>();
    auto arc = std::make_shared<ArcElement>();
    arc->arc = CircularArc2<double>(0, 0, 1, 0, 1);
    auto after = std::make_shared<HotspotElement>();
    set.Add(before);
    set.Add(arc);
    set.Add(after);
    glm::dmat3 stretch(1.0);
    // Doubling x only is not a similarity, so the arc refuses it.
    stretch[0][0] = 2;
    EXPECT_THAT([&] { set.TransformAllElements(stretch); },
                ThrowsMessage<GeometryException>(
                    StrEq("Circular arcs can only be transformed by a similarity!")));
    // The arc is left as it was, and the element after it is never reached and keeps its default
    // position.
    EXPECT_EQ(arc->arc, CircularArc2<double>(0, 0, 1, 0, 1));
    EXPECT_EQ(after->position, dvec2(0, 0));
}

TEST(PlanObjectSet, CopiesShareMembersButGrowApart) {
    PlanObjectSet set;
    auto layer = std::make_shared<LayerAttribute>();
    set.Add(layer);
    PlanObjectSet copy = set;
    // The copy holds the same pointers, so adding the shared layer again is refused.
    EXPECT_FALSE(copy.Add(layer));
    EXPECT_TRUE(copy.Add(std::make_shared<LayerAttribute>()));
    EXPECT_EQ(set.size(), 1u);
    // Adding to the copy changes neither the original's size nor its selections.
    EXPECT_EQ(boost::size(copy.Select<LayerAttribute>()), 2);
    EXPECT_EQ(boost::size(set.Select<LayerAttribute>()), 1);
}

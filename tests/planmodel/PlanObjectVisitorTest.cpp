// PlanObjectVisitorTest.cpp: Accept reaches the overload of the object's own class, and
// overloads a visitor leaves alone hand the object to their base class's overload.
#include "lumvex/ac/PlanObjectVisitor.hpp"

#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/Elements.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace lumvex::ac;

namespace {

// One recorded visit: which overload ran, by class name, and the address of the object it
// received. The tests compare that address with the original object's address to show the same
// object arrived, not a copy.
struct Call {
    std::string overload;
    const void* object;
};

// Records every overload it is called with.
class RecordAllVisitor : public PlanObjectVisitor {
public:
    // Every visit in the order it happened, so a test can check both how many overloads ran and
    // which one.
    std::vector<Call> calls;

// Each use stringizes the class name into the record and overrides that class's overload. Because
// every overload is overridden, any overload Accept reaches leaves a trace, and any extra call
// shows up as a second entry.
#define RECORD(X)                                                                                  \
    void Visit(const std::shared_ptr<X>& p) override { calls.push_back({#X, p.get()}); }
    RECORD(Attribute)
    RECORD(FillAttribute)
    RECORD(LineAttribute)
    RECORD(SolidFillAttribute)
    RECORD(VectorFillAttribute)
    RECORD(SymbolFillAttribute)
    RECORD(ImageFillAttribute)
    RECORD(SolidLineAttribute)
    RECORD(DashedLineAttribute)
    RECORD(SurfaceMaterialAttribute)
    RECORD(BuildingMaterialAttribute)
    RECORD(CompositeAttribute)
    RECORD(LayerAttribute)
    RECORD(ZoneCategoryAttribute)
    RECORD(Element)
    RECORD(HotspotElement)
    RECORD(LineElement)
    RECORD(CircleOrEllipseElement)
    RECORD(ArcElement)
    RECORD(PolyLineElement)
    RECORD(HatchElement)
    RECORD(TextElement)
    RECORD(ZoneElement)
#undef RECORD
};

// Overrides only the family overloads, so the defaults of the others must forward.
class FamilyVisitor : public PlanObjectVisitor {
public:
    // Only the two attribute families and the two roots are overridden. A SolidFillAttribute
    // therefore lands here only if its own default overload passes the object on to the
    // FillAttribute overload.
    std::vector<Call> calls;
    void Visit(const std::shared_ptr<Attribute>& p) override {
        calls.push_back({"Attribute", p.get()});
    }
    void Visit(const std::shared_ptr<FillAttribute>& p) override {
        calls.push_back({"FillAttribute", p.get()});
    }
    void Visit(const std::shared_ptr<LineAttribute>& p) override {
        calls.push_back({"LineAttribute", p.get()});
    }
    void Visit(const std::shared_ptr<Element>& p) override {
        calls.push_back({"Element", p.get()});
    }
};

// Overrides only the two roots.
class RootVisitor : public PlanObjectVisitor {
public:
    // With only the roots overridden, a DashedLineAttribute must pass through two defaults,
    // DashedLineAttribute to LineAttribute and then to Attribute, before it is recorded.
    std::vector<Call> calls;
    void Visit(const std::shared_ptr<Attribute>& p) override {
        calls.push_back({"Attribute", p.get()});
    }
    void Visit(const std::shared_ptr<Element>& p) override {
        calls.push_back({"Element", p.get()});
    }
};

// One row per class the tests build. Where a class has no intermediate family, family equals root.
// The family classes themselves, FillAttribute and LineAttribute, are also rows, with own and
// family equal.
struct ClassCase {
    const char* own;    // the object's class: the overload Accept must call
    const char* family; // the overload the defaults forward to first
    const char* root;   // Attribute or Element
    // Builds a fresh object owned by a shared_ptr. The last test shows that Accept fails on an
    // object no shared_ptr owns.
    std::function<std::shared_ptr<PlanObject>()> make;
};

// The factory returns make_shared<T> upcast to PlanObject, so every test calls Accept through the
// base type, never through the concrete class.
template <class T> std::function<std::shared_ptr<PlanObject>()> Maker() {
    return [] { return std::make_shared<T>(); };
}

const ClassCase kClasses[] = {
    {"FillAttribute", "FillAttribute", "Attribute", Maker<FillAttribute>()},
    {"SolidFillAttribute", "FillAttribute", "Attribute", Maker<SolidFillAttribute>()},
    {"VectorFillAttribute", "FillAttribute", "Attribute", Maker<VectorFillAttribute>()},
    {"SymbolFillAttribute", "FillAttribute", "Attribute", Maker<SymbolFillAttribute>()},
    {"ImageFillAttribute", "FillAttribute", "Attribute", Maker<ImageFillAttribute>()},
    {"LineAttribute", "LineAttribute", "Attribute", Maker<LineAttribute>()},
    {"SolidLineAttribute", "LineAttribute", "Attribute", Maker<SolidLineAttribute>()},
    {"DashedLineAttribute", "LineAttribute", "Attribute", Maker<DashedLineAttribute>()},
    {"SurfaceMaterialAttribute", "Attribute", "Attribute", Maker<SurfaceMaterialAttribute>()},
    {"BuildingMaterialAttribute", "Attribute", "Attribute", Maker<BuildingMaterialAttribute>()},
    {"CompositeAttribute", "Attribute", "Attribute", Maker<CompositeAttribute>()},
    {"LayerAttribute", "Attribute", "Attribute", Maker<LayerAttribute>()},
    {"ZoneCategoryAttribute", "Attribute", "Attribute", Maker<ZoneCategoryAttribute>()},
    {"HotspotElement", "Element", "Element", Maker<HotspotElement>()},
    {"LineElement", "Element", "Element", Maker<LineElement>()},
    {"CircleOrEllipseElement", "Element", "Element", Maker<CircleOrEllipseElement>()},
    {"ArcElement", "Element", "Element", Maker<ArcElement>()},
    {"PolyLineElement", "Element", "Element", Maker<PolyLineElement>()},
    {"HatchElement", "Element", "Element", Maker<HatchElement>()},
    {"TextElement", "Element", "Element", Maker<TextElement>()},
    {"ZoneElement", "Element", "Element", Maker<ZoneElement>()},
};

} // namespace

// RecordAllVisitor overrides every overload. Exactly one entry therefore proves Accept calls only
// the object's own overload and never also a base one.
TEST(PlanObjectVisitor, AcceptCallsTheOverloadOfTheObjectsOwnClassOnce) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.own);
        const std::shared_ptr<PlanObject> object = c.make();
        RecordAllVisitor visitor;
        object->Accept(visitor);
        // ASSERT rather than EXPECT, so calls[0] is never read when the vector is empty.
        ASSERT_EQ(visitor.calls.size(), 1u);
        EXPECT_EQ(visitor.calls[0].overload, c.own);
        EXPECT_EQ(visitor.calls[0].object, object.get());
    }
}

// Each visitor is fresh, so its one entry belongs to this object alone. For example, a
// SolidLineAttribute is recorded as LineAttribute by FamilyVisitor and as Attribute by
// RootVisitor.
TEST(PlanObjectVisitor, DefaultOverloadsForwardToTheFamilyThenTheRoot) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.own);
        const std::shared_ptr<PlanObject> object = c.make();
        FamilyVisitor family;
        object->Accept(family);
        ASSERT_EQ(family.calls.size(), 1u);
        EXPECT_EQ(family.calls[0].overload, c.family);
        EXPECT_EQ(family.calls[0].object, object.get());

        RootVisitor root;
        object->Accept(root);
        ASSERT_EQ(root.calls.size(), 1u);
        EXPECT_EQ(root.calls[0].overload, c.root);
        EXPECT_EQ(root.calls[0].object, object.get());
    }
}

// Keeper overrides only the Attribute overload, so a SolidFillAttribute reaches it through two
// forwarding defaults. Keeping the pointer it receives must keep the object alive once the local
// fill is gone.
TEST(PlanObjectVisitor, TheForwardedPointerSharesOwnership) {
    struct Keeper : PlanObjectVisitor {
        std::shared_ptr<Attribute> kept;
        void Visit(const std::shared_ptr<Attribute>& p) override { kept = p; }
    } keeper;
    std::weak_ptr<SolidFillAttribute> watch;
    {
        auto fill = std::make_shared<SolidFillAttribute>();
        watch = fill;
        fill->Accept(keeper);
    }
    EXPECT_FALSE(watch.expired()); // the visitor's copy keeps the fill alive
    // Keeper holds the last owner, so releasing it destroys the object and the weak_ptr expires.
    keeper.kept.reset();
    EXPECT_TRUE(watch.expired());
}

// A base PlanObject reaches no overload at all, even though RecordAllVisitor overrides every one.
TEST(PlanObjectVisitor, PlainPlanObjectVisitsNothing) {
    RecordAllVisitor visitor;
    std::make_shared<PlanObject>()->Accept(visitor);
    EXPECT_TRUE(visitor.calls.empty());
}

// Accept needs a shared_ptr that already owns the object. On a stack object it throws
// std::bad_weak_ptr, and the empty record shows that no Visit ran before the throw.
TEST(PlanObjectVisitor, ObjectNotOwnedBySharedPointerFailsWithBadWeakPtr) {
    RecordAllVisitor visitor;
    SolidFillAttribute onStack;
    EXPECT_THROW(onStack.Accept(visitor), std::bad_weak_ptr);
    HotspotElement hotspot;
    EXPECT_THROW(hotspot.Accept(visitor), std::bad_weak_ptr);
    EXPECT_TRUE(visitor.calls.empty());
}

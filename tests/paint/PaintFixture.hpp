// PaintFixture.hpp: a palette controller with a current paint material read back from the
// project, running paint mode over queued clicks, and the surface fields of element records.
#pragma once

#include "ApplicationState.hpp"
#include "controllers/PaletteController.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/ac/interop/AttributeResources.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"
#include "support/ModelBuilders.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The surface fields of a record in record order; empty for kinds without any.
inline std::vector<API_OverriddenAttribute*> SurfaceFields(API_Element& e) {
    switch (TypeOf(e.header)) {
    case API_ElemType_Wall:
        return {&e.wall.refSurface, &e.wall.oppSurface, &e.wall.sideSurface};
    case API_ElemType_Slab:
        return {&e.slab.topSurface, &e.slab.sideSurface, &e.slab.bottomSurface};
    case API_ElemType_Shell:
        return {&e.shell.bottomSurface, &e.shell.sideSurface, &e.shell.topSurface};
    case API_ElemType_Roof:
        return {&e.roof.topSurface, &e.roof.bottomSurface, &e.roof.sideSurface};
    case API_ElemType_Mesh:
        return {&e.mesh.topSurface, &e.mesh.sideSurface, &e.mesh.bottomSurface};
    case API_ElemType_FiveSurface: {
        auto& s = e.fiveSurface.surfaces;
        return {&s[0], &s[1], &s[2], &s[3], &s[4]};
    }
    case API_ElemType_OneSurface:
        return {&e.oneSurface.surface};
    case API_ElemType_Morph:
        return {&e.morph.material};
    default:
        return {};
    }
}

// One material parameter (type 9) or another numeric one.
inline API_AddParType Parameter(const char* name, double value,
                                API_AddParTypeID type = API_ParType_Material) {
    API_AddParType p;
    std::memset(&p, 0, sizeof p);
    p.typeID = type;
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.value.real = value;
    return p;
}

inline std::vector<char> ParameterBytes(const std::vector<API_AddParType>& parameters) {
    std::vector<char> bytes(parameters.size() * sizeof(API_AddParType));
    if (!parameters.empty())
        std::memcpy(bytes.data(), parameters.data(), bytes.size());
    return bytes;
}

// The parameter entries an element's memo holds.
inline std::vector<API_AddParType> StoredParameters(const API_Guid& guid) {
    const std::vector<char> bytes = hostsim::Element(guid)->parts.paramBytes;
    std::vector<API_AddParType> parameters(bytes.size() / sizeof(API_AddParType));
    if (!parameters.empty())
        std::memcpy(parameters.data(), bytes.data(), parameters.size() * sizeof(API_AddParType));
    return parameters;
}

// Live host memory, to see that paint mode gives back what it took.
struct HostMemory {
    int handles = hostsim::LiveHandles();
    int pointers = hostsim::LivePointers();
    int locations = hostsim::LiveHeapLocations();
    int meshBodies = hostsim::LiveMeshBodies();
    bool operator==(const HostMemory& o) const {
        return handles == o.handles && pointers == o.pointers && locations == o.locations &&
               meshBodies == o.meshBodies;
    }
};

// Captures standard error while it lives.
class CapturedStdErr {
public:
    CapturedStdErr() : saved(std::cerr.rdbuf(text.rdbuf())) {}
    ~CapturedStdErr() { std::cerr.rdbuf(saved); }
    std::string Text() const { return text.str(); }

private:
    std::ostringstream text;
    std::streambuf* saved;
};

class PaintFixture : public ::testing::Test {
public:
    void SetUp() override {
        pelmo::separator_ustr = std::u16string(1, u'|');
        pelmo::keepClicking = true;
        oldMaterial = AddSurfaceMaterial("Old");
        otherMaterial = AddSurfaceMaterial("Other");
        paintIndex = hostsim::AddPaintMaterial(hostsim::PaintMaterialName{});
        controller.ChangeMaterial(ReadMaterial(paintIndex));
    }
    void TearDown() override {
        pelmo::keepClicking = false;
        pelmo::separator_ustr.clear();
    }

    // A surface material of the project read back as the palette reads it.
    static std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute> ReadMaterial(Int32 index) {
        lumvex::ac::interop::SynchronizationContext context;
        lumvex::ac::interop::SurfaceMaterialResource resource;
        resource.attribute.header.index = index;
        auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
        resource.Api2Model(material, context, 1);
        return material;
    }

    void Method(pelmo::dialogs::PaintMethod method) { controller.ChangePaintMethod(method); }

    // Queues the clicks and runs paint mode until it ends.
    void Run(const std::vector<hostsim::Click>& clicks) {
        for (const hostsim::Click& click : clicks)
            hostsim::QueueClick(click);
        controller.TogglePaintMode();
    }

    API_Element Record(const API_Guid& guid) { return hostsim::Element(guid)->record; }

    // `before` with the given surface fields (from 1) set to the paint material.
    API_Element Painted(API_Element before, const std::vector<int>& fields) {
        std::vector<API_OverriddenAttribute*> all = SurfaceFields(before);
        // Member by member, as the host writes them: the padding stays that of `before`.
        for (int f : fields) {
            API_OverriddenAttribute& field = *all.at(static_cast<std::size_t>(f - 1));
            field.attributeIndex = paintIndex;
            field.overridden = true;
        }
        return before;
    }

    // The numbers (from 1) of the fields that hold the paint material.
    std::vector<int> PaintedFields(const API_Guid& guid) {
        API_Element record = Record(guid);
        std::vector<int> found;
        std::vector<API_OverriddenAttribute*> all = SurfaceFields(record);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->attributeIndex == paintIndex)
                found.push_back(static_cast<int>(i) + 1);
        return found;
    }

    pelmo::PaletteController controller{"pelmo_product_db.xml"};
    Int32 oldMaterial = 0;
    Int32 otherMaterial = 0;
    Int32 paintIndex = 0;
};

inline bool SameBytes(const API_Element& a, const API_Element& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

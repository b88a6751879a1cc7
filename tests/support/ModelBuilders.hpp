// ModelBuilders.hpp: small projects for tests that click the 3D model: surface materials, and
// walls, slabs, curtain walls and morphs with geometry.
#pragma once

#include "HostAPI.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"
#include "support/ElementHeads.hpp"

#include <cstring>
#include <string>
#include <vector>

// A surface material of the given name and shine; returns its index.
inline Int32 AddSurfaceMaterial(const std::string& name, Int16 shine = 0) {
    API_Attribute a{};
    a.header.typeID = API_AttrType_SurfaceMaterial;
    a.material.shine = shine;
    return hostsim::AddAttribute(a, std::u16string(name.begin(), name.end()));
}

inline API_OverriddenAttribute Surface(Int32 index) { return {index, true}; }

inline API_Guid AddWall(API_Coord beg, API_Coord end, bool flipped, Int32 ref, Int32 opp,
                        Int32 side, double thickness = 0.3, double height = 3.0) {
    API_Element e{};
    SetType(e.header, API_ElemType_Wall);
    e.wall.begC = beg;
    e.wall.endC = end;
    e.wall.flipped = flipped;
    e.wall.refSurface = Surface(ref);
    e.wall.oppSurface = Surface(opp);
    e.wall.sideSurface = Surface(side);
    hostsim::ElementGeometry g;
    g.thickness = thickness;
    g.prism.height = height;
    return hostsim::AddElement(e, {}, g);
}

// A slab or shell over a prism.
inline API_Guid AddSlab(const hostsim::Prism& prism, Int32 top, Int32 bottom, Int32 side,
                        API_ElemTypeID type = API_ElemType_Slab) {
    API_Element e{};
    SetType(e.header, type);
    if (type == API_ElemType_Shell) {
        e.shell.topSurface = Surface(top);
        e.shell.bottomSurface = Surface(bottom);
        e.shell.sideSurface = Surface(side);
    } else {
        e.slab.topSurface = Surface(top);
        e.slab.bottomSurface = Surface(bottom);
        e.slab.sideSurface = Surface(side);
    }
    hostsim::ElementGeometry g;
    g.prism = prism;
    return hostsim::AddElement(e, {}, g);
}

inline hostsim::Prism Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    hostsim::Prism p;
    p.outline = hostsim::Rectangle(x0, y0, x1, y1);
    p.bottom = z0;
    p.height = z1 - z0;
    return p;
}

// A curtain wall: one frame per frame box and one panel per panel box, in the memo's first
// frame and panel lists, with the given materials.
inline API_Guid AddCurtainWall(const std::vector<hostsim::Prism>& frames,
                               const std::vector<hostsim::Prism>& panels, Int32 frameMaterial,
                               Int32 panelMaterial) {
    API_Element e{};
    SetType(e.header, API_ElemType_CurtainWall);
    e.curtainWall.frameMaterial = Surface(frameMaterial);
    e.curtainWall.panelMaterial = Surface(panelMaterial);
    e.curtainWall.nFrames = static_cast<Int32>(frames.size());
    e.curtainWall.nPanels = static_cast<Int32>(panels.size());
    hostsim::ElementParts parts;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        API_CWFrameType frame{};
        frame.material = Surface(frameMaterial);
        parts.cWallFrames.push_back(frame);
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        API_CWPanelType panel{};
        panel.outerSurfaceMaterial = panel.innerSurfaceMaterial = panel.cutSurfaceMaterial =
            panel.frameMaterial = panelMaterial;
        panel.outerOverridden = panel.innerOverridden = panel.cutOverridden = true;
        parts.cWallPanels.push_back(panel);
    }
    hostsim::ElementGeometry g;
    g.frames = frames;
    g.panels = panels;
    return hostsim::AddElement(e, parts, g);
}

// A morph whose memo holds the mesh body and one face-table entry per given material.
inline API_Guid AddMorph(const Modeler::MeshBody& body, Int32 material,
                         const std::vector<API_OverriddenAttribute>& faces) {
    API_Element e{};
    SetType(e.header, API_ElemType_Morph);
    e.morph.material = Surface(material);
    hostsim::ElementParts parts;
    parts.morphBody = body;
    parts.morphMaterials = faces;
    return hostsim::AddElement(e, parts);
}

// Fetches a 3D component of a kind and index; returns the host's code.
inline GSErrCode Fetch(API_Component3D& c, API_3DTypeID type, Int32 index) {
    c = API_Component3D{};
    c.header.typeID = type;
    c.header.index = index;
    return ACAPI_3D_GetComponent(&c);
}

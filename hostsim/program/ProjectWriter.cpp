// ProjectWriter.cpp: writing the open project in the project file's format.
#include "HostAPI.hpp"
#include "HostError.hpp"
#include "ProjectFile.hpp"
#include "ProjectFileDetail.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"

#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace hostprogram {
namespace {

using detail::ToU8;
using detail::TypeOf;

// Formats with 15 significant digits in the stream's default notation, so 0.1 becomes "0.1" and
// 3.0 becomes "3" with no trailing zeros; the stream takes the global C++ locale in effect when it
// is built.
std::string Number(double value) {
    std::ostringstream s;
    s.precision(15);
    s << value;
    return s.str();
}

// Walks the project index together with the host simulator's attribute and element stores and
// appends XML nodes under a given root; it keeps a reference to the index, so the index must
// outlive the writer.
class Writer {
public:
    explicit Writer(const ProjectIndex& project) : project(project) {}

    // Children come in a fixed order: one "attributes" node holding fills and then materials,
    // "library-parts" only when the index has any, then "elements", which is appended even when
    // there are no elements.
    void Write(pugi::xml_node root) {
        pugi::xml_node attributes = root.append_child("attributes");
        WriteFills(attributes);
        WriteMaterials(attributes);
        if (!project.libraryParts.empty()) {
            pugi::xml_node parts = root.append_child("library-parts");
            // Parts are written in vector order, and WriteElement later reads an element's libInd
            // as a 1-based position in this same vector, so the two must stay aligned.
            for (const hostsim::LibPartDefinition& part : project.libraryParts) {
                pugi::xml_node node = parts.append_child("library-part");
                node.append_attribute("name") = ToU8(part.name).c_str();
                node.append_attribute("a") = Number(part.a).c_str();
                node.append_attribute("b") = Number(part.b).c_str();
                // A part's own default parameters go through the same parameter writer as the
                // parameters of placed elements, so both get identical type and value formatting.
                for (const hostsim::LibPartParameter& p : part.parameters)
                    WriteParameter(node.append_child("parameter"), p.name, p.typeID, p.real,
                                   p.text);
            }
        }
        pugi::xml_node elements = root.append_child("elements");
        for (const ProjectElement& element : project.elements)
            WriteElement(elements, element);
    }

private:
    // Scans fill slots 1 through AttributeSlots inclusive and skips slots with no stored fill, so
    // written indices can have gaps; "index" records the slot number, not a running count.
    void WriteFills(pugi::xml_node attributes) {
        const Int32 slots = hostsim::AttributeSlots(API_AttrType_Fill);
        for (Int32 i = 1; i <= slots; ++i) {
            const auto fill = hostsim::Attribute(API_AttrType_Fill, i);
            if (!fill)
                continue;
            pugi::xml_node node = attributes.append_child("fill");
            node.append_attribute("name") = ToU8(fill->name).c_str();
            node.append_attribute("index") = i;
            const API_FillSubtype sub = fill->record.filltype.subType;
            // Any subtype other than vector, symbol or image is written as "solid".
            node.append_attribute("kind") = sub == APIFill_Vector   ? "vector"
                                            : sub == APIFill_Symbol ? "symbol"
                                            : sub == APIFill_Image  ? "image"
                                                                    : "solid";
        }
    }

    // Joins the three channels with single spaces, for example red 1, green 0.5, blue 0 gives "1
    // 0.5 0".
    static std::string Rgb(const API_RGBColor& c) {
        return Number(c.red) + " " + Number(c.green) + " " + Number(c.blue);
    }

    // Uses the same 1-based slot scan as fills; the scalar fields are assigned directly and
    // formatted by pugixml rather than by Number, while colours go through Rgb.
    void WriteMaterials(pugi::xml_node attributes) {
        const Int32 slots = hostsim::AttributeSlots(API_AttrType_SurfaceMaterial);
        for (Int32 i = 1; i <= slots; ++i) {
            const auto stored = hostsim::Attribute(API_AttrType_SurfaceMaterial, i);
            if (!stored)
                continue;
            const API_MaterialType& m = stored->record.material;
            pugi::xml_node node = attributes.append_child("material");
            node.append_attribute("name") = ToU8(stored->name).c_str();
            node.append_attribute("index") = i;
            node.append_attribute("type") = m.materialType;
            node.append_attribute("ambient") = m.ambientPc;
            node.append_attribute("diffuse") = m.diffusePc;
            node.append_attribute("specular") = m.specularPc;
            node.append_attribute("transparency") = m.transparencyPc;
            node.append_attribute("shine") = m.shine;
            node.append_attribute("transparency-attenuation") = m.transparencyAttenuation;
            node.append_attribute("emission-attenuation") = m.emissionAttenuation;
            node.append_attribute("colour") = Rgb(m.surfaceRGB).c_str();
            node.append_attribute("specular-colour") = Rgb(m.specularRGB).c_str();
            node.append_attribute("emission-colour") = Rgb(m.emissionRGB).c_str();
            node.append_attribute("fill") = m.fillIndex;
            node.append_attribute("fill-pen") = m.fillColorPen;
            // The texture attribute is left out when the path is empty, so its absence means no
            // texture.
            if (!stored->texturePath.empty())
                node.append_attribute("texture") = stored->texturePath.c_str();
        }
    }

    // Material parameters carry a material index in the real value, which is truncated to Int32
    // and written as the material's name. An index with no material gives an empty value. Text and
    // long text are written as UTF-8, and every other type ID is written as "real" through Number.
    void WriteParameter(pugi::xml_node node, const std::string& name, API_AddParTypeID type,
                        double real, const std::u16string& text) {
        node.append_attribute("name") = name.c_str();
        if (type == API_ParType_Material) {
            node.append_attribute("type") = "material";
            node.append_attribute("value") = MaterialOf(static_cast<Int32>(real)).c_str();
        } else if (type == API_ParType_Text || type == API_ParType_LongText) {
            node.append_attribute("type") = "text";
            node.append_attribute("value") = ToU8(text).c_str();
        } else {
            node.append_attribute("type") = "real";
            node.append_attribute("value") = Number(real).c_str();
        }
    }

    // Indices of 0 or below are never looked up. An empty result means "no material", and Surface
    // relies on this to omit the attribute.
    static std::string MaterialOf(Int32 index) {
        const auto stored =
            index > 0 ? hostsim::Attribute(API_AttrType_SurfaceMaterial, index) : std::nullopt;
        return stored ? ToU8(stored->name) : std::string();
    }

    // When the index resolves to no material name, the attribute is left out entirely. The
    // override's other fields are not read here.
    static void Surface(pugi::xml_node node, const char* name, const API_OverriddenAttribute& a) {
        const std::string material = MaterialOf(a.attributeIndex);
        if (!material.empty())
            node.append_attribute(name) = material.c_str();
    }

    // Writes one attribute per face field that FaceFields reports; each goes through Surface, so
    // faces without a resolvable material leave no attribute.
    static void WriteFaces(pugi::xml_node node, API_Element e) {
        for (const FaceField& face : FaceFields(e))
            Surface(node, face.name, *face.field);
    }

    // Writes each point as "x y" and separates points with ", ", so (0,0),(2,1.5) becomes "0 0, 2
    // 1.5"; an empty list gives "".
    static std::string Outline(const std::vector<API_Coord>& points) {
        std::string text;
        for (const API_Coord& c : points)
            text += (text.empty() ? "" : ", ") + Number(c.x) + " " + Number(c.y);
        return text;
    }

    // Writes the outline, takes level from the prism bottom and height from the prism height, all
    // three through Number.
    static void Prism(pugi::xml_node node, const hostsim::Prism& prism) {
        node.append_attribute("outline") = Outline(prism.outline).c_str();
        node.append_attribute("level") = Number(prism.bottom).c_str();
        node.append_attribute("height") = Number(prism.height).c_str();
    }

    // An element whose guid no longer resolves is skipped and leaves no node. The node name comes
    // from the index's kind string, not from the element type, and types not handled in the switch
    // get a node with only its id.
    void WriteElement(pugi::xml_node elements, const ProjectElement& element) {
        const auto stored = hostsim::Element(element.guid);
        if (!stored)
            return;
        const API_Element& e = stored->record;
        const hostsim::ElementGeometry& g = stored->geometry;
        pugi::xml_node node = elements.append_child(element.kind.c_str());
        node.append_attribute("id") = element.id.c_str();
        const API_ElemTypeID type = TypeOf(e.header);
        switch (type) {
        case API_ElemType_Wall:
            // A wall is written as its reference line, begin and end, plus thickness and vertical
            // extent from the geometry, not as a polygon outline.
            node.append_attribute("begin") =
                (Number(e.wall.begC.x) + " " + Number(e.wall.begC.y)).c_str();
            node.append_attribute("end") =
                (Number(e.wall.endC.x) + " " + Number(e.wall.endC.y)).c_str();
            node.append_attribute("thickness") = Number(g.thickness).c_str();
            node.append_attribute("level") = Number(g.prism.bottom).c_str();
            node.append_attribute("height") = Number(g.prism.height).c_str();
            // Written only when true, so a missing attribute means not flipped.
            if (e.wall.flipped)
                node.append_attribute("flipped") = "true";
            WriteFaces(node, e);
            break;
        case API_ElemType_Column:
        case API_ElemType_Beam:
            Prism(node, g.prism);
            if (g.material > 0)
                node.append_attribute("material") = MaterialOf(g.material).c_str();
            break;
        case API_ElemType_Window:
        case API_ElemType_Door:
        case API_ElemType_Skylight:
        case API_ElemType_Object:
        case API_ElemType_Lamp: {
            Prism(node, g.prism);
            if (g.material > 0)
                node.append_attribute("material") = MaterialOf(g.material).c_str();
            // Objects and lamps keep their library index in the object record, while windows,
            // doors and skylights keep it in the window record.
            const Int32 libInd = type == API_ElemType_Object || type == API_ElemType_Lamp
                                     ? e.object.libInd
                                     : e.window.libInd;
            // libInd is 1-based: with three parts, 3 selects libraryParts[2] and 4 is skipped. A
            // value of 0 or below, or one past the end, writes neither the library-part name nor
            // any parameters.
            if (libInd > 0 && static_cast<std::size_t>(libInd) <= project.libraryParts.size()) {
                node.append_attribute("library-part") =
                    ToU8(project.libraryParts[libInd - 1].name).c_str();
                // paramBytes is read as packed API_AddParType records. The loop steps by the
                // record size and ignores any trailing partial record. Each record is copied out
                // with memcpy rather than cast in place, because the char buffer gives no
                // alignment guarantee for the record type.
                const std::vector<char>& bytes = stored->parts.paramBytes;
                for (std::size_t i = 0; i + sizeof(API_AddParType) <= bytes.size();
                     i += sizeof(API_AddParType)) {
                    API_AddParType p;
                    std::memcpy(&p, bytes.data() + i, sizeof p);
                    std::u16string text;
                    // Copies UTF-16 units up to the first zero or up to API_AddParTextCapacity,
                    // whichever comes first, so a full buffer with no terminator still stops in
                    // bounds.
                    for (std::size_t k = 0; k < API_AddParTextCapacity && p.value.uStr[k] != 0; ++k)
                        text += static_cast<char16_t>(p.value.uStr[k]);
                    WriteParameter(node.append_child("parameter"), p.name, p.typeID, p.value.real,
                                   text);
                }
            }
            break;
        }
        case API_ElemType_Slab:
        case API_ElemType_Shell:
            Prism(node, g.prism);
            WriteFaces(node, e);
            break;
        // A roof gets the prism and face materials, then its own thickness, slope, height, k1, k2
        // and d; k1 and k2 are assigned directly rather than through Number.
        case API_ElemType_Roof:
            Prism(node, g.prism);
            WriteFaces(node, e);
            node.append_attribute("thickness") = Number(e.roof.thickness).c_str();
            node.append_attribute("slope") = Number(e.roof.slopeAngle).c_str();
            node.append_attribute("z0") = Number(e.roof.height).c_str();
            node.append_attribute("k1") = e.roof.k1;
            node.append_attribute("k2") = e.roof.k2;
            node.append_attribute("d") = Number(e.roof.d).c_str();
            break;
        case API_ElemType_Mesh:
            Prism(node, g.prism);
            WriteFaces(node, e);
            node.append_attribute("structure") = e.mesh.structure;
            break;
        // Frames and panels are paired by position between the stored parts and the geometry
        // lists, and each loop stops at the shorter list, so extra entries on either side are
        // dropped.
        case API_ElemType_CurtainWall: {
            Surface(node, "frame-material", e.curtainWall.frameMaterial);
            Surface(node, "panel-material", e.curtainWall.panelMaterial);
            const auto& frames = stored->parts.cWallFrames;
            for (std::size_t i = 0; i < frames.size() && i < g.frames.size(); ++i) {
                pugi::xml_node f = node.append_child("frame");
                Prism(f, g.frames[i]);
                Surface(f, "material", frames[i].material);
            }
            const auto& panels = stored->parts.cWallPanels;
            for (std::size_t i = 0; i < panels.size() && i < g.panels.size(); ++i) {
                pugi::xml_node p = node.append_child("panel");
                Prism(p, g.panels[i]);
                // Panel surfaces are plain indices, so each is wrapped in a temporary
                // API_OverriddenAttribute with its flag set to true; Surface reads only the index
                // from it.
                Surface(p, "material", {panels[i].outerSurfaceMaterial, true});
                Surface(p, "inner-material", {panels[i].innerSurfaceMaterial, true});
            }
            break;
        }
        case API_ElemType_Morph: {
            // The outline comes only from the first plan polygon, and level and height are written
            // only when a plan exists; the vertical extent comes from the morph body's vertices.
            if (!element.plan.empty()) {
                node.append_attribute("outline") = Outline(element.plan.front()).c_str();
                node.append_attribute("level") = Number(morphLevel(stored->parts)).c_str();
                node.append_attribute("height") = Number(morphHeight(stored->parts)).c_str();
            }
            Surface(node, "material", e.morph.material);
            const auto& faces = stored->parts.morphMaterials;
            // Only faces marked overridden are written, and each "index" is its 0-based position
            // in the morph material list.
            for (std::size_t j = 0; j < faces.size(); ++j)
                if (faces[j].overridden) {
                    pugi::xml_node f = node.append_child("face");
                    f.append_attribute("index") = static_cast<int>(j);
                    Surface(f, "material", faces[j]);
                }
            break;
        }
        case API_ElemType_FiveSurface: {
            Prism(node, g.prism);
            // Surfaces 0 through 4 are written as surface-1 through surface-5.
            static const char* names[5] = {"surface-1", "surface-2", "surface-3", "surface-4",
                                           "surface-5"};
            for (int i = 0; i < 5; ++i)
                Surface(node, names[i], e.fiveSurface.surfaces[i]);
            node.append_attribute("direction") =
                (Number(e.fiveSurface.direction.x) + " " + Number(e.fiveSurface.direction.y))
                    .c_str();
            break;
        }
        case API_ElemType_OneSurface:
            Prism(node, g.prism);
            Surface(node, "surface", e.oneSurface.surface);
            break;
        default:
            break;
        }
    }

    // Returns the lowest vertex z of the morph body, or 0 when there is no body or it has no
    // vertices.
    static double morphLevel(const hostsim::ElementParts& parts) {
        double z = 0;
        bool first = true;
        if (parts.morphBody)
            for (const auto& v : parts.morphBody->vertices) {
                z = first ? v.z : std::min(z, v.z);
                first = false;
            }
        return z;
    }
    // Returns the highest vertex z minus the lowest, so vertices from z -0.5 to 3 give 3.5;
    // without a body both sides are 0 and the result is 0.
    static double morphHeight(const hostsim::ElementParts& parts) {
        double top = 0;
        bool first = true;
        if (parts.morphBody)
            for (const auto& v : parts.morphBody->vertices) {
                top = first ? v.z : std::max(top, v.z);
                first = false;
            }
        return top - morphLevel(parts);
    }

    const ProjectIndex& project;
};

} // namespace

void WriteProject(const std::string& path, const ProjectIndex& project) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("project");
    Writer(project).Write(root);
    if (!doc.save_file(path.c_str(), "  "))
        throw HostError(path, 0, "cannot write the project file");
}

} // namespace hostprogram

// ProjectReader.cpp: reading the project file into the stand-in's open project.
#include "HostAPI.hpp"
#include "HostError.hpp"
#include "ProjectFile.hpp"
#include "ProjectFileDetail.hpp"
#include "hostsim/LibParts.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <utf8.h>

namespace hostprogram {
namespace {

using detail::Kinds;
using detail::ToU8;

// Writes the type id where TypeOf reads it for the same API generation.
void SetType(API_Elem_Head& head, API_ElemTypeID type) {
#if HOST_API_GENERATION >= 26
    head.type.typeID = type;
#else
    head.typeID = type;
#endif
}

// The checked conversion throws on malformed UTF-8; NewName catches that and fails with the node's
// line.
std::u16string ToU16(const std::string& text) {
    std::u16string out;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

// Parses one project text into the open project; the maps it fills while reading (materials,
// library parts, element ids) are consulted by later nodes, so a name must appear earlier in the
// file than any node that uses it, for example <attributes> before the <elements> that name its
// materials.
class Reader {
public:
    Reader(std::string name, std::string text, std::string baseDir)
        : name(std::move(name)), text(std::move(text)), baseDir(std::move(baseDir)) {}

    // Sections may come in any order and repeat; comments and other non-element nodes between them
    // are skipped, and any other element name fails.
    ProjectIndex Read() {
        pugi::xml_document doc;
        // A parse error is reported at the byte offset pugixml gives, turned into a line number.
        pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        if (!result)
            throw HostError(name, LineAt(result.offset),
                            std::string("malformed XML: ") + result.description());
        pugi::xml_node root = doc.document_element();
        if (std::strcmp(root.name(), "project") != 0)
            Fail(root, "expected the root element <project>");
        for (pugi::xml_node section : root.children()) {
            if (section.type() != pugi::node_element)
                continue;
            const std::string kind = section.name();
            if (kind == "attributes")
                ReadAttributes(section);
            else if (kind == "library-parts")
                ReadLibraryParts(section);
            else if (kind == "elements")
                ReadElements(section);
            else
                Fail(section,
                     "expected <attributes>, <library-parts> or <elements>, found <" + kind + ">");
        }
        return index;
    }

private:
    long LineAt(std::ptrdiff_t offset) const {
        offset = std::min<std::ptrdiff_t>(std::max<std::ptrdiff_t>(offset, 0),
                                          static_cast<std::ptrdiff_t>(text.size()));
        return 1 + static_cast<long>(std::count(text.begin(), text.begin() + offset, '\n'));
    }

    // Marked noreturn so that branches ending in Fail need no return value of their own.
    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& message) const {
        throw HostError(name, LineAt(node.offset_debug()), message);
    }

    // An absent attribute yields an empty string, or fails when required; an attribute written as
    // "" is empty too, and callers treat empty as absent.
    std::string Text(const pugi::xml_node& node, const char* attribute,
                     bool required = false) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) {
            if (required)
                Fail(node, std::string("<") + node.name() + "> expects the attribute " + attribute);
            return {};
        }
        return a.value();
    }

    // Uses the classic locale so "2.5" reads the same under any global locale; trailing text is
    // rejected, so " 2.5 " passes but "2.5m" fails.
    double Real(const pugi::xml_node& node, const char* attribute, double fallback,
                bool required = false) const {
        const std::string value = Text(node, attribute, required);
        if (value.empty())
            return fallback;
        std::istringstream s(value);
        s.imbue(std::locale::classic());
        double number = 0;
        if (!(s >> number) || !(s >> std::ws).eof())
            Fail(node,
                 std::string("expected a number for ") + attribute + ", found \"" + value + "\"");
        return number;
    }

    // Goes through Real, so an absent value gives the fallback, "3.0" is accepted as 3 and "2.5"
    // fails the whole-number check.
    Int32 Integer(const pugi::xml_node& node, const char* attribute, Int32 fallback) const {
        const double value = Real(node, attribute, fallback);
        if (value != static_cast<double>(static_cast<Int32>(value)))
            Fail(node, std::string("expected a whole number for ") + attribute);
        return static_cast<Int32>(value);
    }

    // Absent or empty reads as false; only "true" and "false" are accepted.
    bool Flag(const pugi::xml_node& node, const char* attribute) const {
        const std::string value = Text(node, attribute);
        if (value.empty() || value == "false")
            return false;
        if (value == "true")
            return true;
        Fail(node, std::string("expected true or false for ") + attribute);
    }

    // Exactly count space-separated numbers; an absent attribute gives count zeros, so an unset
    // colour is black, while "1 2 3" where two numbers are expected fails.
    std::vector<double> Numbers(const pugi::xml_node& node, const char* attribute,
                                std::size_t count, bool required) const {
        const std::string value = Text(node, attribute, required);
        if (value.empty())
            return std::vector<double>(count, 0.0);
        std::istringstream s(value);
        s.imbue(std::locale::classic());
        std::vector<double> numbers;
        double number = 0;
        while (s >> number)
            numbers.push_back(number);
        if (!(s >> std::ws).eof() || numbers.size() != count)
            Fail(node, std::string("expected ") + std::to_string(count) + " numbers for " +
                           attribute + ", found \"" + value + "\"");
        return numbers;
    }

    // Required, so an absent begin or end fails rather than defaulting to the origin.
    API_Coord Point(const pugi::xml_node& node, const char* attribute) const {
        const std::vector<double> xy = Numbers(node, attribute, 2, true);
        return API_Coord{xy[0], xy[1]};
    }

    API_RGBColor Colour(const pugi::xml_node& node, const char* attribute) const {
        const std::vector<double> rgb = Numbers(node, attribute, 3, false);
        return API_RGBColor{rgb[0], rgb[1], rgb[2]};
    }

    // "x y, x y, ..." with at least three points.
    std::vector<API_Coord> Outline(const pugi::xml_node& node, const char* attribute) const {
        // Splits at commas and reads exactly two numbers from each part: "0 0, 4 0, 4 3" gives
        // three points, while "0 0 1, 4 0" fails on its first part.
        const std::string value = Text(node, attribute, true);
        std::vector<API_Coord> points;
        std::istringstream all(value);
        std::string part;
        while (std::getline(all, part, ',')) {
            std::istringstream s(part);
            s.imbue(std::locale::classic());
            API_Coord c{};
            if (!(s >> c.x >> c.y) || !(s >> std::ws).eof())
                Fail(node, std::string("expected \"x y\" points separated by commas for ") +
                               attribute + ", found \"" + part + "\"");
            points.push_back(c);
        }
        if (points.size() < 3)
            Fail(node, std::string("expected at least three points for ") + attribute);
        return points;
    }

    // The outline is required; level defaults to 0 and height to 1.
    hostsim::Prism PrismOf(const pugi::xml_node& node) const {
        hostsim::Prism prism;
        prism.outline = Outline(node, "outline");
        prism.bottom = Real(node, "level", 0.0);
        prism.height = Real(node, "height", 1.0);
        return prism;
    }

    // An empty value means no material and gives 0; any other value must match a material already
    // read, since the map only grows as <material> nodes are read.
    Int32 Material(const pugi::xml_node& node, const char* attribute) const {
        const std::string value = Text(node, attribute);
        if (value.empty())
            return 0;
        auto found = materials.find(value);
        if (found == materials.end())
            Fail(node, std::string("expected the name of a material for ") + attribute +
                           ", found \"" + value + "\"");
        return found->second;
    }

    // The field is marked overridden only when a material was named.
    API_OverriddenAttribute Surface(const pugi::xml_node& node, const char* attribute) const {
        const Int32 material = Material(node, attribute);
        return API_OverriddenAttribute{material, material > 0};
    }

    // Sets each face field FaceFields gives for e's kind from the attribute of the same name;
    // FaceFields switches on e's type, so SetType must run first, and kinds without face fields
    // are left as they are.
    void ReadFaces(const pugi::xml_node& node, API_Element& e) const {
        for (const FaceField& face : FaceFields(e))
            *face.field = Surface(node, face.name);
    }

    void ReadAttributes(const pugi::xml_node& section) {
        for (pugi::xml_node node : section.children()) {
            if (node.type() != pugi::node_element)
                continue;
            const std::string kind = node.name();
            if (kind == "fill")
                ReadFill(node);
            else if (kind == "material")
                ReadMaterial(node);
            else
                Fail(node, "expected <fill> or <material>, found <" + kind + ">");
        }
    }

    // An explicit index reserves gaps: with 3 slots in use, index 6 adds deleted slots 4 and 5
    // before the attribute itself is added; an index not above the slots in use fails, and 0 or
    // absent adds nothing.
    void SkipTo(const pugi::xml_node& node, API_AttributeTypeID type) {
        const Int32 wanted = Integer(node, "index", 0);
        if (wanted == 0)
            return;
        const Int32 next = hostsim::AttributeSlots(type) + 1;
        if (wanted < next)
            Fail(node, "expected an index above " + std::to_string(next - 1) + ", found " +
                           std::to_string(wanted));
        for (Int32 i = next; i < wanted; ++i)
            hostsim::AddDeletedSlot(type);
    }

    // The name is required, not empty, not yet in the given map and valid UTF-8; fills and
    // materials keep separate maps, so a fill and a material may share a name.
    std::u16string NewName(const pugi::xml_node& node, std::map<std::string, Int32>& names) {
        const std::string name8 = Text(node, "name", true);
        if (name8.empty())
            Fail(node, "expected a name that is not empty");
        if (names.count(name8) != 0)
            Fail(node, "expected a new name, found \"" + name8 + "\" again");
        try {
            return ToU16(name8);
        } catch (const std::exception&) {
            Fail(node, "expected a name in UTF-8");
        }
    }

    // Kind defaults to solid and is checked before SkipTo, so a bad kind reserves no slots.
    void ReadFill(const pugi::xml_node& node) {
        const std::u16string name = NewName(node, fills);
        const std::string kind = Text(node, "kind");
        API_FillSubtype subType = APIFill_Solid;
        if (kind == "vector")
            subType = APIFill_Vector;
        else if (kind == "symbol")
            subType = APIFill_Symbol;
        else if (kind == "image")
            subType = APIFill_Image;
        else if (!kind.empty() && kind != "solid")
            Fail(node, "expected solid, vector, symbol or image for kind, found \"" + kind + "\"");
        SkipTo(node, API_AttrType_Fill);
        // Keyed by the name converted back to UTF-8, the same string NewName checked for
        // duplicates.
        fills[ToU8(name)] = hostsim::AddFill(subType, name);
    }

    // Every numeric property defaults to 0 and each colour to black; percentages, shine and pens
    // are narrowed to Int16 after the whole-number check, and fill is read as a number, not a fill
    // name.
    void ReadMaterial(const pugi::xml_node& node) {
        const std::u16string name = NewName(node, materials);
        API_Attribute a{};
        a.header.typeID = API_AttrType_SurfaceMaterial;
        API_MaterialType& m = a.material;
        m.materialType = Integer(node, "type", 0);
        m.ambientPc = static_cast<Int16>(Integer(node, "ambient", 0));
        m.diffusePc = static_cast<Int16>(Integer(node, "diffuse", 0));
        m.specularPc = static_cast<Int16>(Integer(node, "specular", 0));
        m.transparencyPc = static_cast<Int16>(Integer(node, "transparency", 0));
        m.shine = static_cast<Int16>(Integer(node, "shine", 0));
        m.transparencyAttenuation =
            static_cast<Int16>(Integer(node, "transparency-attenuation", 0));
        m.emissionAttenuation = static_cast<Int16>(Integer(node, "emission-attenuation", 0));
        m.surfaceRGB = Colour(node, "colour");
        m.specularRGB = Colour(node, "specular-colour");
        m.emissionRGB = Colour(node, "emission-colour");
        m.fillIndex = Integer(node, "fill", 0);
        m.fillColorPen = static_cast<Int16>(Integer(node, "fill-pen", 0));
        // Slots are reserved only after every property has parsed, so a malformed property fails
        // before the project changes.
        SkipTo(node, API_AttrType_SurfaceMaterial);
        const Int32 index = hostsim::AddAttribute(a, name);
        materials[ToU8(name)] = index;
        const std::string texture = Text(node, "texture");
        // A relative texture path is resolved against baseDir, the project file's folder when read
        // through ReadProject, and normalised, so "tex/../brick.png" becomes baseDir/brick.png.
        if (!texture.empty()) {
            boost::filesystem::path p(texture);
            if (p.is_relative())
                p = boost::filesystem::path(baseDir) / p;
            hostsim::SetTextureFile(index, p.lexically_normal().string());
        }
    }

    // Each part is added to the host first; the index it returns keys both libParts and
    // libPartDefinitions, which ReadElement uses for parameter defaults and the a and b sizes, and
    // index.libraryParts keeps file order.
    void ReadLibraryParts(const pugi::xml_node& section) {
        for (pugi::xml_node node : section.children()) {
            if (node.type() != pugi::node_element)
                continue;
            if (std::strcmp(node.name(), "library-part") != 0)
                Fail(node, std::string("expected <library-part>, found <") + node.name() + ">");
            hostsim::LibPartDefinition part;
            part.name = NewName(node, libParts);
            // The sizes a and b default to 1.
            part.a = Real(node, "a", 1.0);
            part.b = Real(node, "b", 1.0);
            for (pugi::xml_node p : node.children("parameter"))
                part.parameters.push_back(Parameter(p));
            const Int32 partIndex = hostsim::AddLibraryPart(part);
            libParts[ToU8(part.name)] = partIndex;
            libPartDefinitions[partIndex] = part;
            index.libraryParts.push_back(part);
        }
    }

    hostsim::LibPartParameter Parameter(const pugi::xml_node& node) const {
        hostsim::LibPartParameter p;
        p.name = Text(node, "name", true);
        // The name must be non-empty and shorter than API_AddParNameCapacity; the type defaults to
        // material.
        if (p.name.empty() || p.name.size() >= API_AddParNameCapacity)
            Fail(node, "expected a parameter name of 1 to 32 bytes");
        const std::string type = Text(node, "type");
        if (type.empty() || type == "material")
            p.typeID = API_ParType_Material;
        else if (type == "text")
            p.typeID = API_ParType_Text;
        else if (type == "real")
            p.typeID = 2;
        else
            Fail(node, "expected material, real or text for type, found \"" + type + "\"");
        SetValue(node, p);
        return p;
    }

    // A material value is stored in real as its attribute index, 0 when absent; a text value is
    // converted to UTF-16; a real defaults to 0.
    void SetValue(const pugi::xml_node& node, hostsim::LibPartParameter& p) const {
        if (p.typeID == API_ParType_Material)
            p.real = Material(node, "value");
        else if (p.typeID == API_ParType_Text)
            p.text = ToU16(Text(node, "value"));
        else
            p.real = Real(node, "value", 0.0);
    }

    // Every element child goes to ReadElement, which rejects unknown names; text and comments are
    // skipped.
    void ReadElements(const pugi::xml_node& section) {
        for (pugi::xml_node node : section.children()) {
            if (node.type() != pugi::node_element)
                continue;
            ReadElement(node);
        }
    }

    // Checks the kind and id, fills a zero-initialised record with its parts and geometry per
    // kind, derives the plan outlines, then adds the element to the host and appends it to index
    // in file order.
    void ReadElement(const pugi::xml_node& node) {
        const std::string kind = node.name();
        auto known = std::find_if(Kinds().begin(), Kinds().end(),
                                  [&](const auto& k) { return k.first == kind; });
        if (known == Kinds().end())
            Fail(node, "expected an element (wall, column, beam, window, door, skylight, object, "
                       "lamp, slab, shell, roof, mesh, curtain-wall, morph, five-surface, "
                       "one-surface), found <" +
                           kind + ">");
        const std::string id = Text(node, "id", true);
        // Ids must be non-empty and unique across the whole file; insert's second member reports a
        // duplicate.
        if (id.empty() || !ids.insert(id).second)
            Fail(node, "expected a new element id, found \"" + id + "\"");
        API_Element e{};
        SetType(e.header, known->second);
        hostsim::ElementParts parts;
        hostsim::ElementGeometry geometry;
        switch (known->second) {
        // A wall's defaults are thickness 0.3, level 0 and height 3.
        case API_ElemType_Wall:
            e.wall.begC = Point(node, "begin");
            e.wall.endC = Point(node, "end");
            e.wall.flipped = Flag(node, "flipped");
            ReadFaces(node, e);
            geometry.thickness = Real(node, "thickness", 0.3);
            geometry.prism.bottom = Real(node, "level", 0.0);
            geometry.prism.height = Real(node, "height", 3.0);
            break;
        case API_ElemType_Column:
        case API_ElemType_Beam:
            geometry.prism = PrismOf(node);
            geometry.material = Material(node, "material");
            break;
        case API_ElemType_Window:
        case API_ElemType_Door:
        case API_ElemType_Skylight:
        case API_ElemType_Object:
        case API_ElemType_Lamp: {
            geometry.prism = PrismOf(node);
            geometry.material = Material(node, "material");
            // With no library-part attribute libInd is -1, so objects and lamps keep size ratios
            // of 1.
            const Int32 libInd = LibraryPart(node, parts);
            if (known->second == API_ElemType_Object || known->second == API_ElemType_Lamp) {
                e.object.libInd = libInd;
                // Objects and lamps take their ratios from the part's a and b; windows, doors and
                // skylights store only the index.
                e.object.xRatio = libInd > 0 ? libPartDefinitions[libInd].a : 1.0;
                e.object.yRatio = libInd > 0 ? libPartDefinitions[libInd].b : 1.0;
            } else {
                e.window.libInd = libInd;
            }
            break;
        }
        case API_ElemType_Slab:
        case API_ElemType_Shell:
            geometry.prism = PrismOf(node);
            ReadFaces(node, e);
            break;
        case API_ElemType_Roof:
            geometry.prism = PrismOf(node);
            ReadFaces(node, e);
            // Thickness defaults to the prism's height and z0 to its level, so a roof without them
            // matches its prism.
            e.roof.thickness = Real(node, "thickness", geometry.prism.height);
            e.roof.slopeAngle = Real(node, "slope", 0.0);
            e.roof.height = Real(node, "z0", geometry.prism.bottom);
            e.roof.k1 = Integer(node, "k1", 0);
            e.roof.k2 = Integer(node, "k2", 0);
            e.roof.d = Real(node, "d", 0.0);
            break;
        case API_ElemType_Mesh:
            geometry.prism = PrismOf(node);
            ReadFaces(node, e);
            // The structure defaults to 1.
            e.mesh.structure = static_cast<Int16>(Integer(node, "structure", 1));
            break;
        case API_ElemType_CurtainWall:
            ReadCurtainWall(node, e, parts, geometry);
            break;
        case API_ElemType_Morph: {
            const hostsim::Prism prism = PrismOf(node);
            e.morph.material = Surface(node, "material");
            // One material slot per polygon of the generated body, none overridden until a <face>
            // names it; the face index defaults to -1, so a <face> without one fails the range
            // check.
            parts.morphBody = hostsim::PrismBody(prism.outline, prism.bottom, prism.height);
            parts.morphMaterials.assign(parts.morphBody->polygons.size(),
                                        API_OverriddenAttribute{0, false});
            for (pugi::xml_node face : node.children("face")) {
                const Int32 i = Integer(face, "index", -1);
                if (i < 0 || static_cast<std::size_t>(i) >= parts.morphMaterials.size())
                    Fail(face, "expected a face index from 0 to " +
                                   std::to_string(parts.morphMaterials.size() - 1));
                parts.morphMaterials[i] = Surface(face, "material");
            }
            break;
        }
        case API_ElemType_FiveSurface: {
            geometry.prism = PrismOf(node);
            // surface-1 to surface-5 fill slots 0 to 4; the picture draws slot 1 as the face seen
            // from above.
            static const char* names[5] = {"surface-1", "surface-2", "surface-3", "surface-4",
                                           "surface-5"};
            for (int i = 0; i < 5; ++i)
                e.fiveSurface.surfaces[i] = Surface(node, names[i]);
            // The direction is optional and defaults to (0, 0).
            const std::vector<double> d = Numbers(node, "direction", 2, false);
            e.fiveSurface.direction = API_Coord{d[0], d[1]};
            break;
        }
        case API_ElemType_OneSurface:
            geometry.prism = PrismOf(node);
            e.oneSurface.surface = Surface(node, "surface");
            break;
        default:
            break;
        }
        std::vector<std::vector<API_Coord>> plan;
        // The wall outline is begin, end, then both ends shifted by the thickness to the right of
        // begin-to-end: begin (0, 0), end (4, 0) and thickness 0.3 give (4, -0.3) and (0, -0.3); a
        // zero-length wall divides by 1 and all four points coincide.
        if (known->second == API_ElemType_Wall) {
            const API_Coord b = e.wall.begC, f = e.wall.endC;
            const double dx = f.x - b.x, dy = f.y - b.y, length = std::hypot(dx, dy);
            const double t = geometry.thickness / (length > 0 ? length : 1.0);
            plan.push_back({b, f, {f.x + dy * t, f.y - dx * t}, {b.x + dy * t, b.y - dx * t}});
        } else if (!geometry.frames.empty() || !geometry.panels.empty()) {
            // All frames come before all panels, the order the plan picture relies on to pair
            // outlines with materials.
            for (const auto& p : geometry.frames)
                plan.push_back(p.outline);
            for (const auto& p : geometry.panels)
                plan.push_back(p.outline);
        } else if (known->second == API_ElemType_Morph) {
            // The morph's outline is read a second time, since its prism was not kept in geometry.
            plan.push_back(Outline(node, "outline"));
        } else if (!geometry.prism.outline.empty()) {
            // Other kinds use their prism's outline; a kind without one gets an empty plan.
            plan.push_back(geometry.prism.outline);
        }
        // The host's guid is what later lookups of the element use; id and kind are the file's.
        const API_Guid guid = hostsim::AddElement(e, parts, geometry);
        index.elements.push_back({id, kind, guid, plan});
    }

    Int32 LibraryPart(const pugi::xml_node& node, hostsim::ElementParts& parts) const {
        const std::string name = Text(node, "library-part");
        if (name.empty()) {
            if (node.child("parameter"))
                Fail(node.child("parameter"), "expected a library-part for the parameters");
            return -1;
        }
        auto found = libParts.find(name);
        if (found == libParts.end())
            Fail(node, "expected the name of a library part, found \"" + name + "\"");
        // Every libParts entry was added together with its definition, so at() finds the key.
        std::vector<hostsim::LibPartParameter> parameters =
            libPartDefinitions.at(found->second).parameters;
        for (pugi::xml_node p : node.children("parameter")) {
            const std::string pname = Text(p, "name", true);
            auto param = std::find_if(parameters.begin(), parameters.end(),
                                      [&](const auto& q) { return q.name == pname; });
            if (param == parameters.end())
                Fail(p, "expected a parameter of library part \"" + name + "\", found \"" + pname +
                            "\"");
            SetValue(p, *param);
        }
        if (!parameters.empty()) {
            // The handle's full size, from BMGetHandleSize, decides how many bytes are copied.
            API_AddParType** handle = hostsim::MakeParameterHandle(parameters);
            const char* bytes = reinterpret_cast<const char*>(*handle);
            parts.paramBytes.assign(bytes,
                                    bytes + BMGetHandleSize(reinterpret_cast<GSHandle>(handle)));
            ACAPI_DisposeAddParHdl(&handle);
        }
        return found->second;
    }

    // The curtain wall's frame and panel materials become the defaults for each child; frames and
    // panels may interleave in the file but collect into separate lists.
    void ReadCurtainWall(const pugi::xml_node& node, API_Element& e, hostsim::ElementParts& parts,
                         hostsim::ElementGeometry& geometry) const {
        const API_OverriddenAttribute frameMaterial = Surface(node, "frame-material");
        const API_OverriddenAttribute panelMaterial = Surface(node, "panel-material");
        e.curtainWall.frameMaterial = frameMaterial;
        e.curtainWall.panelMaterial = panelMaterial;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string kind = child.name();
            if (kind == "frame") {
                API_CWFrameType frame{};
                // A frame without its own material takes the wall's frame material, overridden
                // flag included.
                frame.material =
                    child.attribute("material") ? Surface(child, "material") : frameMaterial;
                parts.cWallFrames.push_back(frame);
                geometry.frames.push_back(PrismOf(child));
            } else if (kind == "panel") {
                API_CWPanelType panel{};
                // A panel's outer surface comes from its own material or the wall's panel
                // material; the inner surface defaults to the outer one, cut and frame always
                // equal it, and all three flags are set only when it is above 0.
                const Int32 material = child.attribute("material") ? Material(child, "material")
                                                                   : panelMaterial.attributeIndex;
                panel.outerSurfaceMaterial = material;
                panel.innerSurfaceMaterial = child.attribute("inner-material")
                                                 ? Material(child, "inner-material")
                                                 : material;
                panel.cutSurfaceMaterial = panel.frameMaterial = material;
                panel.outerOverridden = panel.innerOverridden = panel.cutOverridden = material > 0;
                parts.cWallPanels.push_back(panel);
                geometry.panels.push_back(PrismOf(child));
            } else {
                Fail(child, "expected <frame> or <panel>, found <" + kind + ">");
            }
        }
        // The counts come from the lists only after every child is read.
        e.curtainWall.nFrames = static_cast<Int32>(parts.cWallFrames.size());
        e.curtainWall.nPanels = static_cast<Int32>(parts.cWallPanels.size());
    }

    // The file's name as given, used in every error message.
    std::string name;
    std::string text;
    // The folder relative texture paths are resolved against.
    std::string baseDir;
    // Built up while reading and returned by Read.
    ProjectIndex index;
    std::map<std::string, Int32> fills;
    // Material name to attribute index, looked up by Material for every later reference.
    std::map<std::string, Int32> materials;
    std::map<std::string, Int32> libParts;
    // Keyed by the index AddLibraryPart returned, the same value libParts maps a name to.
    std::map<Int32, hostsim::LibPartDefinition> libPartDefinitions;
    // Every element id read so far, for the uniqueness check.
    std::set<std::string> ids;
};

} // namespace

// Each call builds a new Reader, so names and ids from an earlier call do not carry over.
ProjectIndex ReadProjectText(const std::string& xml, const std::string& name,
                             const std::string& baseDir) {
    return Reader(name, xml, baseDir).Read();
}

// Reads the whole file as bytes; messages name the path as given.
ProjectIndex ReadProject(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw HostError(path, 0, "cannot open the project file");
    std::ostringstream text;
    text << in.rdbuf();
    // Made absolute at read time, so relative texture paths resolve against the project file's
    // folder rather than the working directory at a later point.
    const std::string dir = boost::filesystem::absolute(path).parent_path().string();
    return ReadProjectText(text.str(), path, dir);
}

} // namespace hostprogram

// Summary.cpp
#include "Summary.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem/path.hpp>
#include <cstdio>
#include <regex>
#include <sstream>
#include <utf8.h>

namespace hostprogram {
namespace {

std::string ToU8(const std::u16string& text) {
    std::string out;
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

std::string Fixed(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

std::string Surface(const API_OverriddenAttribute& a) { return MaterialName(a.attributeIndex); }

// The surface fields of an element, one "field = material" each.
std::vector<std::string> Surfaces(const ProjectElement& element) {
    std::vector<std::string> fields;
    const std::optional<hostsim::StoredElement> stored = hostsim::Element(element.guid);
    if (!stored)
        return {"(deleted)"};
    const API_Element& e = stored->record;
    const std::string& k = element.kind;
    if (k == "wall") {
        fields = {"reference-surface = " + Surface(e.wall.refSurface),
                  "opposite-surface = " + Surface(e.wall.oppSurface),
                  "side-surface = " + Surface(e.wall.sideSurface)};
    } else if (k == "slab" || k == "shell" || k == "roof" || k == "mesh") {
        const API_OverriddenAttribute* s = k == "roof"   ? &e.roof.topSurface
                                           : k == "mesh" ? &e.mesh.topSurface
                                                         : &e.slab.topSurface;
        fields = {"top-surface = " + Surface(s[0]), "bottom-surface = " + Surface(s[1]),
                  "side-surface = " + Surface(s[2])};
    } else if (k == "window" || k == "door" || k == "skylight" || k == "object" || k == "lamp") {
        const std::vector<char>& bytes = stored->parts.paramBytes;
        const std::size_t count = bytes.size() / sizeof(API_AddParType);
        for (std::size_t i = 0; i < count; ++i) {
            API_AddParType p;
            std::memcpy(&p, bytes.data() + i * sizeof(API_AddParType), sizeof p);
            if (p.typeID == API_ParType_Material)
                fields.push_back(std::string(p.name) + " = " +
                                 MaterialName(static_cast<Int32>(p.value.real)));
        }
    } else if (k == "curtain-wall") {
        fields = {"frame-material = " + Surface(e.curtainWall.frameMaterial),
                  "panel-material = " + Surface(e.curtainWall.panelMaterial)};
        const auto& frames = stored->parts.cWallFrames;
        for (std::size_t i = 0; i < frames.size(); ++i)
            fields.push_back("frame " + std::to_string(i + 1) + " = " +
                             Surface(frames[i].material));
        const auto& panels = stored->parts.cWallPanels;
        for (std::size_t i = 0; i < panels.size(); ++i)
            fields.push_back("panel " + std::to_string(i + 1) + " = " +
                             MaterialName(panels[i].outerSurfaceMaterial) + " / " +
                             MaterialName(panels[i].innerSurfaceMaterial));
    } else if (k == "morph") {
        fields = {"material = " + Surface(e.morph.material)};
        const auto& faces = stored->parts.morphMaterials;
        for (std::size_t j = 0; j < faces.size(); ++j)
            if (faces[j].overridden)
                fields.push_back("face " + std::to_string(j) + " = " + Surface(faces[j]));
    } else if (k == "five-surface") {
        for (int i = 0; i < 5; ++i)
            fields.push_back("surface-" + std::to_string(i + 1) + " = " +
                             Surface(e.fiveSurface.surfaces[i]));
    } else if (k == "one-surface") {
        fields = {"surface = " + Surface(e.oneSurface.surface)};
    }
    return fields;
}

std::string AttributeKind(int type) {
    switch (type) {
    case API_AttrType_Fill:
        return "fill";
    case API_AttrType_SurfaceMaterial:
        return "material";
    default:
        return "attribute type " + std::to_string(type);
    }
}

// Change details with kinds and ids instead of type numbers and guids.
std::string Readable(std::string detail, const ProjectIndex& project) {
    static const std::regex element("type (-?[0-9]+) guid ([0-9]+)");
    static const std::regex attribute("type (-?[0-9]+) index");
    std::smatch m;
    if (std::regex_search(detail, m, element)) {
        std::string name = "element " + m[2].str();
        for (const ProjectElement& e : project.elements)
            if (std::to_string(e.guid.data1) == m[2].str())
                name = e.kind + " " + e.id;
        return m.prefix().str() + name + m.suffix().str();
    }
    if (std::regex_search(detail, m, attribute))
        return m.prefix().str() + AttributeKind(std::stoi(m[1].str())) + " index" +
               m.suffix().str();
    return detail;
}

std::string Clean(std::string text, const SessionFacts& facts) {
    for (const auto& r : facts.replacements)
        if (!r.first.empty())
            boost::algorithm::replace_all(text, r.first, r.second);
    return text;
}

void Indented(std::ostream& out, const std::string& text, const std::string& first,
              const std::string& rest) {
    std::istringstream lines(text);
    std::string line;
    bool isFirst = true;
    while (std::getline(lines, line)) {
        out << (isFirst ? first : rest) << line << '\n';
        isFirst = false;
    }
    if (isFirst)
        out << first << '\n';
}

} // namespace

std::string MaterialName(Int32 index) {
    if (index == 0)
        return "-";
    const auto stored = hostsim::Attribute(API_AttrType_SurfaceMaterial, index);
    if (!stored)
        return "#" + std::to_string(index) + " (deleted)";
    return ToU8(stored->name);
}

Int32 FirstSurfaceMaterial(const ProjectElement& element) {
    const std::optional<hostsim::StoredElement> stored = hostsim::Element(element.guid);
    if (!stored)
        return 0;
    const API_Element& e = stored->record;
    const std::string& k = element.kind;
    if (k == "wall")
        return e.wall.refSurface.attributeIndex;
    if (k == "slab" || k == "shell")
        return e.slab.topSurface.attributeIndex;
    if (k == "roof")
        return e.roof.topSurface.attributeIndex;
    if (k == "mesh")
        return e.mesh.topSurface.attributeIndex;
    if (k == "curtain-wall")
        return stored->parts.cWallPanels.empty()
                   ? e.curtainWall.panelMaterial.attributeIndex
                   : stored->parts.cWallPanels[0].outerSurfaceMaterial;
    if (k == "morph")
        return e.morph.material.attributeIndex;
    if (k == "five-surface")
        return e.fiveSurface.surfaces[0].attributeIndex;
    if (k == "one-surface")
        return e.oneSurface.surface.attributeIndex;
    const std::vector<char>& bytes = stored->parts.paramBytes;
    for (std::size_t i = 0; i + sizeof(API_AddParType) <= bytes.size();
         i += sizeof(API_AddParType)) {
        API_AddParType p;
        std::memcpy(&p, bytes.data() + i, sizeof p);
        if (p.typeID == API_ParType_Material)
            return static_cast<Int32>(p.value.real);
    }
    return stored->geometry.material;
}

std::vector<std::pair<Int32, std::string>> PaintMaterials() {
    GS::UniString separator;
    RSGetIndString(&separator, 17779, 1, ACAPI_GetOwnResModule());
    const std::string prefix = "Pelmo" + std::string(separator.ToCStr().Get());
    std::vector<std::pair<Int32, std::string>> found;
    const Int32 slots = hostsim::AttributeSlots(API_AttrType_SurfaceMaterial);
    for (Int32 i = 1; i <= slots; ++i) {
        const auto stored = hostsim::Attribute(API_AttrType_SurfaceMaterial, i);
        if (!stored)
            continue;
        const std::string name = ToU8(stored->name);
        if (name.compare(0, prefix.size(), prefix) == 0)
            found.emplace_back(i, name);
    }
    return found;
}

void PrintSummary(std::ostream& out, const ProjectIndex& project, const SessionFacts& facts) {
    out << "Add-on: " << facts.addOnName << " (" << facts.addOnDescription << ")\n";

    out << "\n== Session report ==\n";
    for (const hostsim::ReportEntry& entry : hostsim::ReportLog())
        Indented(out, Clean(entry.Utf8(), facts), entry.withAlert ? "! " : "  ", "  ");

    out << "\n== Undo log ==\n";
    for (const hostsim::UndoEntry& entry : hostsim::UndoLog()) {
        out << "\"" << entry.NameUtf8() << "\": result " << entry.result
            << (entry.threw ? ", left by an exception" : "") << ", " << entry.changes.size()
            << (entry.changes.size() == 1 ? " change\n" : " changes\n");
        for (const hostsim::Change& change : entry.changes)
            out << "    " << change.call << " " << Clean(Readable(change.detail, project), facts)
                << '\n';
    }

    out << "\n== Paint materials ==\n";
    for (const auto& material : PaintMaterials()) {
        const auto stored = hostsim::Attribute(API_AttrType_SurfaceMaterial, material.first);
        const API_MaterialType& m = stored->record.material;
        out << material.first << " \"" << material.second << "\" colour " << Fixed(m.surfaceRGB.red)
            << " " << Fixed(m.surfaceRGB.green) << " " << Fixed(m.surfaceRGB.blue) << ", shine "
            << m.shine << ", fill " << m.fillIndex << ", texture "
            << (stored->texturePath.empty()
                    ? std::string("-")
                    : boost::filesystem::path(stored->texturePath).filename().string())
            << '\n';
    }

    out << "\n== Palette tiles ==\n";
    if (facts.tileNames.empty())
        out << "(no palette tiles)\n";
    for (std::size_t i = 0; i < facts.tileNames.size(); ++i)
        out << i + 1 << ". " << facts.tileNames[i] << '\n';

    out << "\n== Painted surfaces ==\n";
    for (const ProjectElement& element : project.elements) {
        out << element.kind << " " << element.id << ":\n";
        for (const std::string& field : Surfaces(element))
            out << "    " << field << '\n';
    }

    if (!facts.play.notes.empty() || !facts.play.errors.empty()) {
        out << "\n== Host ==\n";
        for (const std::string& note : facts.play.notes)
            out << Clean(note, facts) << '\n';
        for (const std::string& error : facts.play.errors)
            out << "error: " << Clean(error, facts) << '\n';
    }
    for (const hostsim::EscapedException& e : hostsim::EscapedExceptions())
        out << "escaped from the add-on: " << e.where << ": " << Clean(e.what, facts) << '\n';
}

} // namespace hostprogram

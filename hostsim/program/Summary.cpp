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

// Converts with the utfcpp library, appending the UTF-8 bytes to an empty string.
std::string ToU8(const std::u16string& text) {
    std::string out;
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

std::string Fixed(double value) {
    char buffer[32];
    // Three decimals, for example 0.5 prints "0.500".
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// The surface fields of an element, one "field = material" each.
std::vector<std::string> Surfaces(const ProjectElement& element) {
    const std::optional<std::vector<SurfaceField>> fields = SurfaceFields(element);
    // An element no longer in the host gives the single line "(deleted)".
    if (!fields)
        return {"(deleted)"};
    std::vector<std::string> lines;
    for (const SurfaceField& field : *fields) {
        std::string line = field.name + " =";
        // Several materials are joined with " / ", for example a panel with materials 3 and 7
        // gives "panel 1 = <name of 3> / <name of 7>".
        for (std::size_t i = 0; i < field.materials.size(); ++i)
            line += (i == 0 ? " " : " / ") + MaterialName(field.materials[i]);
        lines.push_back(line);
    }
    return lines;
}

std::string AttributeKind(int type) {
    switch (type) {
    case API_AttrType_Fill:
        return "fill";
    case API_AttrType_SurfaceMaterial:
        return "material";
    default:
        // Types other than fill and material keep their number.
        return "attribute type " + std::to_string(type);
    }
}

// Change details with kinds and ids instead of type numbers and guids.
std::string Readable(std::string detail, const ProjectIndex& project) {
    // Only the first match is replaced. Only the guid's data1 is compared, and when several
    // elements match, the last one wins. For example, "type 5 guid 123 ok" becomes "wall W1 ok"
    // when an element of kind wall, id W1 has data1 123; with no match it becomes "element 123
    // ok".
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
    // Reached only when no element pattern matched, so a detail holding both is rewritten for the
    // element alone.
    if (std::regex_search(detail, m, attribute))
        return m.prefix().str() + AttributeKind(std::stoi(m[1].str())) + " index" +
               m.suffix().str();
    return detail;
}

std::string Clean(std::string text, const SessionFacts& facts) {
    // Replacements run in order over the whole text, each on the result of the previous one; empty
    // search strings are skipped.
    for (const auto& r : facts.replacements)
        if (!r.first.empty())
            boost::algorithm::replace_all(text, r.first, r.second);
    return text;
}

// The first line gets `first`, later lines get `rest`: "a\nb" with "! " and "  " prints "! a" and
// "  b". Empty text still prints `first` on its own line.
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
    // Index 0 shows as "-"; a removed material shows as, for example, "#12 (deleted)".
    if (index == 0)
        return "-";
    const auto stored = hostsim::Attribute(API_AttrType_SurfaceMaterial, index);
    if (!stored)
        return "#" + std::to_string(index) + " (deleted)";
    return ToU8(stored->name);
}

std::optional<std::vector<SurfaceField>> SurfaceFields(const ProjectElement& element) {
    const std::optional<hostsim::StoredElement> stored = hostsim::Element(element.guid);
    if (!stored)
        return std::nullopt;
    std::vector<SurfaceField> fields;
    auto add = [&fields](std::string name, const API_OverriddenAttribute& a) {
        fields.push_back({std::move(name), {a.attributeIndex}});
    };
    API_Element e = stored->record;
    const std::string& k = element.kind;
    // Face fields, when the record has any, take precedence over every kind-specific branch below.
    const std::vector<FaceField> faces = FaceFields(e);
    if (!faces.empty()) {
        for (const FaceField& face : faces)
            add(face.name, *face.field);
    } else if (k == "window" || k == "door" || k == "skylight" || k == "object" || k == "lamp") {
        const std::vector<char>& bytes = stored->parts.paramBytes;
        // The bytes are read as a packed array of parameter records, and a trailing partial record
        // is ignored. memcpy copies each record out, because the byte buffer need not be aligned
        // for the type.
        const std::size_t count = bytes.size() / sizeof(API_AddParType);
        for (std::size_t i = 0; i < count; ++i) {
            API_AddParType p;
            std::memcpy(&p, bytes.data() + i * sizeof(API_AddParType), sizeof p);
            // A material parameter keeps its index in the real value; the cast truncates it.
            if (p.typeID == API_ParType_Material)
                fields.push_back({p.name, {static_cast<Int32>(p.value.real)}});
        }
    } else if (k == "curtain-wall") {
        add("frame-material", e.curtainWall.frameMaterial);
        add("panel-material", e.curtainWall.panelMaterial);
        const auto& frames = stored->parts.cWallFrames;
        for (std::size_t i = 0; i < frames.size(); ++i)
            add("frame " + std::to_string(i + 1), frames[i].material);
        const auto& panels = stored->parts.cWallPanels;
        for (std::size_t i = 0; i < panels.size(); ++i)
            fields.push_back({"panel " + std::to_string(i + 1),
                              {panels[i].outerSurfaceMaterial, panels[i].innerSurfaceMaterial}});
    } else if (k == "morph") {
        add("material", e.morph.material);
        const auto& materials = stored->parts.morphMaterials;
        // Morph faces are numbered from 0, and only the overridden ones are listed.
        for (std::size_t j = 0; j < materials.size(); ++j)
            if (materials[j].overridden)
                add("face " + std::to_string(j), materials[j]);
    } else if (k == "five-surface") {
        for (int i = 0; i < 5; ++i)
            add("surface-" + std::to_string(i + 1), e.fiveSurface.surfaces[i]);
    } else if (k == "one-surface") {
        add("surface", e.oneSurface.surface);
    }
    return fields;
}

std::vector<std::pair<Int32, std::string>> PaintMaterials() {
    GS::UniString separator;
    // The prefix is "Pelmo" followed by a string from the add-on's own resources.
    RSGetIndString(&separator, 17779, 1, ACAPI_GetOwnResModule());
    const std::string prefix = "Pelmo" + std::string(separator.ToCStr().Get());
    std::vector<std::pair<Int32, std::string>> found;
    const Int32 slots = hostsim::AttributeSlots(API_AttrType_SurfaceMaterial);
    // Slots run from 1 through the slot count inclusive; empty slots are skipped.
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
    // Entries shown with an alert are marked "! "; continuation lines are indented.
    for (const hostsim::ReportEntry& entry : hostsim::ReportLog())
        Indented(out, Clean(entry.Utf8(), facts), entry.withAlert ? "! " : "  ", "  ");

    out << "\n== Undo log ==\n";
    for (const hostsim::UndoEntry& entry : hostsim::UndoLog()) {
        // The count takes "change" for exactly one and "changes" otherwise, including zero.
        out << "\"" << entry.NameUtf8() << "\": result " << hostsim::ErrorName(entry.result)
            << (entry.threw ? ", left by an exception" : "") << ", " << entry.changes.size()
            << (entry.changes.size() == 1 ? " change\n" : " changes\n");
        for (const hostsim::Change& change : entry.changes)
            out << "    " << change.call << " " << Clean(Readable(change.detail, project), facts)
                << '\n';
    }

    out << "\n== Paint materials ==\n";
    for (const auto& material : PaintMaterials()) {
        // Each material is looked up again to read its colour, shine, fill and texture.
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

    // The Host section appears only when playing left notes or errors.
    if (!facts.play.notes.empty() || !facts.play.errors.empty()) {
        out << "\n== Host ==\n";
        for (const std::string& note : facts.play.notes)
            out << Clean(note, facts) << '\n';
        for (const std::string& error : facts.play.errors)
            out << "error: " << Clean(error, facts) << '\n';
    }
    // Escaped exceptions are listed last, with no heading, even when the Host section is absent.
    for (const hostsim::EscapedException& e : hostsim::EscapedExceptions())
        out << "escaped from the add-on: " << e.where << ": " << Clean(e.what, facts) << '\n';
}

} // namespace hostprogram

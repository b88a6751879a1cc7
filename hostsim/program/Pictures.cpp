// Pictures.cpp
#include "Pictures.hpp"

#include "HostError.hpp"
#include "Summary.hpp"
#include "hostsim/Images.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>

namespace hostprogram {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Sizes the buffer at four bytes a pixel (red, green, blue, alpha) and copies the colour into
// every pixel, so a 600 × 400 picture holds 960000 bytes of one colour.
hostsim::Picture Blank(int width, int height, Rgba colour) {
    hostsim::Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4)
        std::copy(colour.begin(), colour.end(), p.rgba.begin() + i);
    return p;
}

// Pixels are stored row by row from byte offset (y × width + x) × 4; a coordinate off the picture
// is dropped without effect, which lets every drawing routine here run past the edges with no
// clipping of its own.
void Put(hostsim::Picture& p, int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return;
    std::copy(c.begin(), c.end(), p.rgba.begin() + (static_cast<std::size_t>(y) * p.width + x) * 4);
}

// The box is half-open, x0 to x1 - 1 by y0 to y1 - 1, so FillBox(p, 20, 40, 32, 50, c) paints 12 ×
// 10 pixels.
void FillBox(hostsim::Picture& p, int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Put(p, x, y, c);
}

// 5x7 glyphs, one byte a row (the five low bits, the highest of them leftmost).
const std::map<char, std::array<std::uint8_t, 7>>& Font() {
    // Built once on first use and shared by every call; only the upper-case letters, the digits
    // and the punctuation listed here have glyphs.
    static const std::map<char, std::array<std::uint8_t, 7>> font = {
        {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
        {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
        {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
        {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
        {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
        {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
        {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
        {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
        {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
        {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
        {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
        {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
        {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
        {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
        {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
        {'-', {0, 0, 0, 31, 0, 0, 0}},       {'_', {0, 0, 0, 0, 0, 0, 31}},
        {'.', {0, 0, 0, 0, 0, 12, 12}},      {':', {0, 12, 12, 0, 12, 12, 0}},
        {'|', {4, 4, 4, 4, 4, 4, 4}},        {',', {0, 0, 0, 0, 12, 4, 8}},
        {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},
        {'/', {1, 1, 2, 4, 8, 16, 16}},      {'#', {10, 10, 31, 10, 31, 10, 10}},
        {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'+', {0, 4, 4, 31, 4, 4, 0}},
    };
    return font;
}

// The pen starts with (x, y) as the top-left corner of the first 5 × 7 cell; each character is
// upper-cased before lookup, so "wall" and "WALL" draw alike.
void Text(hostsim::Picture& p, int x, int y, const std::string& text, Rgba c) {
    for (char raw : text) {
        const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        auto glyph = Font().find(ch);
        // Column 0 tests the mask 16 and column 4 tests 1, following the bit order stated above
        // the font.
        if (glyph != Font().end())
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph->second[row] & (16 >> col))
                        Put(p, x + col, y + row, c);
        // The advance happens whether or not a glyph was found, so a space or any character
        // without a glyph leaves its cell blank but keeps the spacing: five columns of glyph plus
        // one of gap.
        x += 6;
    }
}

// An index of 0 or below, or one with no stored surface-material attribute, is drawn in light
// grey; otherwise the surface colour's channels, given from 0 to 1, become bytes with full
// opacity.
Rgba ColourOf(Int32 material) {
    const auto stored =
        material > 0 ? hostsim::Attribute(API_AttrType_SurfaceMaterial, material) : std::nullopt;
    if (!stored)
        return {200, 200, 200, 255};
    const API_RGBColor& c = stored->record.material.surfaceRGB;
    // Clamps to [0, 1], then scales and rounds: 0.5 becomes lround(127.5) = 128, and 1.2 is
    // clamped to 255.
    auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::min(std::max(v, 0.0), 1.0) * 255));
    };
    return {byte(c.red), byte(c.green), byte(c.blue), 255};
}

// Fills the polygon (even-odd) by testing each pixel centre.
void FillPolygon(hostsim::Picture& p, const std::vector<std::pair<double, double>>& pts, Rgba c) {
    // Only rows between the outline's lowest and highest y, clipped to the picture, are scanned.
    double minY = 1e30, maxY = -1e30;
    for (const auto& q : pts) {
        minY = std::min(minY, q.second);
        maxY = std::max(maxY, q.second);
    }
    for (int y = std::max(0, static_cast<int>(std::floor(minY)));
         y <= std::min(p.height - 1, static_cast<int>(std::ceil(maxY))); ++y) {
        // Each row is sampled at its pixel centre; the half-open test on an edge's two ends counts
        // a vertex shared by two edges once, and a horizontal edge, whose ends lie on the same
        // side, adds no crossing and so never reaches the division below.
        const double cy = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            // The modulo closes the outline by pairing the last point with the first.
            const auto& b = pts[(i + 1) % pts.size()];
            if ((a.second <= cy) != (b.second <= cy))
                xs.push_back(a.first +
                             (cy - a.second) * (b.first - a.first) / (b.second - a.second));
        }
        // Sorted crossings pair up into inside spans (even-odd); a pixel is filled when its centre
        // x + 0.5 lies within a span, so crossings at 2.0 and 5.0 give x from ceil(1.5) = 2 to
        // floor(4.5) = 4, pixels 2, 3 and 4.
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5));
                 x <= static_cast<int>(std::floor(xs[i + 1] - 0.5)); ++x)
                Put(p, x, y, c);
    }
}

void Line(hostsim::Picture& p, double x0, double y0, double x1, double y1, Rgba c) {
    // Takes steps + 1 evenly spaced samples, steps being the larger extent plus one, and truncates
    // each to a pixel: from (0, 0) to (3, 1) steps is 4, giving x 0, 0.75, 1.5, 2.25, 3 and pixels
    // 0, 0, 1, 2, 3, so samples stay under a pixel apart.
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Put(p, static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t), c);
    }
}

// One filled outline of the plan and the material it shows.
struct Piece {
    // Kept in project coordinates; PlanPicture converts it to pixels only when it fills it.
    std::vector<API_Coord> outline;
    // A surface-material index; 0 or below is drawn grey by ColourOf.
    Int32 material;
};

// Used to split a wall's outline down its middle into two bands.
API_Coord Mid(const API_Coord& a, const API_Coord& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// What the plan shows of an element: a wall as two bands along its faces, any other outline
// filled with the field of its upward face.
std::vector<Piece> Pieces(const ProjectElement& element) {
    // An element the host does not return is drawn from its plan outlines with material 0, that is
    // grey.
    const std::optional<hostsim::StoredElement> stored = hostsim::Element(element.guid);
    std::vector<Piece> pieces;
    if (!stored) {
        for (const auto& outline : element.plan)
            pieces.push_back({outline, 0});
        return pieces;
    }
    const API_Element& e = stored->record;
    const std::string& k = element.kind;
    // Only a single four-point outline is split into bands; a wall with any other plan falls
    // through to the general case at the end.
    if (k == "wall" && element.plan.size() == 1 && element.plan[0].size() == 4) {
        // The outline runs along the reference line, then back along the opposite face.
        const std::vector<API_Coord>& q = element.plan[0];
        // With the reader's wall outline (begin, end, end offset, begin offset), mb and mf are the
        // midpoints of the two short ends; for begin (0, 0), end (4, 0) and thickness 0.3 they are
        // (0, -0.15) and (4, -0.15).
        const API_Coord mb = Mid(q[0], q[3]), mf = Mid(q[1], q[2]);
        const Int32 ref = e.wall.refSurface.attributeIndex, opp = e.wall.oppSurface.attributeIndex;
        // The band on the reference line takes the reference surface and the far band the opposite
        // surface; a flipped wall swaps the two.
        pieces.push_back({{q[0], q[1], mf, mb}, e.wall.flipped ? opp : ref});
        pieces.push_back({{mb, mf, q[2], q[3]}, e.wall.flipped ? ref : opp});
        return pieces;
    }
    if (k == "curtain-wall") {
        // Frames, then panels, as the outlines are listed.
        const auto& frames = stored->parts.cWallFrames;
        const auto& panels = stored->parts.cWallPanels;
        // The plan lists every frame outline before every panel outline, so an index below
        // frameCount is a frame and i - frameCount indexes the panels; when a part record is
        // missing the curtain wall's own frame or panel material is used instead.
        const std::size_t frameCount = stored->geometry.frames.size();
        for (std::size_t i = 0; i < element.plan.size(); ++i) {
            Int32 material = 0;
            if (i < frameCount)
                material = i < frames.size() ? frames[i].material.attributeIndex
                                             : e.curtainWall.frameMaterial.attributeIndex;
            else
                material = i - frameCount < panels.size()
                               ? panels[i - frameCount].outerSurfaceMaterial
                               : e.curtainWall.panelMaterial.attributeIndex;
            pieces.push_back({element.plan[i], material});
        }
        return pieces;
    }
    // For these kinds the face seen from above is drawn: the top surface, surfaces[1] for a
    // five-surface element, the single surface of a one-surface element, and a morph's first face
    // only when it is overridden.
    Int32 material = 0;
    if (k == "slab")
        material = e.slab.topSurface.attributeIndex;
    else if (k == "shell")
        material = e.shell.topSurface.attributeIndex;
    else if (k == "roof")
        material = e.roof.topSurface.attributeIndex;
    else if (k == "mesh")
        material = e.mesh.topSurface.attributeIndex;
    else if (k == "five-surface")
        material = e.fiveSurface.surfaces[1].attributeIndex;
    else if (k == "one-surface")
        material = e.oneSurface.surface.attributeIndex;
    else if (k == "morph")
        material =
            !stored->parts.morphMaterials.empty() && stored->parts.morphMaterials[0].overridden
                ? stored->parts.morphMaterials[0].attributeIndex
                : e.morph.material.attributeIndex;
    else {
        // Library parts show their first material parameter on top; columns and beams their
        // one material.
        const auto fields = SurfaceFields(element);
        // The first material of the first surface field wins over the element's single geometry
        // material; without fields the geometry material is used.
        material = fields && !fields->empty() ? fields->front().materials.front()
                                              : stored->geometry.material;
    }
    // Every outline of the element gets the same material.
    for (const auto& outline : element.plan)
        pieces.push_back({outline, material});
    return pieces;
}

} // namespace

// Goes through PaintMaterials in its order and, for each, scans every element's surface fields for
// slots holding that material; a field with two or more slots is suffixed " outer" for slot 0 and
// " inner" for the rest, so a field f holding the material in both slots reads "f outer, f inner".
std::vector<PlanLegendLine> PlanLegend(const ProjectIndex& project) {
    std::vector<PlanLegendLine> lines;
    for (const auto& material : PaintMaterials()) {
        std::vector<PlanLegendLine> users;
        for (const ProjectElement& element : project.elements) {
            const auto fields = SurfaceFields(element);
            // Elements without surface fields add nothing to the legend.
            if (!fields)
                continue;
            std::string names;
            for (const SurfaceField& field : *fields)
                for (std::size_t i = 0; i < field.materials.size(); ++i)
                    if (field.materials[i] == material.first)
                        names += (names.empty() ? "" : ", ") + field.name +
                                 (field.materials.size() < 2 ? ""
                                  : i == 0                   ? " outer"
                                                             : " inner");
            if (!names.empty())
                users.push_back({element.kind + " " + element.id + ": " + names});
        }
        if (users.empty())
            continue;
        // A heading line carrying the material's index as its swatch, followed by its users with
        // swatch 0; a material no element holds gets no lines at all.
        lines.push_back({material.second, material.first});
        lines.insert(lines.end(), users.begin(), users.end());
    }
    // A single line without a swatch, so the legend is never empty.
    if (lines.empty())
        lines.push_back({"(nothing painted)"});
    return lines;
}

hostsim::Picture TilesPicture(const std::vector<hostsim::Picture>& tiles) {
    if (tiles.empty())
        return {};
    // The layout is gap, tile, gap, tile, gap: tiles 32 and 16 pixels wide give 8 + 40 + 24 = 72
    // pixels, and the height is the tallest tile plus a gap above and below.
    const int gap = 8;
    int width = gap, height = 0;
    for (const auto& t : tiles) {
        width += t.width + gap;
        height = std::max(height, t.height);
    }
    hostsim::Picture p = Blank(width, height + 2 * gap, {255, 255, 255, 255});
    int x = gap;
    for (const auto& t : tiles) {
        for (int y = 0; y < t.height; ++y)
            for (int tx = 0; tx < t.width; ++tx) {
                Rgba c = t.At(tx, y);
                // A fully transparent pixel leaves the white background; any other alpha is forced
                // opaque, so half-transparent pixels show their colour at full strength.
                if (c[3] == 0)
                    continue;
                c[3] = 255;
                Put(p, x + tx, gap + y, c);
            }
        x += t.width + gap;
    }
    return p;
}

// Frames every plan coordinate in one bounding box, draws the elements largest first as filled
// pieces with ink outlines, then writes the legend under the plan.
hostsim::Picture PlanPicture(const ProjectIndex& project) {
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const auto& e : project.elements)
        for (const auto& outline : e.plan)
            for (const auto& c : outline) {
                minX = std::min(minX, c.x);
                maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y);
                maxY = std::max(maxY, c.y);
            }
    // With no coordinates minX stays above maxX; a unit box is used instead so the scale stays
    // finite.
    if (minX > maxX) {
        minX = minY = 0;
        maxX = maxY = 1;
    }
    const int margin = 20, planWidth = 600, indent = 18;
    // The plan is fitted to 600 pixels across and both axes share the scale: an x span of 12 gives
    // 50 pixels a unit, and a y span of 8 then makes planHeight 400. The 1e-6 floor keeps a plan
    // without x extent from dividing by zero.
    const double scale = planWidth / std::max(maxX - minX, 1e-6);
    const int planHeight = static_cast<int>(std::ceil((maxY - minY) * scale));
    const int lineHeight = 14;
    const std::vector<PlanLegendLine> legend = PlanLegend(project);
    int longest = 0;
    // Each legend line needs 6 pixels a character, Text's advance, plus an indent either side, so
    // a long line widens the picture past the plan.
    for (const PlanLegendLine& l : legend)
        longest = std::max(longest, static_cast<int>(l.text.size()) * 6 + 2 * indent);
    const int width = std::max(planWidth, longest) + 2 * margin;
    // A margin above the plan, one between plan and legend and one below the legend, plus 14
    // pixels a legend line.
    const int height = planHeight + 3 * margin + static_cast<int>(legend.size()) * lineHeight;
    hostsim::Picture p = Blank(width, height, {255, 255, 255, 255});
    const Rgba ink{40, 40, 40, 255};
    // Larger outlines first, so that what stands on a slab or under a roof stays visible.
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        // Shoelace sum over all outlines of the element; only its magnitude is used, so winding
        // direction does not matter.
        double area = 0;
        for (const auto& outline : project.elements[i].plan)
            for (std::size_t k = 0; k < outline.size(); ++k) {
                const auto& a = outline[k];
                const auto& b = outline[(k + 1) % outline.size()];
                area += (a.x * b.y - b.x * a.y) / 2;
            }
        order.emplace_back(-std::fabs(area), i);
    }
    // Negated areas sort the largest first; equal areas keep file order, since the element index
    // breaks ties.
    std::stable_sort(order.begin(), order.end());
    // Project y grows upward while picture rows grow downward, so y is measured down from maxY.
    auto toPicture = [&](const std::vector<API_Coord>& outline) {
        std::vector<std::pair<double, double>> pts;
        for (const auto& c : outline)
            pts.emplace_back(margin + (c.x - minX) * scale, margin + (maxY - c.y) * scale);
        return pts;
    };
    auto edges = [&](const std::vector<std::pair<double, double>>& pts) {
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const auto& a = pts[k];
            const auto& b = pts[(k + 1) % pts.size()];
            Line(p, a.first, a.second, b.first, b.second, ink);
        }
    };
    // Each element is filled and then outlined before the next, so a smaller element drawn later
    // covers the fill and edges of larger ones beneath it.
    for (const auto& entry : order) {
        const ProjectElement& element = project.elements[entry.second];
        for (const Piece& piece : Pieces(element))
            FillPolygon(p, toPicture(piece.outline), ColourOf(piece.material));
        for (const auto& outline : element.plan)
            edges(toPicture(outline));
    }
    // The legend begins one margin below the plan.
    int y = planHeight + 2 * margin;
    for (const PlanLegendLine& line : legend) {
        if (line.swatch > 0) {
            // A material line gets a 12 × 10 swatch outlined in ink with its text beside it, two
            // pixels down; a fields line has no swatch and is indented one step further.
            FillBox(p, margin, y, margin + 12, y + 10, ColourOf(line.swatch));
            edges({{margin, y}, {margin + 12, y}, {margin + 12, y + 10}, {margin, y + 10}});
            Text(p, margin + indent, y + 2, line.text, ink);
        } else {
            Text(p, margin + 2 * indent, y + 2, line.text, ink);
        }
        y += lineHeight;
    }
    return p;
}

void WritePng(const std::string& path, const hostsim::Picture& picture) {
    const std::string bytes = hostsim::EncodePng(picture);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw HostError(path, 0, "cannot write the picture");
}

} // namespace hostprogram

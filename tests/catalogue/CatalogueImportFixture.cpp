/*
 * Builds small catalogue XML files for the import tests and reads them the way the colour manager
 * does. CatalogueSections::Xml wraps each section's text in its element under Root, and Row
 * formats one variation element. Import hands the text to WriteCatalogue, which writes it into the
 * fixture's temporary folder, then to ImportFile, which parses it with "Root" as the root element.
 * GridText turns a chart's grid into comparable text.
 */
#include "catalogue/CatalogueImportFixture.hpp"

#include "hostsim/Resources.hpp"
#include "lumvex/TextConversion.hpp"

namespace pelmo {
namespace testing {

std::string CatalogueSections::Xml() const {
    // The sections always come out in this order. Their texts are inserted unescaped, so one field
    // can hold several elements, raw bytes or broken markup.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n<Localization>" + localization +
           "</Localization>\n<Textures>" + textures + "</Textures>\n<ColorCharts>" + charts +
           "</ColorCharts>\n<Colors>" + colors + "</Colors>\n<Glosses>" + glosses +
           "</Glosses>\n<Products>" + products + "</Products>\n<Variations>" + variations +
           "</Variations>\n</Root>\n";
}

std::string Row(const std::string& pos, const std::string& chart, const std::string& color,
                const std::string& product, const std::string& gloss, const std::string& baser) {
    return "<ProductVariation pos=\"" + pos + "\" colorchart=\"" + chart + "\" baser=\"" + baser +
           "\" glansgrader=\"" + gloss + "\" std.nr=\"" + color + "\" produkter=\"" + product +
           "\"/>\n";
}

std::string CatalogueImport::WriteCatalogue(const std::string& xml) {
    // Every call writes the same file name, so each write replaces the previous catalogue in the
    // folder.
    return folder.WriteFile("pelmo_product_db.xml", xml).string();
}

ProductDB ImportFile(const std::string& path) {
    return lumvex::ImportFromXmlFile<PelmoImportContext, ProductDB>(path, "Root");
}

ProductDB CatalogueImport::Import(const std::string& xml) { return ImportFile(WriteCatalogue(xml)); }

std::string CatalogueImport::ResourceString(short id, short index) {
    const auto& strings = hostsim::AddOnResources().strings;
    const auto found = strings.find({id, index});
    // An (id, index) pair the resources lack yields an empty string.
    return found == strings.end() ? std::string() : lumvex::S(found->second);
}

std::u16string GridText(const ColorChart& chart) {
    std::u16string text;
    for (std::size_t r = 0; r < chart.grid.size(); ++r) {
        if (r)
            text += u"/";
        for (std::size_t c = 0; c < chart.grid[r].size(); ++c) {
            if (c)
                text += u",";
            const auto& slot = chart.grid[r][c];
            // An absent slot gives ".", and a slot whose colour has an empty id gives "_". For
            // example, a row {1001, absent} followed by a row {placeholder} renders as "1001,./_".
            text += !slot ? u"." : slot->id.empty() ? u"_" : slot->id;
        }
    }
    return text;
}

} // namespace testing
} // namespace pelmo

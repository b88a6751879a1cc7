// CatalogueImportFixture.hpp: small catalogue files built from sections, imported through the
// host stand-in as the colour manager imports the real one.
#pragma once

#include "hostsim/Host.hpp"
#include "lumvex/XmlImport.hpp"
#include "model/PelmoImport.hpp"
#include "model/ProductDB.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmo {
namespace testing {

// The sections of a catalogue file; each holds the elements' XML text.
struct CatalogueSections {
    std::string localization = R"(<Localization id="1001" en="White"/>
        <Localization id="1002" en="Linen"/>
        <Localization id="1003" en="Sage"/>
        <Localization id="P1" en="Wall Matt"/>
        <Localization id="P2" en="Wall Silk"/>)";
    std::string textures = R"(<Texture id="no" en="Untextured"/>
        <Texture id="02" en="Fine" gsm="Fine02.gsm"/>
        <Texture id="05" en="Coarse" gsm="Coarse05.gsm"/>)";
    std::string charts = R"(<ColorChart id="C1" en="Classics" type="interior" texture="02"/>)";
    std::string colors =
        R"(<Color id="1001" ncs="S 0500-N" r="246" g="246" b="242" luminance="88.2"/>
        <Color id="1002" ncs="S 0502-Y" r="240" g="236" b="224" luminance="84.5"/>
        <Color id="1003" ncs="S 2010-G30Y" r="186" g="192" b="164" luminance="50.4"/>)";
    std::string glosses = R"(<Gloss id="G5" en="Matt"/>
        <Gloss id="G10-20" en="Silk matt"/>)";
    std::string products = R"(<Product id="P1" icon="p1.png"/>
        <Product id="P2" icon="p2.png"/>)";
    std::string variations;

    std::string Xml() const;
};

// Imports the file as the colour manager does.
ProductDB ImportFile(const std::string& path);

// One variation row.
std::string Row(const std::string& pos, const std::string& chart, const std::string& color,
                const std::string& product = "P1", const std::string& gloss = "G5",
                const std::string& baser = "A");

class CatalogueImport : public ::testing::Test {
protected:
    // Writes the text to a file and imports it as the colour manager does.
    ProductDB Import(const std::string& xml);
    ProductDB Import(const CatalogueSections& sections) { return Import(sections.Xml()); }
    std::string WriteCatalogue(const std::string& xml);

    // Localised string of the add-on's resources, in UTF-8.
    static std::string ResourceString(short id, short index);

    TempFolder folder;
};

// "id" of each element in a range.
template <typename Range> std::vector<std::u16string> Ids(const Range& range) {
    std::vector<std::u16string> ids;
    for (const auto& element : range)
        ids.push_back(element->id);
    return ids;
}

// The grid of a chart, rows joined by "/", slots by ",": a colour's id, "_" for the
// placeholder, "." for an empty slot.
std::u16string GridText(const ColorChart& chart);

} // namespace testing
} // namespace pelmo

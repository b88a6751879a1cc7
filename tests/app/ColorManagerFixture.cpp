/*
 * Holds the shared pieces of the colour manager tests: a small XML catalogue, a view that turns
 * each notification into one text line, file helpers, and a fixture base. SetUp places the add-on
 * and adds the paint fill. WriteCatalogue then writes the file whose name Open passes to a new
 * controller, so a test calls WriteCatalogue before Open. The controller reports to the fixture's
 * RecordingView, whose lines and Text let a test check what it was told and in what order.
 */
#include "app/ColorManagerFixture.hpp"

#include "ApplicationState.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/PaintProject.hpp"
#include "support/HostSetup.hpp"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <iterator>

namespace apptest {

// Only one texture ("no") has no gsm attribute. The other gsm names end in ".gsm", and the master
// script tests look up their base names, such as Fine02, as templates.
const char* const CascadeCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
<Localization>
  <Localization id="1001" en="White"/>
  <Localization id="1002" en="Linen"/>
  <Localization id="1003" en="Sage"/>
  <Localization id="P1" en="Wall Matt"/>
  <Localization id="P2" en="Wall Silk"/>
</Localization>
<Textures>
  <Texture id="no" en="Untextured"/>
  <Texture id="02" en="Fine" gsm="Fine02.gsm"/>
  <Texture id="05" en="Coarse" gsm="Coarse05.gsm"/>
</Textures>
<ColorCharts>
  <ColorChart id="C1" en="Classics" type="interior" texture="05 02"/>
  <ColorChart id="C2" en="Gaps" type="interior" texture="05"/>
  <ColorChart id="C3" en="Plain" type="interior" texture=""/>
  <ColorChart id="C4" en="Anywhere" type="both" texture="02"/>
</ColorCharts>
<Colors>
  <Color id="1001" ncs="S 0500-N" r="246" g="246" b="242" luminance="88.2"/>
  <Color id="1002" ncs="S 0502-Y" r="240" g="236" b="224" luminance="84.5"/>
  <Color id="1003" ncs="S 2010-G30Y" r="186" g="192" b="164" luminance="50.4"/>
</Colors>
<Glosses>
  <Gloss id="G5" en="Matt"/>
  <Gloss id="G10-20" en="Silk matt"/>
</Glosses>
<Products>
  <Product id="P1" icon="p1.png"/>
  <Product id="P2" icon="p2.png"/>
</Products>
<Variations>
  <ProductVariation pos="1.1" colorchart="C1" baser="A" glansgrader="G5" std.nr="1001" produkter="P1"/>
  <ProductVariation pos="1.1" colorchart="C1" baser="A" glansgrader="G5" std.nr="1001" produkter="P2"/>
  <ProductVariation pos="1.1" colorchart="C1" baser="B" glansgrader="G5" std.nr="1001" produkter="P1"/>
  <ProductVariation pos="1.1" colorchart="C1" baser="A" glansgrader="G10-20" std.nr="1001" produkter="P1"/>
  <ProductVariation pos="2.1" colorchart="C1" baser="A" glansgrader="G10-20" std.nr="1002" produkter="P2"/>
  <ProductVariation pos="2.1" colorchart="C2" baser="A" glansgrader="G5" std.nr="1003" produkter="P1"/>
  <ProductVariation pos="1.1" colorchart="C4" baser="A" glansgrader="G5" std.nr="1001" produkter="P1"/>
</Variations>
</Root>
)";

namespace {

// A null element becomes "-", so ChoiceText always gives five space-separated tokens. For example,
// a chosen chart with nothing else chosen reads "C1 - - - -".
std::string IdOrDash(const std::shared_ptr<pelmo::ProductDBElement>& element) {
    return element ? element->IdStr() : "-";
}

} // namespace

void RecordingView::CloseWindow(bool accept) {
    lines.push_back(accept ? "close accept" : "close cancel");
}

// Each notification appends exactly one line, so tests can check how many notifications came and
// in what order. An empty list still adds a line, such as "filter " with a trailing space.
void RecordingView::ColorChartFilterChanged(
    const std::vector<std::shared_ptr<pelmo::ColorChart>>& charts) {
    lines.push_back("filter " + IdList(charts));
}

// The set is ordered by IDComparator, so IdList lists the textures in that comparator's order, not
// in catalogue order.
void RecordingView::ColorChartChanged(
    const std::set<std::shared_ptr<pelmo::Texture>, pelmo::IDComparator<pelmo::Texture>>&
        textures) {
    lines.push_back("chart " + IdList(textures));
}

void RecordingView::ColorChanged(const std::vector<std::shared_ptr<pelmo::Gloss>>& glosses) {
    lines.push_back("colour " + IdList(glosses));
}

void RecordingView::TextureChanged(const std::shared_ptr<pelmo::Texture>& texture) {
    lines.push_back("texture " + IdOrDash(texture));
}

// The products of the chosen gloss are recorded under the "gloss" prefix, not under "product".
void RecordingView::ShininessChanged(const std::vector<std::shared_ptr<pelmo::Product>>& products) {
    lines.push_back("gloss " + IdList(products));
}

void RecordingView::ProductChanged(const std::shared_ptr<pelmo::Product>& product) {
    lines.push_back("product " + IdOrDash(product));
}

void RecordingView::PaletteChanged(
    const std::vector<std::shared_ptr<pelmo::ProductVariation>>& palette) {
    lines.push_back("palette " + IdList(palette));
}

// The separator goes before every line except the first. For example, {"filter C1", "chart 02"}
// gives "filter C1 | chart 02".
std::string RecordingView::Text() const {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : " | ") + line;
    return text;
}

std::string ChoiceText(const pelmo::ColorManagerController& c) {
    return IdOrDash(c.CurrentChart()) + " " + IdOrDash(c.CurrentTexture()) + " " +
           IdOrDash(c.CurrentColor()) + " " + IdOrDash(c.CurrentShininess()) + " " +
           IdOrDash(c.CurrentProduct());
}

// The file is opened in binary mode, so carriage returns are kept as they are. On a stream that
// failed to open, the iterator starts at its end, which gives the empty string.
std::string ReadBytes(const boost::filesystem::path& file) {
    std::ifstream in(file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Directory order is unspecified, so the names are sorted to make comparisons stable. Subfolders
// and links are listed too.
std::vector<std::string> FilesIn(const boost::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ColorManagerTest::SetUp() {
    _PlaceAddOn();
    hostsim::AddPaintFill();
}

// The reset leaves no paint fill. Callers that need one call hostsim::AddPaintFill afterwards.
void ColorManagerTest::ResetHost() {
    ResetHostForTest();
    _PlaceAddOn();
}

void ColorManagerTest::_PlaceAddOn() {
    hostsim::SetAddOnLocation(
        (addOnFolder.Path() / ("Pelmo_AC" + std::to_string(HOST_API_GENERATION))).string());
    pelmo::separator_ustr = std::u16string(1, u'|'); // a literal trips a false -Wrestrict
}

void ColorManagerTest::WriteCatalogue(const std::string& xml) {
    addOnFolder.WriteFile("pelmo_product_db.xml", xml);
}

// The controller keeps the address of the fixture's view. Every controller opened this way writes
// to the same lines, and none may outlive the fixture.
std::unique_ptr<pelmo::ColorManagerController> ColorManagerTest::Open() {
    auto controller = std::make_unique<pelmo::ColorManagerController>("pelmo_product_db.xml");
    controller->AttachView(&view);
    return controller;
}

// The path is resolved against the scratch folder root, not the Pelmo_AC subfolder that
// _PlaceAddOn sets as the add-on location.
boost::filesystem::path ColorManagerTest::AddOnFile(const std::string& relative) const {
    return addOnFolder.Path() / relative;
}

} // namespace apptest

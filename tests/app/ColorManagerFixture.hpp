// ColorManagerFixture.hpp: the colour manager's tests share a small catalogue in a scratch
// add-on folder, a project with its paint fill, and a view that records what it is told.
#pragma once

#include "controllers/ColorManagerController.hpp"
#include "controllers/IColorManagerView.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// A catalogue of three colours in four charts:
//   C1 interior, textures 02 and 05: 1001 at column 1 row 1 with rows (P1 G5 A), (P2 G5 A),
//      (P1 G5 B), (P1 G10-20 A); 1002 at column 2 row 1 with (P2 G10-20 A);
//   C2 interior, texture 05: 1003 at column 2 row 1 (its first slot is empty);
//   C3 interior, no textures (no variations, no colours);
//   C4 interior and exterior, texture 02: 1001 with (P1 G5 A).
// No chart is exterior. Variations that differ only in chart or base paint share a name.
extern const char* const CascadeCatalogue;

// One line per notification: "filter C1,C2", "chart 02,05", "texture 02" ("-" for none),
// "colour G5", "gloss P1,P2" (the products of the gloss), "product P1", "palette <names>".
class RecordingView : public pelmo::IColorManagerView {
public:
    void CloseWindow(bool accept) override;
    void
    ColorChartFilterChanged(const std::vector<std::shared_ptr<pelmo::ColorChart>>& charts) override;
    void ColorChartChanged(const std::set<std::shared_ptr<pelmo::Texture>,
                                          pelmo::IDComparator<pelmo::Texture>>& textures) override;
    void ColorChanged(const std::vector<std::shared_ptr<pelmo::Gloss>>& glosses) override;
    void TextureChanged(const std::shared_ptr<pelmo::Texture>& texture) override;
    void ShininessChanged(const std::vector<std::shared_ptr<pelmo::Product>>& products) override;
    void ProductChanged(const std::shared_ptr<pelmo::Product>& product) override;
    void
    PaletteChanged(const std::vector<std::shared_ptr<pelmo::ProductVariation>>& palette) override;

    // The lines joined by " | ".
    std::string Text() const;

    std::vector<std::string> lines;
};

// The bytes of a file (empty when it cannot be read).
std::string ReadBytes(const boost::filesystem::path& file);
// The names in a folder, sorted.
std::vector<std::string> FilesIn(const boost::filesystem::path& folder);

// The controller's current choice: "chart texture colour gloss product", "-" for none.
std::string ChoiceText(const pelmo::ColorManagerController& controller);

// Names (ids) of elements, joined by ",".
template <typename Range> std::string IdList(const Range& elements) {
    std::string text;
    for (const auto& element : elements)
        text += (text.empty() ? "" : ",") + element->IdStr();
    return text;
}

class ColorManagerTest : public ::testing::Test {
protected:
    // Puts the add-on into the scratch folder, sets the name separator as the add-on's
    // initialisation does and gives the project its paint fill.
    void SetUp() override;
    // Resets the host to an empty project (no fills) with the add-on in the scratch folder.
    void ResetHost();

    // Writes the catalogue file into the add-on folder.
    void WriteCatalogue(const std::string& xml);
    // Opens the colour manager on the catalogue file with the recording view attached.
    std::unique_ptr<pelmo::ColorManagerController> Open();

    // A file under the add-on folder.
    boost::filesystem::path AddOnFile(const std::string& relative) const;

    void _PlaceAddOn();

    TempFolder addOnFolder;
    RecordingView view;
};

} // namespace apptest

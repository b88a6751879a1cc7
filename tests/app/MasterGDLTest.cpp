// Master GDL scripts of textured variations: the file's bytes, its number, number formats,
// and every refused or failed case leaving no file behind.
#include "app/ColorManagerFixture.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/PaintProject.hpp"
#include "lumvex/TextConversion.hpp"

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <locale>
#include <sstream>

namespace apptest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The defaults describe a textured variation whose gsm base name, Fine02, matches the template the
// tests write. The name is the one the first test expects after the "Pelmo|" prefix. With these
// channels, 0.5 × 255 = 127.5 is expected as 127 and 0.25 × 255 = 63.75 as 64.
struct VariationFields {
    std::u16string textureId = u"02";
    std::string gsm = "Fine02.gsm";
    std::u16string colorId = u"1001";
    double r = 0.5, g = 0.25, b = 1.0, luminance = 45.5;
    std::uint32_t gloss = 40;
    std::u16string name = u"P1|T02|1001|White|S 0500-N|Lum45.5|Wall Matt|G40";
};

// The variation is built directly, not from the catalogue. The gloss id is "G" followed by the
// value, so 40 gives "G40". The name and id are the same string, and the product is
// default-constructed.
std::shared_ptr<pelmo::ProductVariation> MakeVariation(const VariationFields& fields) {
    auto texture = std::make_shared<pelmo::Texture>();
    texture->id = fields.textureId;
    texture->gsm = fields.gsm;
    auto color = std::make_shared<pelmo::Color>();
    color->id = fields.colorId;
    color->r = fields.r;
    color->g = fields.g;
    color->b = fields.b;
    color->luminance = fields.luminance;
    auto gloss = std::make_shared<pelmo::Gloss>();
    gloss->id = u"G" + lumvex::U(std::to_string(fields.gloss));
    gloss->value = fields.gloss;
    auto variation = std::make_shared<pelmo::ProductVariation>();
    variation->texture = texture;
    variation->color = color;
    variation->gloss = gloss;
    variation->product = std::make_shared<pelmo::Product>();
    variation->name = variation->id = fields.name;
    return variation;
}

// This is the second, alerted report the tests expect whenever a variation fails. It names the
// material with the "Pelmo|" prefix.
std::u16string IOAlert(const std::u16string& materialName) {
    return u"There was an I/O error while creating the material [" + materialName +
           u"].\nFor further details see 'File -> Info -> Session Report'!";
}

// A numeric punctuation unlike the classic one: decimal comma, thousands grouped by dots.
class GroupingPunct : public std::numpunct<char> {
protected:
    // If formatting used the global locale, 45.5 would print as "45,5" and 1234567 would print
    // with dot separators, which the locale test would catch.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// std::locale::global returns the previous locale, which is saved here and restored in the
// destructor. Later tests therefore get the prior locale back even when an ASSERT leaves the test
// early.
class ScopedGlobalLocale {
public:
    explicit ScopedGlobalLocale(const std::locale& locale) : saved(std::locale::global(locale)) {}
    ~ScopedGlobalLocale() { std::locale::global(saved); }

private:
    std::locale saved;
};

// Each test starts with the catalogue written and a controller open. Output goes to its own
// TempFolder, so FilesIn sees only the GDL files written there and never the templates.
class MasterGDL : public ColorManagerTest {
protected:
    void SetUp() override {
        ColorManagerTest::SetUp();
        WriteCatalogue(CascadeCatalogue);
        controller = Open();
    }

    // Templates sit under CineRenderMaterials as the gsm file name with its last extension
    // replaced by ".masterscript". For example, "Fine02.gsm" becomes Fine02.masterscript.
    void WriteTemplate(const std::string& base, const std::string& bytes) {
        addOnFolder.WriteFile("CineRenderMaterials/" + base + ".masterscript", bytes);
    }
    // The path is built by joining strings with "/" so that it matches the path shown in the
    // logged messages.
    std::u16string TemplatePath(const std::string& base) const {
        return lumvex::U(addOnFolder.Path().string() + "/CineRenderMaterials/" + base +
                         ".masterscript");
    }
    std::u16string OutputPath(const std::string& file) const {
        return lumvex::U((output.Path() / file).string());
    }

    std::unique_ptr<pelmo::ColorManagerController> controller;
    TempFolder output;
};

// Every "\r\n" in the template is expected as "\n", and a final newline is added after "END". The
// header, a blank line, then the template make up the file, and the counter ends at 1.
TEST_F(MasterGDL, WritesHeaderAndTemplateWithoutCarriageReturns) {
    WriteTemplate("Fine02", "A = 1\r\nB = \"x\"\r\n\r\nEND");

    EXPECT_TRUE(controller->SaveMasterGDL(MakeVariation({}), output.Path()));

    EXPECT_EQ(ReadBytes(output.Path() / "material0.gdl"),
              "! Document name: master_gdl_material0\n"
              "\n"
              "baseR = 127\n"
              "baseG = 64\n"
              "baseB = 255\n"
              "lumin = 45.5\n"
              "gloss = 40\n"
              "material_name = \"Pelmo|P1|T02|1001|White|S 0500-N|Lum45.5|Wall Matt|G40\"\n"
              "texture_name = \"1001_02\"\n"
              "\n"
              "A = 1\nB = \"x\"\n\nEND\n");
    EXPECT_EQ(controller->GdlCounter(), 1u);
    EXPECT_THAT(hostsim::ReportLog(), IsEmpty());
}

// U+00E8 is expected as the single byte 0xE8, not as its two-byte UTF-8 form.
TEST_F(MasterGDL, WritesTheLatin1FormOfTheName) {
    WriteTemplate("Fine02", "");
    VariationFields fields;
    fields.name = u"P1|T02|1001|Cr\u00E8me|S 0500-N|Lum45.5|Wall Matt|G40";

    EXPECT_TRUE(controller->SaveMasterGDL(MakeVariation(fields), output.Path()));

    EXPECT_THAT(ReadBytes(output.Path() / "material0.gdl"),
                ::testing::HasSubstr("material_name = \"Pelmo|P1|T02|1001|Cr\xE8me|"));
}

// The "no" texture and a gsm name without "." are not handled and use up no number. A missing
// template is handled and uses up number 1 but writes no file. "a.b.gsm" loses only its last
// extension, so material2 comes from a.b.masterscript and the counter ends at 3.
TEST_F(MasterGDL, NumbersTexturedVariationsOnlyAndUsesUpFailedNumbers) {
    WriteTemplate("Fine02", "fine");
    WriteTemplate("a.b", "dotted");
    struct Step {
        std::u16string textureId;
        std::string gsm;
        bool handled;
    };
    const Step steps[] = {
        {u"02", "Fine02.gsm", true},   // material0
        {u"no", "Fine02.gsm", false},  // the null texture
        {u"05", "NoExtension", false}, // a file name without "."
        {u"07", "Missing.gsm", true},  // material1: no template, number used up
        {u"09", "a.b.gsm", true},      // material2 from a.b.masterscript
    };
    std::vector<bool> handled;
    for (const Step& step : steps) {
        VariationFields fields;
        fields.textureId = step.textureId;
        fields.gsm = step.gsm;
        handled.push_back(controller->SaveMasterGDL(MakeVariation(fields), output.Path()));
    }

    EXPECT_THAT(handled, ElementsAre(true, false, false, true, true));
    EXPECT_EQ(controller->GdlCounter(), 3u);
    EXPECT_THAT(FilesIn(output.Path()), ElementsAre("material0.gdl", "material2.gdl"));
    EXPECT_THAT(ReadBytes(output.Path() / "material2.gdl"),
                ::testing::EndsWith("texture_name = \"1001_09\"\n\ndotted\n"));
}

TEST_F(MasterGDL, FormatsNumbersAlikeInAnyGlobalLocale) {
    WriteTemplate("Fine02", "");
    struct FormatCase {
        const char* name;
        double r, g, b, luminance;
        std::uint32_t gloss;
        const char* lines; // lines 3 to 7 of the file
    };
    const FormatCase cases[] = {
        {"halves round down", 0.5, 0.25, 1.0, 45.5, 40,
         "baseR = 127\nbaseG = 64\nbaseB = 255\nlumin = 45.5\ngloss = 40\n"},
        {"zero and a tiny negative", 0.0, -0.001, 1.0 / 255.0, 12.345678, 0,
         "baseR = 0\nbaseG = 0\nbaseB = 1\nlumin = 12.3457\ngloss = 0\n"},
        {"beyond 0 to 1", 2.0, -1.0, 1.5, 1234567.0, 4294967295u,
         "baseR = 510\nbaseG = -255\nbaseB = 382\nlumin = 1.23457e+06\ngloss = 100\n"},
        {"small luminance", 0.1, 0.2, 0.3, 0.00001, 1000,
         "baseR = 25\nbaseG = 51\nbaseB = 76\nlumin = 1e-05\ngloss = 100\n"},
    };
    ScopedGlobalLocale locale(std::locale(std::locale::classic(), new GroupingPunct));
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        VariationFields fields;
        fields.r = c.r;
        fields.g = c.g;
        fields.b = c.b;
        fields.luminance = c.luminance;
        fields.gloss = c.gloss;
        // The file name is taken from the counter before saving, because a save advances it.
        const std::string file = "material" + std::to_string(controller->GdlCounter()) + ".gdl";
        ASSERT_TRUE(controller->SaveMasterGDL(MakeVariation(fields), output.Path()));
        const std::string bytes = ReadBytes(output.Path() / file);
        const std::size_t start = bytes.find("baseR");
        // If "material_name" were missing, end would be npos and the substring would run to the
        // end of the file. The comparison would then fail instead of passing by accident.
        const std::size_t end = bytes.find("material_name");
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(bytes.substr(start, end - start), c.lines);
    }
}

// The script gets the gloss the host's materials take, as an untextured variation's material.
TEST_F(MasterGDL, GlossBeyondTheHostRangeIsClampedAndReported) {
    WriteTemplate("Fine02", "");
    const struct {
        std::uint32_t gloss;
        const char* line;
        bool reported;
    } cases[] = {{0, "gloss = 0\n", false},
                 {100, "gloss = 100\n", false},
                 {101, "gloss = 100\n", true},
                 {4294967295u, "gloss = 100\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gloss);
        // Only reports added after this point are checked, so reports from earlier iterations are
        // left out.
        const std::size_t earlier = hostsim::ReportLog().size();
        VariationFields fields;
        fields.gloss = c.gloss;
        const std::string file = "material" + std::to_string(controller->GdlCounter()) + ".gdl";
        ASSERT_TRUE(controller->SaveMasterGDL(MakeVariation(fields), output.Path()));
        EXPECT_THAT(ReadBytes(output.Path() / file), ::testing::HasSubstr(c.line));
        std::vector<std::string> report;
        for (std::size_t i = earlier; i < hostsim::ReportLog().size(); ++i)
            report.push_back(hostsim::ReportLog()[i].Utf8());
        if (c.reported)
            EXPECT_THAT(report, ElementsAre("The gloss " + std::to_string(c.gloss) + " of Pelmo|" +
                                            lumvex::S(fields.name) +
                                            " is out of the host's range and was clamped\n"));
        else
            EXPECT_THAT(report, IsEmpty());
    }
}

// Cases that write no file: the variation is reported with the alert, counts as handled and
// uses up its number.
TEST_F(MasterGDL, RefusedAndFailedVariationsLeaveNoFile) {
    WriteTemplate("Fine02", "fine");
    // A folder named like a template opens but cannot be read as a file, which gives the EISDIR
    // case.
    boost::filesystem::create_directories(AddOnFile("CineRenderMaterials/Folder.masterscript"));
    const std::string longName(600, 'x');
    const auto errorText = [](int code) { return lumvex::U(std::string(std::strerror(code))); };
    struct FailureCase {
        const char* name;
        VariationFields fields;
        boost::filesystem::path folder;
        std::u16string log;
    };
    VariationFields quoted, newline, nul, quotedId, slashedName, slashedId, slashedTexture, euro,
        tooLong, parent, backslash, dot, dotdot, nulFile, missing, folderTemplate, percent;
    quoted.name = u"P1|T02|1001|\"Snow\"|S|Lum1|Wall|G40";
    newline.name = u"P1|T02|1001|Snow\n|S|Lum1|Wall|G40";
    nul.name = std::u16string(u"P1|T02|1001|Sn") + u'\0' + u"ow|S|Lum1|Wall|G40";
    quotedId.colorId = u"10\"01";
    slashedName.name = u"P1|T02|1001|Snow\\n|S|Lum1|Wall|G40";
    slashedId.colorId = u"10\\01";
    slashedTexture.textureId = u"0\\2";
    euro.name = u"P1|T02|1001|Snow \u20AC|S|Lum1|Wall|G40";
    tooLong.name = lumvex::U(longName);
    parent.gsm = "../Fine02.gsm";
    backslash.gsm = "..\\Fine02.gsm";
    // The bases here are "." and "..", with the extension stripped at the last dot.
    dot.gsm = "..gsm";
    dotdot.gsm = "...gsm";
    // The explicit length of 11 keeps the embedded NUL. The expected log shows the name cut at it,
    // as "Fine".
    nulFile.gsm = std::string("Fine\0"
                              "02.gsm",
                              11);
    missing.gsm = "Missing.gsm";
    folderTemplate.gsm = "Folder.gsm";
    // Percent signs in both the gsm name and the material name must appear literally in the
    // messages. The case also checks formatMisuse on both reports.
    percent.gsm = "Missing%s.gsm";
    percent.name = u"P1|T02|1001|100% White|S|Lum1|Wall|G40";
    const auto pelmo = [](const VariationFields& fields) { return u"Pelmo|" + fields.name; };
    const auto unsafeText = [&](const VariationFields& fields) {
        return u"Material name or id not usable in a master GDL file [" + pelmo(fields) +
               u"]: it holds a double quote, a backslash or a control character\n";
    };
    const auto fileNameText = [](const std::u16string& gsm) {
        return u"Texture file name not usable for a master script [" + gsm + u"]\n";
    };
    const auto eightBitText = [&](const VariationFields& fields) {
        return u"Material name does not fit the 8-bit text of a master GDL file [" + pelmo(fields) +
               u"]\n";
    };
    const boost::filesystem::path out = output.Path();
    // Nothing creates this folder, so opening the output file fails with ENOENT while the output
    // folder itself stays empty.
    const boost::filesystem::path absent = output.Path() / "absent";
    const std::vector<FailureCase> cases = {
        {"a double quote in the name", quoted, out, unsafeText(quoted)},
        {"a line feed in the name", newline, out, unsafeText(newline)},
        {"a NUL in the name", nul, out, unsafeText(nul)},
        {"a double quote in the colour id", quotedId, out, unsafeText(quotedId)},
        {"a backslash in the name", slashedName, out, unsafeText(slashedName)},
        {"a backslash in the colour id", slashedId, out, unsafeText(slashedId)},
        {"a backslash in the texture id", slashedTexture, out, unsafeText(slashedTexture)},
        {"a character without 8-bit form", euro, out, eightBitText(euro)},
        {"a name beyond the 8-bit buffer", tooLong, out, eightBitText(tooLong)},
        {"a texture file in the parent folder", parent, out, fileNameText(u"../Fine02.gsm")},
        {"a backslash in the texture file", backslash, out, fileNameText(u"..\\Fine02.gsm")},
        {"a texture file base \".\"", dot, out, fileNameText(u"..gsm")},
        {"a texture file base \"..\"", dotdot, out, fileNameText(u"...gsm")},
        {"a NUL in the texture file", nulFile, out, fileNameText(u"Fine")},
        {"a missing template", missing, out,
         u"Error while opening master script file [" + TemplatePath("Missing") + u"]: " +
             errorText(ENOENT) + u"\n"},
        {"a template that cannot be read", folderTemplate, out,
         u"Error while reading master script file [" + TemplatePath("Folder") + u"]: " +
             errorText(EISDIR) + u"\n"},
        {"percent signs in names and paths", percent, out,
         u"Error while opening master script file [" + TemplatePath("Missing%s") + u"]: " +
             errorText(ENOENT) + u"\n"},
        {"an output folder that does not exist", VariationFields{}, absent,
         u"Error while opening temporary master GDL file [" +
             lumvex::U((absent / "material0.gdl").string()) + u"]: " + errorText(ENOENT) + u"\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHost();
        WriteCatalogue(CascadeCatalogue);
        hostsim::AddPaintFill();
        pelmo::ColorManagerController fresh("pelmo_product_db.xml");
        const auto variation = MakeVariation(c.fields);

        EXPECT_TRUE(fresh.SaveMasterGDL(variation, c.folder));

        EXPECT_EQ(fresh.GdlCounter(), 1u);
        EXPECT_THAT(FilesIn(output.Path()), IsEmpty());
        const auto& log = hostsim::ReportLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].text, c.log);
        EXPECT_FALSE(log[0].withAlert);
        EXPECT_EQ(log[1].text, IOAlert(u"Pelmo|" + c.fields.name));
        EXPECT_TRUE(log[1].withAlert);
        EXPECT_FALSE(log[0].formatMisuse || log[1].formatMisuse);
    }
}

TEST_F(MasterGDL, AFailedWriteLeavesNoPartialFile) {
    // A 64 KiB template gives the write plenty of data to push to the device.
    WriteTemplate("Fine02", std::string(1 << 16, 'x'));
    // The file lands on a device that is always full.
    boost::filesystem::create_symlink("/dev/full", output.Path() / "material0.gdl");

    EXPECT_TRUE(controller->SaveMasterGDL(MakeVariation({}), output.Path()));

    // An empty listing means even the symlink named material0.gdl is gone afterwards.
    EXPECT_THAT(FilesIn(output.Path()), IsEmpty());
    const auto& log = hostsim::ReportLog();
    ASSERT_EQ(log.size(), 2u);
    // The message calls it the temporary file but names the final path, material0.gdl.
    EXPECT_EQ(log[0].text, u"Error while writing temporary master GDL file [" +
                               OutputPath("material0.gdl") + u"]: " +
                               lumvex::U(std::string(std::strerror(ENOSPC))) + u"\n");
    EXPECT_EQ(log[1].text, IOAlert(u"Pelmo|" + VariationFields{}.name));
}

} // namespace
} // namespace apptest

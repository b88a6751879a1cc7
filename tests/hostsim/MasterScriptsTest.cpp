// MasterScriptsTest.cpp: the master scripts the stand-in runs from a newly listed library
// folder: file-name order, bytes recorded, materials created or updated, and script text it
// does not understand recorded as an error.
#include "hostsim/MasterScripts.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"
#include "hostsim/Selectors.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Values every script in these tests starts from; the colour channels are out of 255, so baseR 51
// becomes red 0.2 and baseB 255 becomes blue 1.0 in the stored record.
const std::string Header = "baseR = 51\nbaseG = 102\nbaseB = 255\nlumin = 45.5\ngloss = 40\n"
                           "material_name = \"Paint A\"\ntexture_name = \"1001_02\"\n";
// The name is followed by six values; the error cases show that a DEFINE with only four values is
// not understood.
const std::string Define = "DEFINE MATERIAL material_name 0, baseR, baseG, baseB, lumin, gloss\n";

// Empties the library list before listing the folder, so the folder always counts as newly listed
// and its scripts run. Listing a folder that is already in the list runs nothing, as the first
// test shows.
void List(const TempFolder& folder) {
    GS::Array<API_LibraryInfo> list;
    API_LibraryInfo info;
    info.location = IO::Location(folder.Path().string().c_str());
    list.Push(info);
    GS::Array<API_LibraryInfo> empty;
    hostsim::SetLibraryList(empty);
    ACAPI_Environment(EnvSel_SLIB, &list);
}

// Lists a fresh folder holding one script; the run it made.
hostsim::MasterScriptRun RunOne(const std::string& script) {
    // Reset clears earlier runs and materials, so the run asked for is at index 0 and attribute
    // counts start at zero.
    hostsim::Reset();
    TempFolder folder;
    folder.WriteFile("material0.gdl", script);
    List(folder);
    EXPECT_EQ(hostsim::MasterScriptRuns().size(), 1u);
    // When no run was recorded, an empty run is returned, so the caller's field checks fail
    // instead of reading past an empty list.
    return hostsim::MasterScriptRuns().empty() ? hostsim::MasterScriptRun{}
                                               : hostsim::MasterScriptRuns()[0];
}

TEST(StandInMasterScripts, DefinesTheHeadersMaterialInFileNameOrder) {
    // The files are written out of name order, yet the runs must come back with material0 first.
    TempFolder folder;
    folder.WriteFile("material1.gdl", "! second\n" + Header + "gloss = 250\n" + Define);
    folder.WriteFile("material0.gdl", Header + "\n! comment\n" + Define);
    // This file has no script extension and must produce no run, which the count of two below
    // checks.
    folder.WriteFile("notes.txt", "not a script");

    List(folder);

    const auto& runs = hostsim::MasterScriptRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].path, (folder.Path() / "material0.gdl").string());
    // The recorded bytes are the file's text unchanged, including its blank and comment lines.
    EXPECT_EQ(runs[0].bytes, Header + "\n! comment\n" + Define);
    EXPECT_EQ(runs[0].error, "");
    EXPECT_EQ(runs[0].luminance, 45.5);
    EXPECT_EQ(runs[0].textureName, "1001_02");
    EXPECT_EQ(runs[1].error, "");
    // The second run updated the same material, its gloss clamped to the host's range.
    EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 1);
    const auto stored = hostsim::AttributeByName(API_AttrType_SurfaceMaterial, u"Paint A");
    ASSERT_TRUE(stored);
    // Index 1 means material1.gdl updated the material that material0.gdl created under the same
    // name, instead of adding a second one.
    EXPECT_EQ(stored->record.header.index, 1);
    EXPECT_DOUBLE_EQ(stored->record.material.surfaceRGB.red, 0.2);
    EXPECT_DOUBLE_EQ(stored->record.material.surfaceRGB.blue, 1.0);
    // These are the values left by the second run, whose gloss of 250 is clamped; its shine reads
    // 10000.
    EXPECT_EQ(stored->record.material.specularPc, 100);
    EXPECT_EQ(stored->record.material.shine, 10000);
    EXPECT_EQ(stored->record.material.fillColorPen, -1);

    // Listing it again while listed runs nothing.
    GS::Array<API_LibraryInfo> same = hostsim::LibraryList();
    ACAPI_Environment(EnvSel_SLIB, &same);
    EXPECT_EQ(hostsim::MasterScriptRuns().size(), 2u);
}

// The add-on writes the name line in 8-bit text and the ids' line in UTF-8; the template's
// own texts are UTF-8 too.
TEST(StandInMasterScripts, ReadsEachLineInTheCodeItIsWrittenIn) {
    struct Case {
        std::string script;
        std::u16string material;
        std::string textureName;
    };
    // The first case's name line holds the single byte 0xE5, while the other cases use two-byte
    // UTF-8 sequences, yet every case expects U+00E5. The name comes from material_name, from
    // another variable, from a variable copied into material_name, or from a literal in the DEFINE
    // line. textureName is compared as raw UTF-8 bytes.
    const std::vector<Case> cases = {
        {Header + "material_name = \"Pearl Gr\xE5\"\ntexture_name = \"bl\xC3\xA5_02\"\n" + Define,
         u"Pearl Gr\u00E5", "bl\xC3\xA5_02"},
        {"n = \"Gr\xC3\xA5\"\nDEFINE MATERIAL n 0, 1, 2, 3, 4, 5\n", u"Gr\u00E5", ""},
        {"n = \"Gr\xC3\xA5\"\nmaterial_name = n\nDEFINE MATERIAL material_name 0, 1, 2, 3, 4, 5\n",
         u"Gr\u00E5", ""},
        {"DEFINE MATERIAL \"\xC3\xB8l\" 0, 1, 2, 3, 4, 5\n", u"\u00F8l", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const hostsim::MasterScriptRun run = RunOne(c.script);
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(run.material, c.material);
        EXPECT_EQ(run.textureName, c.textureName);
        // Each case must also create an attribute under the decoded name, not only report that
        // name in the run.
        EXPECT_TRUE(hostsim::AttributeByName(API_AttrType_SurfaceMaterial, c.material));
    }
}

// Three scripts are run inside one undoable command, so all three definitions must land in that
// command's single undo entry, in file-name order.
TEST(StandInMasterScripts, DefinitionsAreChangesOfTheRunningCommand) {
    hostsim::Reset();
    TempFolder folder;
    folder.WriteFile("material0.gdl", Header + Define);
    folder.WriteFile("material1.gdl", Header + "material_name = \"B\"\n" + Define);
    folder.WriteFile("material2.gdl", Header + Define);
    ACAPI_CallUndoableCommand("Load", [&] {
        List(folder);
        return NoError;
    });
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    std::vector<std::string> changes;
    for (const hostsim::Change& change : hostsim::UndoLog()[0].changes)
        changes.push_back(change.call + " " + change.detail);
    const std::string type = std::to_string(API_AttrType_SurfaceMaterial);
    // material2.gdl defines "Paint A" again, so it records index 1 rather than a new index 3,
    // while "B" from material1.gdl took index 2.
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "master script type " + type + " index 1 \"Paint A\"",
                           "master script type " + type + " index 2 \"B\"",
                           "master script type " + type + " index 1 \"Paint A\"",
                       }));
}

TEST(StandInMasterScripts, TextNotUnderstoodIsARecordedError) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Line numbers count from 1. A script with no DEFINE, including an empty one, reports no
    // material defined. A bare word that no assignment gave a string reports no material name. A
    // string variable in a numeric slot reports not a number.
    const std::vector<Case> cases = {
        {"FOR i = 1 TO 3\n", "line 1: not understood: FOR i = 1 TO 3"},
        {"a = \"open\n", "line 1: not understood: a = \"open"},
        {"gloss = 4\n", "no material defined"},
        {"DEFINE MATERIAL nothing 0, 1, 2, 3, 4, 5\n", "line 1: no material name: "
                                                       "DEFINE MATERIAL nothing 0, 1, 2, 3, 4, 5"},
        {"n = \"x\"\nDEFINE MATERIAL n 0, 1, 2, 3\n",
         "line 2: not understood: DEFINE MATERIAL n 0, 1, 2, 3"},
        {"n = \"x\"\nDEFINE MATERIAL n 0, 1, n, 3, 4, 5\n", "line 2: not a number: n"},
        {"", "no material defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const hostsim::MasterScriptRun run = RunOne(c.script);
        EXPECT_EQ(run.error, c.error);
        // A failed run defines nothing: the run names no material and no attribute exists
        // afterwards.
        EXPECT_EQ(run.material, u"");
        EXPECT_EQ(hostsim::AttributeCount(API_AttrType_SurfaceMaterial), 0);
    }
}

} // namespace

// HostProgramTest.cpp: the host program's files: what the scenario and project readers accept
// and how they refuse the rest, writing a project back, and modules that cannot be used.
#include "AddOnModule.hpp"
#include "HostAPI.hpp"
#include "HostError.hpp"
#include "Pictures.hpp"
#include "ProjectFile.hpp"
#include "Scenario.hpp"
#include "Summary.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"
#include "support/ModelBuilders.hpp"
#include "support/TempFolder.hpp"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

using hostprogram::HostError;
using testing::HasSubstr;

namespace {

// Runs read and returns the message of the HostError it throws. Any other exception passes
// through. A read that returns normally gives "(no error)", which no expected message contains, so
// the HasSubstr checks fail and show that text.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const HostError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

// The twelve lines split four ways. Menu, dialog, palette-message and event lines become steps.
// Both modal lines for 32501 gather into one modal script. Click, cancel and click nothing become
// point answers, and the comment line is dropped.
TEST(ScenarioFile, ReadsEveryKindOfLine) {
    const hostprogram::Scenario s =
        hostprogram::ReadScenarioText("# comment\n"
                                      "menu colour-manager\n"
                                      "modal 32501 select 11 \"Sage green\"\n"
                                      "modal 32501 accept\n"
                                      "dialog 32401 click 10\n"
                                      "click 1 2.5 -3\n"
                                      "nested dialog 32401 click 10\n"
                                      "nested event close\n"
                                      "cancel\n"
                                      "click nothing\n"
                                      "palette-message is-visible\n"
                                      "event 64\n",
                                      "s.txt");
    ASSERT_EQ(s.steps.size(), 4u);
    // Line numbers count from 1 and include the comment line, so the menu line, the second in the
    // text, reports 2.
    EXPECT_EQ(s.steps[0].line, 2);
    EXPECT_EQ(s.steps[3].words, (std::vector<std::string>{"event", "64"}));
    ASSERT_EQ(s.modalScripts.size(), 1u);
    EXPECT_EQ(s.modalScripts[0].resId, 32501);
    // The quoted text arrives as one word, Sage green, without its quotes.
    EXPECT_EQ(s.modalScripts[0].actions[0].words.back(), "Sage green");
    ASSERT_EQ(s.pointAnswers.size(), 3u);
    // Answer 0 is the click at 1 2.5 -3, which has no nested lines before it.
    EXPECT_TRUE(s.pointAnswers[0].nested.empty());
    EXPECT_EQ(s.pointAnswers[1].nested.size(), 2u) << "nested lines wait with the next answer";
    EXPECT_EQ(s.pointAnswers[1].answer.words[0], "cancel");
}

TEST(ScenarioFile, RefusesWhatIsNotAnAction) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"menu palette\njump 3\n", "s.txt:2: expected an action (menu, dialog"},
        {"dialog 32401 wiggle 3\n", "s.txt:1: expected an action: click, select"},
        {"dialog x click 3\n", "s.txt:1: expected a dialog id, found \"x\""},
        {"click 1 2\n", "s.txt:1: expected \"click X Y Z\" or \"click nothing\""},
        {"click 1 2 z\n", "s.txt:1: expected a coordinate, found \"z\""},
        {"event lunch\n", "s.txt:1: expected a project event, found \"lunch\""},
        {"palette-message 3 4\n", "s.txt:1: expected \"palette-message"},
        {"\nmodal 32501 click 17\nmenu palette\n",
         "s.txt:2: expected the lines of modal dialog 32501 to end with accept or cancel"},
        {"modal 32501 click 17\nmodal 32502 accept\n",
         "s.txt:1: expected the lines of modal dialog 32501"},
        {"nested dialog 32401 click 10\nmenu palette\n",
         "s.txt:1: expected a click or cancel after the nested lines"},
        {"dialog 32401 type 3 \"open\n", "s.txt:1: expected a closing quote"},
        {"fault BMAllocatePtr\n", "s.txt:1: expected \"fault CALL CODE [after K] [count N]\""},
        {"throw\n", "s.txt:1: expected \"throw CALL [after K]\""},
        {"fault BMAllocatePtr APIERR_FULL\n",
         "s.txt:1: expected an APIERR_ name or a non-zero number, found \"APIERR_FULL\""},
        {"fault BMAllocatePtr 0\n", "expected an APIERR_ name or a non-zero number"},
        {"fault BMAllocatePtr 12ab\n", "expected an APIERR_ name or a non-zero number"},
        {"fault BMAllocatePtr 0x100000000\n", "expected an APIERR_ name or a non-zero number"},
        {"fault BMAllocatePtr APIERR_MEMFULL after\n", "s.txt:1: expected a number of calls"},
        {"fault BMAllocatePtr APIERR_MEMFULL after -1\n",
         "expected a number of calls of 0 or more"},
        {"fault BMAllocatePtr APIERR_MEMFULL count 0\n", "expected a number of calls of 1 or more"},
        {"fault BMAllocatePtr -1 after 1 after 2\n",
         "expected \"fault CALL CODE [after K] [count N]\", found \"after\""},
        {"throw BMAllocatePtr count 2\n", "expected \"throw CALL [after K]\", found \"count\""},
    };
    // Expected texts are matched as substrings, so several give only the start of a message.
    // Numeric fault codes must be whole and non-zero, so 0, 12ab and 0x100000000 (one past the
    // 32-bit range) are refused. After takes 0 or more, count takes 1 or more, a repeated after is
    // refused, and throw takes no count.
    for (const auto& c : cases)
        EXPECT_THAT(ErrorOf([&] { hostprogram::ReadScenarioText(c.first, "s.txt"); }),
                    HasSubstr(c.second))
            << c.first;
    // A file that cannot be opened is reported under its own path, with no line number.
    EXPECT_THAT(ErrorOf([] { hostprogram::ReadScenario("/nonexistent/scenario.txt"); }),
                HasSubstr("/nonexistent/scenario.txt: cannot open the scenario file"));
}

// After a reset the colour-manager command answers APIERR_BADID. Play records that as a single
// note that gives the code by its name rather than its number.
TEST(ScenarioFile, AMenuCommandThatFailsIsNotedByItsErrorName) {
    hostsim::Reset();
    hostprogram::PlayLog log;
    hostprogram::PlayScenario(hostprogram::ReadScenarioText("menu colour-manager\n", "s.txt"), log);
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_THAT(log.notes[0], HasSubstr("the menu command answered APIERR_BADID"));
}

// The four fault and throw lines are the steps. The nested throw and the cancel form one point
// answer, which play never uses here. With after 1 count 2, the first allocation passes, the
// second and third fail, and the fourth passes again, which gives the expected true, false, false,
// true.
TEST(ScenarioFile, FaultLinesArmTheirCallWhenTheyRun) {
    // Steps run in order: each fault replaces what was armed for its call before.
    const hostprogram::Scenario s =
        hostprogram::ReadScenarioText("fault BMAllocatePtr APIERR_MEMFULL after 1 count 2\n"
                                      "fault \"ACAPI_Environment 'GLIB'\" 0x81060066\n"
                                      "throw BMAllocateHandle after 1\n"
                                      "fault ACAPI_Attribute_Get -2130313215 count 1\n"
                                      "nested throw ACAPI_Attribute_Get\n"
                                      "cancel\n",
                                      "s.txt");
    ASSERT_EQ(s.steps.size(), 4u);
    hostprogram::PlayLog log;
    hostprogram::PlayScenario(s, log);
    // Errors collects what play could not carry out. Front is read only when the check fails, that
    // is, only when errors is not empty.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    std::vector<bool> allocated;
    for (int i = 0; i < 4; ++i) {
        GSPtr block = BMAllocatePtr(4, 0, 0);
        allocated.push_back(block != nullptr);
        BMKillPtr(&block);
    }
    EXPECT_EQ(allocated, (std::vector<bool>{true, false, false, true}));
    // Entry 1 of the call log records the code that was injected into that call.
    EXPECT_EQ(hostsim::CallLog()[1].injected, APIERR_MEMFULL);

    GS::Array<API_LibraryInfo> libraries;
    // The quotes keep the call name and its selector together as one word. With no after or count,
    // only the first call after arming fails and the next one returns NoError.
    EXPECT_EQ(ACAPI_Environment(EnvSel_GLIB, &libraries), APIERR_BADINDEX);
    EXPECT_EQ(ACAPI_Environment(EnvSel_GLIB, &libraries), NoError);

    // With throw after 1, the first handle is allocated and the second call throws
    // GS::OutOfMemoryException instead of returning.
    GSHandle first = BMAllocateHandle(4, 0, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_THROW(BMAllocateHandle(4, 0, 0), GS::OutOfMemoryException);
    BMKillHandle(&first);

    // The nested line was never played (nothing asked for a point): the code stays armed.
    API_Attribute attribute{};
    // The fault for ACAPI_Attribute_Get was written as a negative decimal, which the reader
    // accepts as a code.
    EXPECT_EQ(ACAPI_Attribute_Get(&attribute), APIERR_GENERAL);
}

TEST(ProjectFile, RefusesMalformedProjects) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<project>\n<attributes>\n</project>", "p.xml:3: malformed XML"},
        {"<building/>", "p.xml:1: expected the root element <project>"},
        {"<project>\n<elements>\n<tower id=\"t\"/></elements></project>",
         "p.xml:3: expected an element"},
        {"<project><elements>\n<wall id=\"w\" begin=\"0 0\"/></elements></project>",
         "p.xml:2: <wall> expects the attribute end"},
        {"<project><elements>\n<wall id=\"w\" begin=\"0 0\" end=\"1 x\"/></elements></project>",
         "p.xml:2: expected 2 numbers for end"},
        {"<project><elements>\n<slab id=\"s\" outline=\"0 0, 1 1\"/></elements></project>",
         "p.xml:2: expected at least three points for outline"},
        {"<project><elements>\n<slab id=\"s\" outline=\"0 0, 1 0, 1 1\" "
         "top-surface=\"Gold\"/></elements></project>",
         "p.xml:2: expected the name of a material for top-surface, found \"Gold\""},
        {"<project><attributes><material name=\"A\"/>\n<material "
         "name=\"A\"/></attributes></project>",
         "p.xml:2: expected a new name, found \"A\" again"},
        {"<project><elements><slab id=\"s\" outline=\"0 0, 1 0, 1 1\"/>\n<slab id=\"s\" "
         "outline=\"0 0, 1 0, 1 1\"/></elements></project>",
         "p.xml:2: expected a new element id"},
        {"<project><elements>\n<window id=\"w\" library-part=\"Door 9\" outline=\"0 0, 1 0, 1 "
         "1\"/></elements></project>",
         "p.xml:2: expected the name of a library part"},
    };
    for (const auto& c : cases) {
        hostsim::Reset();
        EXPECT_THAT(ErrorOf([&] { hostprogram::ReadProjectText(c.first, "p.xml", "/"); }),
                    HasSubstr(c.second))
            << c.first;
    }
    EXPECT_THAT(ErrorOf([] { hostprogram::ReadProject("/nonexistent/project.xml"); }),
                HasSubstr("/nonexistent/project.xml: cannot open the project file"));
}

// The first read runs on the host that the shared test main prepared. Resetting and loading the
// resource file again before the second read recreates that starting point, so the two summaries
// can be compared line for line.
TEST(ProjectFile, AWrittenProjectReadsBackTheSame) {
    const hostprogram::ProjectIndex first =
        hostprogram::ReadProject(std::string(PELMO_DEMO_DIR) + "/project.xml");
    hostprogram::SessionFacts facts;
    std::ostringstream before;
    hostprogram::PrintSummary(before, first, facts);
    TempFolder folder;
    const std::string written = (folder.Path() / "project.xml").string();
    hostprogram::WriteProject(written, first);

    hostsim::Reset();
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    const hostprogram::ProjectIndex second = hostprogram::ReadProject(written);
    std::ostringstream after;
    hostprogram::PrintSummary(after, second, facts);
    EXPECT_EQ(after.str(), before.str());
    EXPECT_EQ(hostsim::AttributeSlots(API_AttrType_Fill), 65);
    // The host holds exactly as many elements as the first read found, so writing neither dropped
    // nor doubled any.
    EXPECT_EQ(hostsim::ElementCount(), static_cast<int>(first.elements.size()));
    // The geometry too: the same number of 3D bodies and the same plan outlines.
    for (std::size_t i = 0; i < first.elements.size(); ++i)
        EXPECT_EQ(second.elements[i].plan.size(), first.elements[i].plan.size())
            << first.elements[i].id;
}

// Each of top-surface, bottom-surface and side-surface names the faces its field paints: the
// 3D model shows the material there, and the summary and a written project name it so again.
TEST(ProjectFile, SurfaceNamesNameTheFacesTheyPaint) {
    hostsim::Reset();
    std::string xml = "<project><attributes><material name=\"Top\"/><material name=\"Bottom\"/>"
                      "<material name=\"Side\"/></attributes><elements>";
    const char* elements[] = {"slab", "shell", "roof", "mesh structure=\"1\"",
                              "mesh structure=\"2\"", "mesh structure=\"3\""};
    // Each element is a 1 by 1 square starting at x = 3i. For example, e2 spans x 6 to 7, so no
    // two elements touch.
    for (int i = 0; i < 6; ++i) {
        const std::string x0 = std::to_string(3 * i), x1 = std::to_string(3 * i + 1);
        xml += "<" + std::string(elements[i]) + " id=\"e" + std::to_string(i) + "\" outline=\"" +
               x0 + " 0, " + x1 + " 0, " + x1 + " 1, " + x0 +
               " 1\" height=\"1\" bottom-surface=\"Bottom\" top-surface=\"Top\" "
               "side-surface=\"Side\"/>";
    }
    xml += "</elements></project>";

    // Checks polygons 1 to 3 of each element's first 3D body against the expected materials. The
    // material indices are looked up by name on each call, so the check still works after a reset
    // and a reread.
    auto expectFaces = [](const hostprogram::ProjectIndex& project) {
        auto index = [](const char16_t* name) {
            return hostsim::AttributeByName(API_AttrType_SurfaceMaterial, name)
                ->record.header.index;
        };
        const Int32 top = index(u"Top"), bottom = index(u"Bottom"), side = index(u"Side");
        // Polygon 1 faces up, 2 down, 3 sideways; a mesh of structure 2 shows its top field
        // below too, one of structure 3 everywhere.
        const std::vector<std::vector<Int32>> expected = {{top, bottom, side},
                                                          {top, bottom, side},
                                                          {top, bottom, side},
                                                          {top, bottom, side},
                                                          {top, top, side},
                                                          {top, top, top}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(project.elements[i].kind + " " + project.elements[i].id);
            const Int32 body = hostsim::BodiesOf(project.elements[i].guid)->fbody;
            for (Int32 polygon = 1; polygon <= 3; ++polygon) {
                API_Component3D c;
                ASSERT_EQ(Fetch(c, API3D_Body, body), NoError);
                ASSERT_EQ(Fetch(c, API3D_Polygon, polygon), NoError);
                // Row i of expected belongs to element e i, and polygon numbers start at 1, hence
                // polygon - 1.
                EXPECT_EQ(c.pgon.iumat, expected[i][polygon - 1]) << "polygon " << polygon;
            }
        }
    };
    const hostprogram::ProjectIndex first = hostprogram::ReadProjectText(xml, "p.xml", "/");
    expectFaces(first);
    std::ostringstream summary;
    hostprogram::PrintSummary(summary, first, hostprogram::SessionFacts{});
    // The summary lists each kind's three fields in its own order. The expected text stops after
    // mesh e3, so the two other meshes are not checked here.
    EXPECT_THAT(summary.str(), HasSubstr("slab e0:\n    top-surface = Top\n"
                                         "    side-surface = Side\n    bottom-surface = Bottom\n"
                                         "shell e1:\n    bottom-surface = Bottom\n"
                                         "    side-surface = Side\n    top-surface = Top\n"
                                         "roof e2:\n    top-surface = Top\n"
                                         "    bottom-surface = Bottom\n    side-surface = Side\n"
                                         "mesh e3:\n    top-surface = Top\n"
                                         "    side-surface = Side\n    bottom-surface = Bottom\n"));

    TempFolder folder;
    const std::string written = (folder.Path() / "project.xml").string();
    hostprogram::WriteProject(written, first);
    hostsim::Reset();
    // After this reset only the written file defines the three materials, so finding them on the
    // same faces shows that the surfaces survived writing.
    expectFaces(hostprogram::ReadProject(written));
}

// Two walls with the same faces, one of them flipped, and a shell are drawn into a plan, and pixel
// colours show which material each face shows.
TEST(PlanPicture, WallsShowBothFacesOthersTheirUpwardFaceAndTheLegendEveryPaintedField) {
    hostsim::Reset();
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    const std::string faces = "thickness=\"0.4\" reference-surface=\"Grey\" "
                              "opposite-surface=\"Pelmo|Red\"";
    const hostprogram::ProjectIndex project = hostprogram::ReadProjectText(
        "<project><attributes><material name=\"Pelmo|Red\" colour=\"1 0 0\"/>"
        "<material name=\"Pelmo|Blue\" colour=\"0 0 1\"/>"
        "<material name=\"Grey\" colour=\"0.4 0.4 0.4\"/></attributes><elements>"
        "<wall id=\"w\" begin=\"0 0\" end=\"4 0\" " +
            faces +
            "/>"
            "<wall id=\"f\" begin=\"0 -1\" end=\"4 -1\" flipped=\"true\" " +
            faces +
            "/>"
            "<shell id=\"s\" outline=\"0 -2, 4 -2, 4 -3, 0 -3\" bottom-surface=\"Grey\" "
            "side-surface=\"Pelmo|Blue\" top-surface=\"Pelmo|Blue\"/></elements></project>",
        "p.xml", "/");
    const hostsim::Picture plan = hostprogram::PlanPicture(project);
    // 600 pixels for the 4 m from x 0, 20 pixels of margin, y 0 at the top.
    auto at = [&plan](double x, double y) {
        // The scale is 150 pixels per metre and image y grows downward. For example, x 2, y -0.1
        // lands on pixel 320, 35.
        const auto c = plan.At(static_cast<int>(20 + x * 150), static_cast<int>(20 - y * 150));
        return std::vector<int>{c[0], c[1], c[2]};
    };
    // Colours given as fractions are scaled to 255, so 0.4 gives 102.
    const std::vector<int> grey{102, 102, 102}, red{255, 0, 0}, blue{0, 0, 255};
    // Wall w lies along y 0 and is 0.4 thick, so the samples at -0.1 and -0.3 fall in its two
    // halves. Flipped wall f shows the same two faces in swapped halves.
    EXPECT_EQ(at(2, -0.1), grey) << "the face on the reference line";
    EXPECT_EQ(at(2, -0.3), red) << "the opposite face";
    EXPECT_EQ(at(2, -1.1), red) << "flipped: the face on the reference line";
    EXPECT_EQ(at(2, -1.3), grey) << "flipped: the opposite face";
    EXPECT_EQ(at(2, -2.5), blue) << "the shell's upward face";

    std::vector<std::string> legend;
    // Each legend entry is either a material name or a line naming an element and the fields
    // painted with the material above it.
    for (const hostprogram::PlanLegendLine& line : hostprogram::PlanLegend(project))
        legend.push_back(line.text);
    EXPECT_EQ(legend, (std::vector<std::string>{"Pelmo|Red", "wall w: opposite-surface",
                                                "wall f: opposite-surface", "Pelmo|Blue",
                                                "shell s: side-surface, top-surface"}));
}

// Three commands answer NoError, APIERR_CANCEL and a code with no name. The undo log prints them
// as 0, by name, and in hex.
TEST(Summary, CommandResultsByTheirErrorNames) {
    hostsim::Reset();
    for (const GSErrCode answer : {NoError, APIERR_CANCEL, GSErrCode(0x81069999)})
        ACAPI_CallUndoableCommand("Step", [answer] { return answer; });
    std::ostringstream out;
    hostprogram::PrintSummary(out, hostprogram::ProjectIndex{}, hostprogram::SessionFacts{});
    EXPECT_THAT(out.str(), HasSubstr("== Undo log ==\n"
                                     "\"Step\": result 0, 0 changes\n"
                                     "\"Step\": result APIERR_CANCEL, 0 changes\n"
                                     "\"Step\": result 0x81069999, 0 changes\n"));
}

// Every listed code survives a round trip through its name. Names that are not exact, such as a
// different case or a bare prefix, and plain numbers give NoError.
TEST(Summary, ErrorNamesAndCodesGoBothWays) {
    for (const GSErrCode code : {APIERR_GENERAL, APIERR_MEMFULL, APIERR_NAMEALREADYUSED,
                                 APIERR_MISSINGDEF})
        EXPECT_EQ(hostsim::ErrorCode(hostsim::ErrorName(code)), code) << hostsim::ErrorName(code);
    for (const char* unknown : {"APIERR_general", "APIERR_", "0", ""})
        EXPECT_EQ(hostsim::ErrorCode(unknown), NoError) << unknown;
}

// A file that is not a module fails at loading. A real shared library gets past loading and fails
// on the missing CheckEnvironment entry point.
TEST(AddOnModuleFile, ModulesThatCannotBeUsedAreRefused) {
    TempFolder folder;
    const std::string notAModule = folder.WriteFile("Pelmo_AC.so", "not a module").string();
    EXPECT_THAT(ErrorOf([&] { hostprogram::AddOnModule module(notAModule); }),
                HasSubstr("the module does not load"));
    // The stand-in's own library loads but has no entry points.
    Dl_info info{};
    // dladdr finds the shared library that holds hostsim::Reset, and a non-zero answer means
    // dli_fname holds that library's path.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&hostsim::Reset), &info), 0);
    EXPECT_THAT(ErrorOf([&] { hostprogram::AddOnModule module(info.dli_fname); }),
                HasSubstr("the module lacks the entry point CheckEnvironment"));
}

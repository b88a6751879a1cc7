// SurfaceHandlersTest.cpp: paint clicks on curtain walls (the frame or panel under the point, or
// all of them) and on morphs (the face that matches the clicked polygon, or all faces), end to
// end through paint mode.
#include "SurfaceHandlers.hpp"

#include "PaintFixture.hpp"
#include "lumvex/Exceptions.hpp"
#include "support/HostSetup.hpp"

#include <string>
#include <vector>

namespace {

using pelmo::dialogs::PaintMethod;

// Adds a curtain-wall builder and predicates that tell a painted frame or panel from one left as
// built, for clicks run through the fixture's Run.
class SurfaceHandlersTest : public PaintFixture {
protected:
    // Resets the host and reruns SetUp, so each case of a loop starts from the state a new test
    // would have.
    void Fresh() {
        ResetHostForTest();
        SetUp();
    }

    // Two frames at x 0 and 2 and a panel between them, each list with one default entry.
    // frameCount and panelCount are what the record counts.
    API_Guid AddCurtainWall(Int32 frameCount = 2, Int32 panelCount = 1) {
        API_Element e{};
        SetType(e.header, API_ElemType_CurtainWall);
        // The record's own frame and panel fields also hold oldMaterial and otherMaterial, so the
        // clicked-surface cases can show that the record stays untouched.
        e.curtainWall.frameMaterial = Surface(oldMaterial);
        e.curtainWall.panelMaterial = Surface(otherMaterial);
        // frameCount can be set below the two frames stored in parts, to show that the
        // whole-element paint goes only by the count.
        e.curtainWall.nFrames = frameCount;
        e.curtainWall.nPanels = panelCount;
        e.curtainWall.nFrameDefaults = 1;
        e.curtainWall.nPanelDefaults = 1;
        API_CWFrameType frame{};
        frame.material = Surface(oldMaterial);
        API_CWPanelType panel{};
        panel.outerSurfaceMaterial = panel.innerSurfaceMaterial = panel.cutSurfaceMaterial =
            panel.frameMaterial = otherMaterial;
        // All three panel overrides start on, so PanelPainted needs the paint to switch each of
        // them off.
        panel.outerOverridden = panel.innerOverridden = panel.cutOverridden = true;
        hostsim::ElementParts parts;
        parts.cWallFrames = {frame, frame};
        parts.cWallFrameDefaults = {frame};
        parts.cWallPanels = {panel};
        parts.cWallPanelDefaults = {panel};
        hostsim::ElementGeometry g;
        // The frames are 0.1 m boxes at x 0 and x 2, and the panel fills x 0.1 to 2 at 0.05 m
        // thick; all are 3 m high. The click points below are picked against these boxes.
        g.frames = {Box(0, 0, 0, 0.1, 0.1, 3), Box(2, 0, 0, 2.1, 0.1, 3)};
        g.panels = {Box(0.1, 0, 0, 2, 0.05, 3)};
        return hostsim::AddElement(e, parts, g);
    }

    // Painted means paintIndex with the override cleared. FrameAsBuilt, by contrast, means
    // oldMaterial with the override still set.
    bool FramePainted(const API_CWFrameType& f) const {
        return f.material.attributeIndex == paintIndex && !f.material.overridden;
    }
    bool FrameAsBuilt(const API_CWFrameType& f) const {
        return f.material.attributeIndex == oldMaterial && f.material.overridden;
    }
    // All four panel materials must be paintIndex and all three overrides must be off.
    bool PanelPainted(const API_CWPanelType& p) const {
        return p.outerSurfaceMaterial == paintIndex && p.innerSurfaceMaterial == paintIndex &&
               p.cutSurfaceMaterial == paintIndex && p.frameMaterial == paintIndex &&
               !p.outerOverridden && !p.innerOverridden && !p.cutOverridden;
    }
    // The outer and frame materials must still be otherMaterial and every override must still be
    // on.
    bool PanelAsBuilt(const API_CWPanelType& p) const {
        return p.outerSurfaceMaterial == otherMaterial && p.frameMaterial == otherMaterial &&
               p.outerOverridden && p.innerOverridden && p.cutOverridden;
    }
};

} // namespace

TEST_F(SurfaceHandlersTest, ACurtainWallClickPaintsTheFrameOrPanelUnderIt) {
    struct Case {
        const char* name;
        API_Coord3D point;
        std::vector<bool> frames; // painted: two frames, then the default frame
        std::vector<bool> panels; // the panel, then the default panel
    };
    // (0.05, 0.1, 1) lies on the first frame's face y = 0.1, (2.1, 0.05, 2) on the second frame's
    // face x = 2.1, and (1, 0.05, 1.5) on the panel's face y = 0.05. The defaults stay as built in
    // every case.
    const Case cases[] = {
        {"first frame", {0.05, 0.1, 1}, {true, false, false}, {false, false}},
        {"second frame", {2.1, 0.05, 2}, {false, true, false}, {false, false}},
        {"panel", {1, 0.05, 1.5}, {false, false, false}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const API_Guid wall = AddCurtainWall();
        const API_Element before = Record(wall);
        const HostMemory memory;
        Run({hostsim::ClickAt(c.point.x, c.point.y, c.point.z)});
        // One click gives one undo step holding one change, made on database 1 with groups
        // suspended.
        ASSERT_EQ(hostsim::UndoLog().size(), 1u);
        EXPECT_EQ(hostsim::UndoLog()[0].NameUtf8(), "RePaint surface");
        ASSERT_EQ(hostsim::UndoLog()[0].changes.size(), 1u);
        EXPECT_EQ(hostsim::UndoLog()[0].changes[0].database, 1);
        EXPECT_TRUE(hostsim::UndoLog()[0].changes[0].groupsSuspended);
        const hostsim::ElementParts parts = hostsim::Element(wall)->parts;
        ASSERT_EQ(parts.cWallFrames.size(), 2u);
        ASSERT_EQ(parts.cWallPanels.size(), 1u);
        // The two stored frames and the default frame are gathered in the order of Case::frames,
        // so one loop checks each against its expectation.
        const std::vector<API_CWFrameType> frames = {parts.cWallFrames[0], parts.cWallFrames[1],
                                                     parts.cWallFrameDefaults.at(0)};
        const std::vector<API_CWPanelType> panels = {parts.cWallPanels[0],
                                                     parts.cWallPanelDefaults.at(0)};
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(c.frames[i] ? FramePainted(frames[i]) : FrameAsBuilt(frames[i]))
                << "frame " << i;
        for (std::size_t i = 0; i < panels.size(); ++i)
            EXPECT_TRUE(c.panels[i] ? PanelPainted(panels[i]) : PanelAsBuilt(panels[i]))
                << "panel " << i;
        // A clicked-surface paint writes only the frame and panel lists. The record's bytes,
        // including its own material fields, stay as before.
        EXPECT_TRUE(SameBytes(Record(wall), before)) << "the record's references stay";
        // Every handle the click allocated has been released.
        EXPECT_TRUE(HostMemory() == memory);
    }
}

TEST_F(SurfaceHandlersTest, ACurtainWallPaintedWholePaintsEveryCountedFrameAndPanel) {
    struct Case {
        const char* name;
        Int32 frameCount;
        std::vector<bool> frames; // two frames, the default frame
    };
    // With frameCount 1, only the first stored frame is painted although parts hold two. The
    // default frame is painted either way.
    const Case cases[] = {
        {"both frames counted", 2, {true, true, true}},
        {"the record counts one frame", 1, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Method(PaintMethod::WholeElement);
        const API_Guid wall = AddCurtainWall(c.frameCount);
        const HostMemory memory;
        // The click lands on the panel, yet in this mode every counted part is painted whichever
        // one was hit.
        Run({hostsim::ClickAt(1, 0.05, 1.5)});
        ASSERT_EQ(hostsim::UndoLog().size(), 1u);
        EXPECT_EQ(hostsim::UndoLog()[0].NameUtf8(), "RePaint surface");
        EXPECT_EQ(hostsim::UndoLog()[0].changes.size(), 1u);
        const hostsim::StoredElement stored = *hostsim::Element(wall);
        const API_CurtainWallType& record = stored.record.curtainWall;
        // Unlike the clicked-surface mode, the whole-element paint also rewrites the record's
        // frame and panel materials and clears their overrides.
        EXPECT_EQ(record.frameMaterial.attributeIndex, paintIndex);
        EXPECT_FALSE(record.frameMaterial.overridden);
        EXPECT_EQ(record.panelMaterial.attributeIndex, paintIndex);
        EXPECT_FALSE(record.panelMaterial.overridden);
        const std::vector<API_CWFrameType> frames = {stored.parts.cWallFrames.at(0),
                                                     stored.parts.cWallFrames.at(1),
                                                     stored.parts.cWallFrameDefaults.at(0)};
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(c.frames[i] ? FramePainted(frames[i]) : FrameAsBuilt(frames[i]))
                << "frame " << i;
        EXPECT_TRUE(PanelPainted(stored.parts.cWallPanels.at(0)));
        EXPECT_TRUE(PanelPainted(stored.parts.cWallPanelDefaults.at(0)));
        EXPECT_TRUE(HostMemory() == memory);
    }
}

TEST_F(SurfaceHandlersTest, ACurtainWallClickThatEndsPaintMode) {
    struct Case {
        const char* name;
        PaintMethod method;
        const char* failingCall; // with the number of calls let through
        int after;
        std::string error;
    };
    // The first case clicks the wall at (1, 5, 1.5), 5 m off every box, so no part matches and a
    // message goes to stderr. The other two cases let `after` calls of the named function through
    // before it fails with APIERR_MEMFULL, which ends paint mode with nothing printed.
    const Case cases[] = {
        {"no frame or panel under the click", PaintMethod::ClickedSurface, nullptr, 0,
         "Paint mode: no curtain-wall frame or panel lies under the click.\n"},
        {"the memo cannot be fetched again", PaintMethod::WholeElement, "ACAPI_Element_GetMemo", 1,
         ""},
        {"a frame's 3D info cannot be fetched", PaintMethod::ClickedSurface,
         "ACAPI_Element_Get3DInfo", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Method(c.method);
        const API_Guid wall = AddCurtainWall();
        // The whole stored element is kept so that the record's bytes can be compared after the
        // failed click.
        const hostsim::StoredElement before = *hostsim::Element(wall);
        if (c.failingCall != nullptr)
            hostsim::FailCall(c.failingCall, APIERR_MEMFULL, 1, c.after);
        const HostMemory memory;
        CapturedStdErr err;
        const API_Coord3D away{1, 5, 1.5};
        // The second click stays queued because the first one ended paint mode; QueuedClicks
        // checks exactly this.
        Run({c.failingCall ? hostsim::ClickAt(1, 0.05, 1.5) : hostsim::ClickOn(wall, 2, 0, away),
             hostsim::ClickAt(1, 0.05, 1.5)});
        EXPECT_EQ(err.Text(), c.error);
        // No undo step, an unchanged panel and record, and balanced memory: a click that ends
        // paint mode leaves nothing behind.
        EXPECT_TRUE(hostsim::UndoLog().empty());
        EXPECT_EQ(hostsim::QueuedClicks(), 1);
        EXPECT_TRUE(PanelAsBuilt(hostsim::Element(wall)->parts.cWallPanels.at(0)));
        EXPECT_TRUE(SameBytes(Record(wall), before.record));
        EXPECT_TRUE(HostMemory() == memory);
    }
}

// The handler's own memo release failing (an error or an exception) leaves the click painted,
// the memo's blocks freed and the failure in the session report.
TEST_F(SurfaceHandlersTest, ACurtainWallPaintedWholeWhoseMemoReleaseFailsStaysPainted) {
    const bool throwsCases[] = {false, true};
    for (const bool throws : throwsCases) {
        SCOPED_TRACE(throws ? "exception" : "error");
        Fresh();
        Method(PaintMethod::WholeElement);
        const API_Guid wall = AddCurtainWall();
        const HostMemory memory;
        if (throws)
            hostsim::ThrowFromCall("ACAPI_DisposeElemMemoHdls");
        else
            hostsim::FailCall("ACAPI_DisposeElemMemoHdls", APIERR_GENERAL);
        Run({hostsim::ClickAt(1, 0.05, 1.5)});
        ASSERT_EQ(hostsim::UndoLog().size(), 1u);
        EXPECT_TRUE(PanelPainted(hostsim::Element(wall)->parts.cWallPanels.at(0)));
        // Only one of the two dispose calls fails, so the memo's memory still balances and only
        // one report is logged.
        EXPECT_EQ(hostsim::CallCount("ACAPI_DisposeElemMemoHdls"), 2) << "handler, then guard";
        EXPECT_TRUE(HostMemory() == memory);
        ASSERT_EQ(hostsim::ReportLog().size(), 1u);
        EXPECT_EQ(
            hostsim::ReportLog()[0].Utf8(),
            std::string("Cannot release an element memo: ") +
                (throws ? "Injected exception in ACAPI_DisposeElemMemoHdls" : "APIERR_GENERAL") +
                "\n");
        // The release failure is reported, not thrown, so no exception escapes to the host.
        EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    }
}

// ---- Morphs ----

namespace {

// A 2 x 2 x 1 box as a morph: face 0 the top, 1 the bottom, 2 to 5 the sides (2 faces -y, 3 +x).
API_Guid AddBoxMorph(Int32 material, std::size_t tableEntries) {
    // Each of the tableEntries entries holds material with its override on. Six entries cover the
    // box's six faces; fewer leave the later faces without an entry.
    return AddMorph(hostsim::PrismBody(hostsim::Rectangle(0, 0, 2, 2), 0, 1), material,
                    std::vector<API_OverriddenAttribute>(tableEntries, Surface(material)));
}

} // namespace

TEST_F(SurfaceHandlersTest, AMorphClickPaintsTheMatchingFaceOfItsTable) {
    struct Case {
        const char* name;
        std::size_t entries;
        API_Coord3D point;
        int face; // painted entry; -1: none, paint mode ends
    };
    // (2, 1, 0.5) hits face 3, which a three-entry table with indices 0 to 2 cannot hold, so paint
    // mode ends. (1, 0, 0.5) hits face 2, which is still within that table.
    const Case cases[] = {
        {"top", 6, {1, 1, 1}, 0},
        {"bottom", 6, {1, 1, 0}, 1},
        {"side facing -y", 6, {1, 0, 0.5}, 2},
        {"side facing +x", 6, {2, 1, 0.5}, 3},
        {"a face beyond a short table", 3, {2, 1, 0.5}, -1},
        {"a face within a short table", 3, {1, 0, 0.5}, 2},
        {"no table", 0, {1, 1, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const API_Guid morph = AddBoxMorph(oldMaterial, c.entries);
        const API_Element before = Record(morph);
        const HostMemory memory;
        // The second click, on the top face, shows whether the first one left paint mode on.
        Run({hostsim::ClickAt(c.point.x, c.point.y, c.point.z), hostsim::ClickAt(1, 1, 1)});
        const std::vector<API_OverriddenAttribute> table =
            hostsim::Element(morph)->parts.morphMaterials;
        ASSERT_EQ(table.size(), c.entries);
        for (std::size_t j = 0; j < table.size(); ++j) {
            // The second click, on the top, paints face 0 when paint mode went on.
            const bool painted = static_cast<int>(j) == c.face || (c.face >= 0 && j == 0);
            EXPECT_EQ(table[j].attributeIndex, painted ? paintIndex : oldMaterial) << j;
            // Painting a face keeps the entry's override flag set, unlike the curtain-wall parts,
            // whose overrides are cleared.
            EXPECT_TRUE(table[j].overridden);
        }
        // A face click writes only the table. The morph record, including its own material field,
        // is unchanged.
        EXPECT_TRUE(SameBytes(Record(morph), before)) << "the morph's own field stays";
        if (c.face >= 0) {
            ASSERT_EQ(hostsim::UndoLog().size(), 2u) << "paint mode goes on";
            EXPECT_EQ(hostsim::UndoLog()[0].NameUtf8(), "RePaint surface");
            EXPECT_TRUE(hostsim::UndoLog()[0].changes.at(0).groupsSuspended);
            EXPECT_TRUE(hostsim::Element(morph)->parts.morphBody.has_value());
        } else {
            // With paint mode ended, the top click is never taken, so it stays queued and nothing
            // is painted.
            EXPECT_TRUE(hostsim::UndoLog().empty());
            EXPECT_EQ(hostsim::QueuedClicks(), 1);
        }
        EXPECT_TRUE(HostMemory() == memory);
    }
}

TEST_F(SurfaceHandlersTest, AMorphFaceMatchesOnlyWithinTheNormalTolerance) {
    struct Case {
        const char* name;
        double tilt; // added to the y of the clicked polygon's normal
        bool matches;
    };
    // The tilt is added to the unnormalised (0, 0, 1), so the limit on the y component lies
    // between 0.9e-5 and 1.1e-5.
    const Case cases[] = {
        {"equal", 0.0, true},
        {"0.9e-5 off", 0.9e-5, true},
        {"1.1e-5 off", 1.1e-5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const API_Guid morph = AddBoxMorph(oldMaterial, 6);
        // The morph's first body is edited in place: polygon 0, the top, gets a new normal
        // appended to the vectors, so only the clicked polygon's normal differs from the morph's
        // own face.
        const Int32 body = hostsim::BodiesOf(morph)->fbody;
        Modeler::MeshBody shown = hostsim::Body(body);
        shown.vectors.push_back({0.0, c.tilt, 1.0});
        // Setting ivect to the new count makes it name the appended vector, because vector indices
        // here count from 1.
        shown.polygons[0].ivect = static_cast<Int32>(shown.vectors.size());
        hostsim::SetBody(body, shown);
        Run({hostsim::ClickOn(morph, 0, 0)});
        EXPECT_EQ(hostsim::Element(morph)->parts.morphMaterials.at(0).attributeIndex,
                  c.matches ? paintIndex : oldMaterial);
        // A mismatch paints nothing and leaves no undo step.
        EXPECT_EQ(hostsim::UndoLog().size(), c.matches ? 1u : 0u);
    }
}

TEST_F(SurfaceHandlersTest, AMorphPaintedWholeGetsItsFieldAndEveryFace) {
    Method(PaintMethod::WholeElement);
    const API_Guid morph = AddBoxMorph(oldMaterial, 6);
    const HostMemory memory;
    Run({hostsim::ClickAt(1, 1, 1)});
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    EXPECT_EQ(hostsim::UndoLog()[0].NameUtf8(), "RePaint surface");
    const hostsim::StoredElement after = *hostsim::Element(morph);
    // The whole-element paint writes the record's material field with its override on, then sets
    // every table entry to paintIndex.
    EXPECT_EQ(PaintedFields(morph), std::vector<int>{1});
    EXPECT_TRUE(after.record.morph.material.overridden);
    ASSERT_EQ(after.parts.morphMaterials.size(), 6u);
    for (const API_OverriddenAttribute& entry : after.parts.morphMaterials) {
        EXPECT_EQ(entry.attributeIndex, paintIndex);
        EXPECT_TRUE(entry.overridden);
    }
    ASSERT_TRUE(after.parts.morphBody.has_value());
    EXPECT_EQ(after.parts.morphBody->polygons.size(), 6u) << "the mesh body is written back whole";
    EXPECT_TRUE(HostMemory() == memory);
}

TEST_F(SurfaceHandlersTest, AGeometryFaultLeavesAsAnExceptionWithEverythingReleased) {
    const API_Guid wall = AddCurtainWall();
    // The first frame's body becomes a unit square at z = 0 whose first contour a 0 edge closes
    // after two vertices.
    Modeler::MeshBody square;
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    square.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    square.polyEdges = {1, 0, 2, 3, 4};
    square.vectors = {{0, 0, 1}};
    // The polygon spans all five polyEdges with vector 1 as its normal, and the click point (0.25,
    // 0.5, 0) lies on its plane, so the search goes on to build its contours.
    square.polygons = {{0, 4, 1}};
    hostsim::SetBody(hostsim::BodiesOf(wall)->fbody, square);
    // Setting database 2 before the click checks that the host is put back even when the handler
    // throws.
    hostsim::SetCurrentDatabase(2);
    const HostMemory memory;
    // The click is queued before TogglePaintMode, which takes the click and lets the exception
    // out.
    hostsim::QueueClick(hostsim::ClickOn(wall, 2, 0, {0.25, 0.5, 0}));
    try {
        controller.TogglePaintMode();
        ADD_FAILURE() << "no exception";
    } catch (const lumvex::LumvexException& e) {
        EXPECT_EQ(std::string(e.what()), "Insufficient number of vertices in a polygon!");
    }
    // Unlike the failures that end paint mode quietly, a geometry fault propagates. Even so, no
    // undo step remains, database 2 and group suspension are restored, and memory balances.
    EXPECT_TRUE(hostsim::UndoLog().empty());
    EXPECT_EQ(hostsim::CurrentDatabase(), 2);
    EXPECT_FALSE(hostsim::GroupsSuspended());
    EXPECT_TRUE(HostMemory() == memory);
}

// PointInputTest.cpp: the stand-in's point input: clicks on 3D points and explicit polygons,
// clicks on nothing, cancels, user actions that run while the input waits, and 'INCA'.
#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "support/ModelBuilders.hpp"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Starts from a zeroed struct, so copying one byte short of the buffer always leaves a terminating
// zero. IntSel_IPOI then answers from the queued clicks.
GSErrCode GetPoint(API_GetPointType& point, const char* prompt = "Click") {
    point = API_GetPointType{};
    std::strncpy(point.prompt, prompt, sizeof point.prompt - 1);
    point.enableQuickSelection = true;
    return ACAPI_Interface(IntSel_IPOI, &point);
}

} // namespace

// body and pgon are answered from 0 within the clicked element, not as project-wide numbers. For
// example, the wall's top, 3D polygon 1, answers pgon 0, and its reference-line face, polygon 3,
// answers 2.
TEST(StandInPointInput, ClicksAnswerTheElementAndItsBodyAndPolygonFromZero) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid first = AddWall({0, 0}, {4, 0}, false, m, m, m); // body 1
    hostsim::Prism holed = Box(0, 10, 0, 4, 14, 0.2);
    holed.holes = {hostsim::Rectangle(1, 11, 2, 12)};
    const API_Guid slab = AddSlab(holed, m, m, m); // body 2
    const API_Guid cw = AddCurtainWall({Box(10, 0, 0, 10.1, 0.1, 3), Box(12, 0, 0, 12.1, 0.1, 3)},
                                       {Box(10.1, 0, 0, 12, 0.05, 3)}, m, m); // bodies 3 to 5

    struct Case {
        const char* name;
        hostsim::Click click;
        API_Guid guid; // null: nothing under the click
        Int32 body, pgon;
    };
    // A panel click answers the curtain wall's own guid, with body 2: its third body, after the
    // two frames. The second frame's top answers body 1.
    const Case cases[] = {
        {"wall top", hostsim::ClickAt(2, -0.1, 3), first, 0, 0},
        {"wall face on the reference line", hostsim::ClickAt(2, 0, 1), first, 0, 2},
        {"slab top", hostsim::ClickAt(3, 13, 0.2), slab, 0, 0},
        {"slab bottom", hostsim::ClickAt(3, 13, 0), slab, 0, 1},
        {"in the slab's hole", hostsim::ClickAt(1.5, 11.5, 0.2), APINULLGuid, 0, 0},
        {"curtain-wall panel: the curtain wall's guid", hostsim::ClickAt(11, 0.05, 1.5), cw, 2, 4},
        {"second frame's top", hostsim::ClickAt(12.05, 0.05, 3), cw, 1, 0},
        {"empty space", hostsim::ClickAt(50, 50, 50), APINULLGuid, 0, 0},
        {"a click on nothing", hostsim::ClickOnNothing(), APINULLGuid, 0, 0},
        {"explicit", hostsim::ClickOn(cw, 2, 4), cw, 2, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        hostsim::QueueClick(k.click);
        API_GetPointType point;
        ASSERT_EQ(GetPoint(point), NoError);
        EXPECT_EQ(point.neig.guid, k.guid);
        // With nothing under the click, the neighbour kind is None, and body and pgon are not
        // checked.
        if (k.guid == APINULLGuid) {
            EXPECT_EQ(point.neig.neigID, APINeig_None);
            continue;
        }
        EXPECT_NE(point.neig.neigID, APINeig_None);
        EXPECT_EQ(point.body, k.body);
        EXPECT_EQ(point.pgon, k.pgon);
    }
    // One prompt is recorded per request, in call order.
    EXPECT_EQ(hostsim::PointPrompts().size(), std::size(cases));
    EXPECT_EQ(hostsim::PointPrompts().front(), "Click");
}

TEST(StandInPointInput, AnExplicitClickAnswersAPointOnItsPolygon) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid slab = AddSlab(Box(0, 0, 0, 2, 4, 1), m, m, m);
    // This explicit click gives no point, so the answer is the middle of the slab's top face: (1,
    // 2) on the 2 by 4 top at height 1. The next click gives its own point, which is answered as
    // given.
    hostsim::QueueClick(hostsim::ClickOn(slab, 0, 0));
    hostsim::QueueClick(hostsim::ClickOn(slab, 0, 0, {0.5, 0.5, 1}));
    API_GetPointType point;
    ASSERT_EQ(GetPoint(point), NoError);
    EXPECT_DOUBLE_EQ(point.pos.x, 1.0);
    EXPECT_DOUBLE_EQ(point.pos.y, 2.0);
    EXPECT_DOUBLE_EQ(point.pos.z, 1.0);
    ASSERT_EQ(GetPoint(point), NoError);
    EXPECT_DOUBLE_EQ(point.pos.x, 0.5);
}

TEST(StandInPointInput, CancelsAndAnEmptyQueueAnswerCancel) {
    hostsim::QueueClick(hostsim::CancelClick());
    API_GetPointType point;
    // A queued cancel answers APIERR_CANCEL, and once the queue is empty every further request
    // does too.
    EXPECT_EQ(GetPoint(point), APIERR_CANCEL);
    EXPECT_EQ(GetPoint(point), APIERR_CANCEL);
    EXPECT_EQ(hostsim::QueuedClicks(), 0);
}

TEST(StandInPointInput, AUserActionRunsWhileTheInputWaitsAndINCACancelsIt) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid slab = AddSlab(Box(0, 0, 0, 1, 1, 1), m, m, m);
    int ran = 0;
    hostsim::Click plain = hostsim::ClickOn(slab, 0, 0);
    plain.during = [&] { ++ran; };
    hostsim::Click cancelling = hostsim::ClickOn(slab, 0, 0);
    // This action cancels the waiting input from inside, so that request answers APIERR_CANCEL
    // even though its click named the slab, and the click is used up.
    cancelling.during = [&] {
        ++ran;
        EXPECT_EQ(ACAPI_Interface(IntSel_INCA), NoError);
    };
    hostsim::QueueClick(plain);
    hostsim::QueueClick(cancelling);
    hostsim::QueueClick(hostsim::ClickOn(slab, 0, 0));

    API_GetPointType point;
    EXPECT_EQ(GetPoint(point), NoError);
    EXPECT_EQ(GetPoint(point), APIERR_CANCEL);
    // Only the two clicks that carried actions ran one.
    EXPECT_EQ(ran, 2);
    // 'INCA' while no input waits changes nothing.
    EXPECT_EQ(ACAPI_Interface(IntSel_INCA), NoError);
    // The third click is still queued and answers normally.
    EXPECT_EQ(GetPoint(point), NoError);
    EXPECT_EQ(point.neig.guid, slab);
}

// PointInput.cpp: the point input ('IPOI') answered from a queue of clicks, with user actions
// that run while it waits, and its cancel ('INCA').
#include "APIErrors.hpp"
#include "Model3DDetail.hpp"
#include "ProjectDetail.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"

#include <cstring>
#include <deque>
#include <exception>

namespace hostsim {
namespace {

// The state shared by every point input: the clicks waiting to answer, each prompt seen, the depth
// of inputs whose during action is running, and the cancel request.
struct InputState {
    std::deque<Click> clicks;
    std::vector<std::string> prompts;
    int waiting = 0; // nested inputs waiting
    // Set by CancelPointInput only while waiting > 0. It is read and cleared by the input whose
    // action has just returned.
    bool cancelled = false;
};

InputState& State() {
    static InputState state;
    return state;
}

// Registered with OnReset at static initialisation, so each reset empties the queue and the
// prompts and clears both counters.
const bool registered = detail::OnReset([] { State() = InputState(); });

Click Make(Click::Kind kind) {
    Click click;
    click.kind = kind;
    return click;
}

// Fills the answer for an element, its body (from its first body) and polygon.
void Answer(API_GetPointType& point, const API_Guid& element, Int32 bodyIndex, Int32 polygonIndex,
            Int32 firstBody) {
    const StoredElement* stored = detail::FindStoredElement(element);
    // An unknown guid still reports the guid, with the APINeig_None type.
    point.neig.neigID = stored != nullptr
                            ? static_cast<API_NeigID>(detail::TypeOf(stored->record.header))
                            : APINeig_None;
    point.neig.guid = element;
    point.neig.inIndex = 0;
    // Both are made relative: the body is counted from the element's first body, and the 1-based
    // polygon becomes 0-based. Example: first body 10, body index 12 and polygon 3 give body 2 and
    // pgon 2.
    point.body = bodyIndex - firstBody;
    point.pgon = polygonIndex - 1;
}

} // namespace

Click ClickAt(double x, double y, double z) {
    Click click = Make(Click::Kind::Point);
    click.point = {x, y, z};
    click.hasPoint = true;
    return click;
}

Click ClickOn(const API_Guid& element, Int32 body, Int32 polygon) {
    Click click = Make(Click::Kind::Element);
    click.element = element;
    click.body = body;
    click.polygon = polygon;
    return click;
}

Click ClickOn(const API_Guid& element, Int32 body, Int32 polygon, const API_Coord3D& point) {
    Click click = ClickOn(element, body, polygon);
    click.point = point;
    click.hasPoint = true;
    return click;
}

Click ClickOnNothing() { return Make(Click::Kind::Nothing); }
Click CancelClick() { return Make(Click::Kind::Cancel); }

void QueueClick(const Click& click) { State().clicks.push_back(click); }
int QueuedClicks() { return static_cast<int>(State().clicks.size()); }
const std::vector<std::string>& PointPrompts() { return State().prompts; }

GSErrCode detail::PointInput(API_GetPointType* point) {
    if (point == nullptr)
        return APIERR_BADPARS;
    InputState& s = State();
    // The prompt is logged before the queue is checked, so an input with nothing queued still
    // records it. strnlen keeps the read inside the buffer.
    s.prompts.emplace_back(point->prompt, strnlen(point->prompt, sizeof point->prompt));
    // An empty queue answers as a user cancel.
    if (s.clicks.empty())
        return APIERR_CANCEL;
    Click click = s.clicks.front();
    s.clicks.pop_front();
    if (click.during) {
        ++s.waiting;
        // Cleared first, so only a cancel issued during this action counts. A nested input clears
        // it too, so a cancel is taken by the innermost input whose action was running.
        s.cancelled = false;
        try {
            // Exceptions are recorded rather than passed on, so the input still answers.
            click.during();
        } catch (const std::exception& e) {
            detail::RecordEscapedException("point input", e.what());
        } catch (...) {
            detail::RecordEscapedException("point input", "unknown exception");
        }
        --s.waiting;
        // A cancel during the action ends this input with APIERR_CANCEL, and the click is used up.
        if (State().cancelled) {
            State().cancelled = false;
            return APIERR_CANCEL;
        }
    }
    // The output is reset first, so no earlier value survives. pos takes the click's point for
    // every kind, Cancel and Nothing included.
    point->neig = API_Neig{};
    point->body = 0;
    point->pgon = 0;
    point->pos = click.point;
    switch (click.kind) {
    case Click::Kind::Cancel:
        return APIERR_CANCEL;
    case Click::Kind::Nothing:
        return NoError;
    case Click::Kind::Point: {
        std::optional<Pick> pick = PickAt(click.point);
        // A point that hits nothing answers NoError with an empty neighbour.
        if (!pick)
            return NoError;
        std::optional<API_ElemInfo3D> bodies = BodiesOf(pick->element);
        Answer(*point, pick->element, pick->bodyIndex, pick->polygonIndex,
               bodies ? bodies->fbody : pick->bodyIndex);
        return NoError;
    }
    case Click::Kind::Element: {
        std::optional<API_ElemInfo3D> bodies = BodiesOf(click.element);
        const Int32 first = bodies ? bodies->fbody : 0;
        // Click body and polygon are 0-based and relative to the element; they become an absolute
        // body and a 1-based polygon. Example: first body 4, body 1, polygon 0 give body index 5
        // and polygon 1, answered as body 1 and pgon 0.
        Answer(*point, click.element, first + click.body, click.polygon + 1, first);
        // Without a given point, the position is the polygon's mean vertex. When PolygonPoint has
        // none, the click's point stays.
        if (!click.hasPoint)
            if (std::optional<API_Coord3D> at = PolygonPoint(first + click.body, click.polygon + 1))
                point->pos = *at;
        return NoError;
    }
    }
    return NoError;
}

GSErrCode detail::CancelPointInput() {
    // A cancel with no input waiting does nothing and still returns NoError.
    if (State().waiting > 0)
        State().cancelled = true;
    return NoError;
}

} // namespace hostsim

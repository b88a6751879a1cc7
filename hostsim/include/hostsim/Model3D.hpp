// Model3D.hpp: the test-facing API of the 3D model and of the point input.
//
// Bodies are numbered across the project from 1, in the order elements are added; an element
// owns a contiguous range (a curtain wall: one body per frame, then one per panel, of its
// memo's first frame and panel lists). A body is built, when first fetched after the element
// was added or changed, from the element's geometry (hostsim::ElementGeometry):
// - a wall: a box along its reference line; a prism kind: its outline extruded, holes wound
//   opposite to the outline; a morph: its memo's mesh body.
// - every body is a Modeler::MeshBody shown with each number one higher (ModelerMeshBody.hpp):
//   a prism's top face is polygon 1, its bottom face polygon 2 (whose normal is the top's
//   vector reversed), then one side face per outline edge and per hole edge, in order (the
//   outline counter-clockwise; a wall's from its end: polygon 3 is the face on the reference
//   line, 4 the face at begC, 5 the opposite face, 6 the face at endC).
// 3D materials: 3D material i shows surface material i. A polygon's 3D material is the element
// field that paints it, read when the polygon is fetched:
// - wall: the face left of the reference line its first field (second when flipped), the face
//   right of it its second (first when flipped), every other face its third;
// - slab: top first, sides second, bottom third; shell: top third, sides second, bottom first;
//   roof: top first, bottom second, sides third; mesh: top first, sides second, bottom third
//   (structure 2 or more: bottom first);
//   five-surface element: top second, bottom fourth, a side facing left of its direction the
//   first, right of it the third, along it the fifth; one-surface element and morph whole: its
//   one field;
// - morph face j: the face table's entry j when it is overridden, else the morph's field;
// - windows, doors, skylights, objects and lamps: polygon k the k-th material parameter of the
//   memo (cycling), the body the first one; without any, ElementGeometry::material;
// - curtain-wall frame: its material reference; panel: its outer material (flags are not
//   looked at: a frame or panel whose flag is false still shows its material);
// - columns and beams: ElementGeometry::material.
// A body's own 3D material is its first polygon's.
#pragma once

#include "APISelectors.hpp"
#include "ModelerMeshBody.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

// The mesh body of a prism (as the model builds it), e.g. for a morph's memo.
Modeler::MeshBody PrismBody(const std::vector<API_Coord>& outline, double bottom, double height,
                            const std::vector<std::vector<API_Coord>>& holes = {});

// The number of bodies in the project.
Int32 BodyCount();
// An element's (or a curtain-wall frame's or panel's) first and last body; nullopt when it owns
// none.
std::optional<API_ElemInfo3D> BodiesOf(const API_Guid& guid);
// The mesh body of a body (built when needed); throws std::out_of_range for a bad index.
Modeler::MeshBody Body(Int32 bodyIndex);
// Replaces a body's geometry until Reset (changes of the element no longer rebuild it). Every
// polygon of it shows the 3D material of the replaced body's first polygon, or material when
// it is > 0.
void SetBody(Int32 bodyIndex, const Modeler::MeshBody& body, Int32 material = 0);
// Makes a body answer APIERR_DELETED.
void DeleteBody(Int32 bodyIndex);
// Gives 3D material i an 8-bit name of its own (a name the project may not have).
void Rename3DMaterial(Int32 index, const std::string& name8);

// Mesh bodies made with new and not yet deleted (memos hand them out).
int LiveMeshBodies();

// ---- Point input ('IPOI') ----

// One answer of the point input. Named `struct Click` where hostsim/Dialogs.hpp is also
// included: its user action Click hides the type.
struct Click {
    enum class Kind {
        Point,   // a 3D point: the model finds the element, body and polygon under it
        Element, // an explicit element, body (from 0, from its first body) and polygon (from 0)
        Nothing, // a click where there is no element
        Cancel,  // the user cancels the input
    };
    Kind kind = Kind::Cancel;
    API_Coord3D point{};
    API_Guid element{};
    Int32 body = 0;
    Int32 polygon = 0;
    bool hasPoint = false;
    // A user action run while the input waits (e.g. a palette button pressed); when it makes
    // the input cancel ('INCA'), the input answers APIERR_CANCEL whatever the click.
    std::function<void()> during;
};

struct Click ClickAt(double x, double y, double z);
// An explicit click; the answer's point is the given one, else the mean of the vertices of the
// polygon's first contour.
struct Click ClickOn(const API_Guid& element, Int32 body, Int32 polygon);
struct Click ClickOn(const API_Guid& element, Int32 body, Int32 polygon, const API_Coord3D& point);
struct Click ClickOnNothing();
struct Click CancelClick();

// Queues answers of the point input. With nothing queued the input answers APIERR_CANCEL.
void QueueClick(const struct Click& click);
int QueuedClicks();
// The prompts the point input was shown, in order.
const std::vector<std::string>& PointPrompts();

// Where a 3D point lies in the model (the stand-in's own test): the first body in project
// order, not deleted, whose box holds the point within 1e-6 and with a polygon whose plane
// passes within 1e-6 and whose contours (even-odd) hold the projected point. The guid is the
// element's (a curtain wall's for its frames and panels).
struct Pick {
    API_Guid element;
    Int32 bodyIndex;    // across the project
    Int32 polygonIndex; // from 1 within the body
};
std::optional<Pick> PickAt(const API_Coord3D& point);

} // namespace hostsim

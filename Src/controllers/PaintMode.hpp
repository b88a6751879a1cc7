// PaintMode.hpp: what the paint-mode click loop and the surface handlers share: the lookup of a
// clicked 3D material, memo masks per element type, setting surface fields and the write-back
// of one click.
#pragma once

#include "HostAPI.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace pelmo {

class PaletteController;

// Host index of the surface material that 3D material material3D (or, when that cannot be
// fetched, fallback3D) shows: the project material of its name, else the controller's paint
// material that agrees with its name up to the third separator and has its shine. Returns the
// host's code when neither 3D material can be fetched (index unchanged), APIERR_GENERAL after
// writing the "no paint material" diagnostic to standard error when nothing matches.
GSErrCode GetMaterialAttributeDBIndex(short material3D, short fallback3D, double& index,
                                      const PaletteController& controller);

namespace paint {

// Tolerance of the surface rules.
constexpr double kTolerance = 1e-5;

// The memo parts fetched for an element type; the curtain wall's are its frame and panel lists.
UInt64 MemoMaskOf(Int32 type);
// The memo parts written back for an element type.
UInt64 WriteBackMemoMaskOf(Int32 type);

// index and the overridden flag into the field; the field is marked in the change mask.
void SetSurface(API_OverriddenAttribute& field, API_OverriddenAttribute& maskField, Int32 index);
// Marks both the index and the flag of a field in the change mask.
void MarkIndexAndFlag(API_OverriddenAttribute& maskField);

// The normal of a 3D polygon of the body fetched last from its signed vector number.
GSErrCode FetchNormal(Int32 signedVector, glm::dvec3& normal);

// The current material's host index (sign-extended); 0 without one.
Int32 CurrentIndex(const PaletteController& controller);

// One ACAPI_Element_Change as the undoable command "RePaint surface". A change or command the
// host refuses is written to the session report with the alert and the error's name, and its
// code is returned.
GSErrCode RePaint(API_Element& element, const API_Element& mask, const API_ElementMemo* memo,
                  UInt64 memoMask);

// A zero-filled point-input request with the prompt cut to the request's field by the host's
// truncation (whole UTF-8 sequences only).
API_GetPointType PointInputRequest(const std::string& prompt);

// Reads the string of the paint-mode diagnostics list and writes it with a line end to standard
// error.
void WriteDiagnostic(short index);

} // namespace paint
} // namespace pelmo

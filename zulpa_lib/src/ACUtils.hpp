// ACUtils.hpp: host operations in one call shape for every host generation: attributes,
// elements, 3D, drawing order, element names, error texts and the library-part browser.
#pragma once

#include "HostAPI.hpp"
#include "generic/Environment.hpp"
#include "generic/GenericHelpers.hpp"
#include "generic/Interface.hpp"
#include "generic/LibraryManager.hpp"
#include "generic/LibraryPart.hpp"
#include "libpart/ObjectData.hpp"
#include "libpart/Smart_AddParT.hpp"

#include <memory>

namespace zulpa {

// A host handle of `count` zero-filled records; `error` is non-zero when it could not be made
// (APIERR_BADPARS, without asking the host, for a size beyond the host's size type;
// APIERR_MEMFULL when the host has no memory). The handle is released with the holder.
template <typename T> class ACDoublePtrGuidRaii {
public:
    explicit ACDoublePtrGuidRaii(UInt32 count);
    ~ACDoublePtrGuidRaii();
    ACDoublePtrGuidRaii(const ACDoublePtrGuidRaii&) = delete;
    ACDoublePtrGuidRaii& operator=(const ACDoublePtrGuidRaii&) = delete;

    // Writes guids[i] into record i for every i below both count and the guid count: into the
    // header's guid (with its element type set to 0) for API_Elem_Head, as the record itself
    // for API_Guid. Nothing when error is set. The first argument is not used.
    void fill(T** unused, GS::Array<API_Guid> guids);

    Int32 error;
    UInt32 count;
    T** handle;
};

extern template class ACDoublePtrGuidRaii<API_Elem_Head>;
extern template class ACDoublePtrGuidRaii<API_Guid>;

GSErrCode Attribute_Delete(const API_Attr_Head& head);
// `indices` is a host pointer block (BMAllocatePtr) of 32-bit indices of the head's type.
GSErrCode Attribute_DeleteMore(const API_Attr_Head& head, int* indices);
// The pen's colour; rgb is left unchanged when the host reports an error.
GSErrCode GetPenRGB(short pen, API_RGBColor* rgb);

GSErrCode Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info3D);
GSErrCode Get3DNum(API_3DTypeID typeID, int* count);
GSErrCode Get3DComponent(API_Component3D& component);
GSErrCode Get3DOffset(API_Coord& offset);
GSErrCode CreateSight(void** sight);
GSErrCode DeleteSight(void* sight);
GSErrCode SelectSight(void* sight, void** oldSight);
GSErrCode GetCurrentWindowSight(void** sight);
GSErrCode Switch3DSight(API_3DSightID sightID);

GSErrCode GetUserData(const API_Elem_Head& head, API_UserData& userData, unsigned int mask);
GSErrCode SetUserData(const API_Elem_Head& head, const API_UserData& userData);
GSErrCode DeleteUserData(API_Elem_Head& head);
GSErrCode TriangulatePoly(API_ElementMemo* memo, API_Coord*** coords);
GSErrCode DrawingPrimitive_ShapePrims(const API_Elem_Head& head, ShapePrimsProc callback);

// The element type under a neighbour id; type is 0 when the host rejects the id.
GSErrCode NeigToElemID(const API_NeigID& neig, API_ElemTypeID& type);

GSErrCode BringToFront(const GS::Array<API_Guid>& guids);
GSErrCode BringForward(const GS::Array<API_Guid>& guids);
GSErrCode SendToBack(const GS::Array<API_Guid>& guids);
GSErrCode SendBackward(const GS::Array<API_Guid>& guids);

GSErrCode RunParameterScript(API_Elem_Head& head, unsigned int flags);
GSErrCode SearchElementByCoord(const API_ElemSearchPars& pars, API_Guid& guid);

// The host's name of an element type; empty when the host has none.
GS::UniString ElemID_To_Name(API_ElemTypeID type);
// Writes the text to the session report with the host's alert.
void WriteReport_utf8_Alert(const GS::UniString& text);

// The symbolic name of a host error code ("???" for an unknown one); static text.
const char* ErrToString(int code);

// Points the object tool at the library part with the unique id `guid` (its sizes and default
// parameters) and opens the object settings dialog. Throws std::runtime_error naming the host
// error when no such part is found, std::exception when the object defaults cannot be read,
// std::logic_error "The process is interrupted!" when the dialog does not end with success and
// "Please use the complex element!" when requireSamePart is set and another part was chosen.
std::shared_ptr<ObjectData> OpenLibpartBrowser(const GS::UniString& guid, bool requireSamePart);

} // namespace zulpa

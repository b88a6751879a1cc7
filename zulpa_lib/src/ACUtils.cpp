// ACUtils.cpp: host operations in one call shape for every host generation.
#include "ACUtils.hpp"

#include "lumvex/ac/interop/HostRelease.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

namespace zulpa {

// ---- Handle of records ----

template <typename T>
ACDoublePtrGuidRaii<T>::ACDoublePtrGuidRaii(UInt32 count)
    : error(0), count(count), handle(nullptr) {
    // A size the host's size type cannot hold would wrap into a smaller block.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<GSSize>::max()) / sizeof(T)) {
        // Worked example: with a 32-bit signed GSSize and 16-byte records, any count above
        // 134217727 is refused here, so count * sizeof(T) is never formed past the size type's
        // range.
        error = APIERR_BADPARS;
        return;
    }
    // ALLOCATE_CLEAR gives zeroed records, so records that fill never reaches stay zero. The range
    // check above keeps the product within GSSize.
    handle = reinterpret_cast<T**>(
        BMAllocateHandle(static_cast<GSSize>(count * sizeof(T)), ALLOCATE_CLEAR, 0));
    // error stays 0 on success. Callers should test error or handle before use, and fill tests
    // both.
    if (handle == nullptr)
        error = APIERR_MEMFULL;
}

template <typename T> ACDoublePtrGuidRaii<T>::~ACDoublePtrGuidRaii() {
    // BMKillHandle takes the address of a GSHandle, so the typed member is converted into a local
    // and that local is passed. This also runs after a failed construction, when handle is still
    // null.
    GSHandle block = reinterpret_cast<GSHandle>(handle);
    // The lambda captures block by reference, so the kill call acts on the local copy made above.
    // The text labels the resource for TryRelease.
    lumvex::ac::interop::TryRelease("a handle of records", [&] { BMKillHandle(&block); });
}

namespace {

// For element headers, the guid is stored and the type is set to API_ElemType_None. Every filled
// header then carries that type, whatever the record held before.
void FillRecord(API_Elem_Head& head, const API_Guid& guid) {
    head.guid = guid;
    SetTypeId(head, API_ElemType_None);
}

// Overload chosen by the record type T inside fill. For guid handles, the record is the guid
// itself.
void FillRecord(API_Guid& record, const API_Guid& guid) { record = guid; }

} // namespace

// guids is taken by value, so each call copies the array. The pointer argument is ignored, and the
// held handle is written instead.
template <typename T> void ACDoublePtrGuidRaii<T>::fill(T**, GS::Array<API_Guid> guids) {
    if (error != 0 || handle == nullptr)
        return;
    // Extra guids are dropped, and records past the guid count keep their zero fill. For example,
    // count 5 with 3 guids fills records 0 to 2 only.
    UInt32 n = std::min<UInt32>(count, guids.GetSize());
    for (UInt32 i = 0; i < n; ++i)
        FillRecord((*handle)[i], guids[i]);
}

// These instantiations match the extern declarations in the header. The member definitions exist
// only in this unit, so only these two record types link.
template class ACDoublePtrGuidRaii<API_Elem_Head>;
template class ACDoublePtrGuidRaii<API_Guid>;

// ---- Attributes ----

GSErrCode Attribute_Delete(const API_Attr_Head& head) { return ACAPI_Attribute_Delete(head); }

GSErrCode Attribute_DeleteMore(const API_Attr_Head& head, int* indices) {
#if HOST_API_GENERATION >= 26
    // From generation 26, the host takes the attribute type and an array of indices instead of a
    // head and a raw block. The block is therefore copied into a GS::Array.
    GS::Array<int> list;
    // A null pointer gives an empty list, which is still passed to the host.
    if (indices != nullptr) {
        // The index count comes from the block's byte size at 4 bytes per entry. For example, a
        // 12-byte block yields 3 indices.
        GSSize n = BMGetPtrSize(reinterpret_cast<GSPtr>(indices)) / 4;
        for (GSSize i = 0; i < n; ++i)
            list.Push(indices[i]);
    }
    return ACAPI_Attribute_DeleteMore(head.typeID, list);
#else
    // Older generations take the block itself, cast to the host's generic pointer type.
    return ACAPI_Attribute_DeleteMore(head, reinterpret_cast<GSPtr>(indices));
#endif
}

GSErrCode GetPenRGB(short pen, API_RGBColor* rgb) {
    // The record is zero-initialized, and only the type and index are set before the host fills
    // the rest.
    API_Attribute attribute{};
    attribute.header.typeID = API_AttrType_Pen;
    attribute.header.index = pen;
    GSErrCode err = ACAPI_Attribute_Get(&attribute);
    // rgb may be null to only test the pen. The host's code is returned either way.
    if (err == NoError && rgb != nullptr)
        *rgb = attribute.pen.rgb;
    return err;
}

// ---- 3D ----

GSErrCode Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info3D) {
    return ACAPI_Element_Get3DInfo(head, info3D);
}
GSErrCode Get3DNum(API_3DTypeID typeID, int* count) { return ACAPI_3D_GetNum(typeID, count); }
GSErrCode Get3DComponent(API_Component3D& component) { return ACAPI_3D_GetComponent(&component); }
// The offset is read through the generic database selector DbSel_GOFS.
GSErrCode Get3DOffset(API_Coord& offset) { return ACAPI_Database(DbSel_GOFS, &offset); }
GSErrCode CreateSight(void** sight) { return ACAPI_3D_CreateSight(sight); }
GSErrCode DeleteSight(void* sight) { return ACAPI_3D_DeleteSight(sight); }
GSErrCode SelectSight(void* sight, void** oldSight) {
    return ACAPI_3D_SelectSight(sight, oldSight);
}
GSErrCode GetCurrentWindowSight(void** sight) { return ACAPI_3D_GetCurrentWindowSight(sight); }
GSErrCode Switch3DSight(API_3DSightID sightID) {
    // The sight id travels as the pointer value itself. It is first converted to a pointer-wide
    // integer so the cast to void* is an integer-to-pointer conversion.
    return ACAPI_Database(DbSel_S3DS, reinterpret_cast<void*>(static_cast<GS::IntPtr>(sightID)));
}

// ---- Elements ----

GSErrCode GetUserData(const API_Elem_Head& head, API_UserData& userData, unsigned int mask) {
    return ACAPI_Element_GetUserData(head, userData, mask);
}
GSErrCode SetUserData(const API_Elem_Head& head, const API_UserData& userData) {
    return ACAPI_Element_SetUserData(head, userData);
}
GSErrCode DeleteUserData(API_Elem_Head& head) { return ACAPI_Element_DeleteUserData(head); }
GSErrCode TriangulatePoly(API_ElementMemo* memo, API_Coord*** coords) {
    // Goodies selector GoodSel_TRIP. coords is passed through for the host to set.
    return ACAPI_Goodies(GoodSel_TRIP, memo, coords);
}
GSErrCode DrawingPrimitive_ShapePrims(const API_Elem_Head& head, ShapePrimsProc callback) {
    return ACAPI_Element_ShapePrims(head, callback);
}

GSErrCode NeigToElemID(const API_NeigID& neig, API_ElemTypeID& type) {
#if HOST_API_GENERATION >= 26
    API_ElemType elemType{};
    GSErrCode err = ACAPI_Goodies_NeigIDToElemType(neig, elemType);
    // On failure, type is forced to API_ElemType_None so callers never keep a stale value. On
    // success, only typeID is kept from the full element type.
    type = err == NoError ? elemType.typeID : API_ElemType_None;
    return err;
#else
    // The older selector interface takes non-const pointers, hence the const_cast.
    GSErrCode err = ACAPI_Goodies(GoodSel_NTOE, const_cast<API_NeigID*>(&neig), &type);
    if (err != NoError)
        type = API_ElemType_None;
    return err;
#endif
}

GSErrCode BringToFront(const GS::Array<API_Guid>& guids) {
    // Each drawing-order wrapper passes one fixed tool selector with the guid list. No parameter
    // block is needed, so the last argument is nullptr.
    return ACAPI_Element_Tool(guids, ToolSel_OFR0, nullptr);
}
GSErrCode BringForward(const GS::Array<API_Guid>& guids) {
    return ACAPI_Element_Tool(guids, ToolSel_OFR1, nullptr);
}
GSErrCode SendToBack(const GS::Array<API_Guid>& guids) {
    return ACAPI_Element_Tool(guids, ToolSel_OBA0, nullptr);
}
GSErrCode SendBackward(const GS::Array<API_Guid>& guids) {
    return ACAPI_Element_Tool(guids, ToolSel_OBA1, nullptr);
}

GSErrCode RunParameterScript(API_Elem_Head& head, unsigned int flags) {
    // The host receives the address of the by-value copy of flags, so the caller's value is never
    // altered.
    return ACAPI_Goodies(GoodSel_RPAS, &head, &flags);
}

GSErrCode SearchElementByCoord(const API_ElemSearchPars& pars, API_Guid& guid) {
    // const_cast only adapts pars to the selector interface's non-const pointer.
    return ACAPI_Goodies(GoodSel_SELM, const_cast<API_ElemSearchPars*>(&pars), &guid);
}

GS::UniString ElemID_To_Name(API_ElemTypeID type) {
    GS::UniString name;
#if HOST_API_GENERATION >= 26
    API_ElemType elemType{};
    elemType.typeID = type;
    // Generation 26 and later need a full element type. The variation is set to generic and the
    // classification to the null guid.
    elemType.variationID = APIVarId_Generic;
    elemType.classificationID = APINULLGuid;
    // The result code is not checked. The function returns whatever name holds afterwards,
    // starting from an empty string.
    ACAPI_Goodies_GetElemTypeName(elemType, name);
#else
    // Older generations pass the type id as the pointer value itself.
    ACAPI_Goodies(GoodSel_GETN, reinterpret_cast<void*>(static_cast<GS::IntPtr>(type)), &name);
#endif
    return name;
}

void WriteReport_utf8_Alert(const GS::UniString& text) {
    // The text is the argument of a fixed format, so a '%' in it is never read as a directive.
    ACAPI_WriteReport(GS::UniString("%s"), true, text);
}

// ---- Error names ----

namespace {

struct ErrorName {
    UInt32 code;
    const char* name;
};

// ErrToString scans this table from the top, so the first entry with a matching code wins.
const ErrorName kErrorNames[] = {
    {0x81060001, "APIERR_GENERAL"},
    {0x81060002, "APIERR_MEMFULL"},
    {0x81060003, "APIERR_CANCEL"},
    {0x81060065, "APIERR_BADID"},
    {0x81060066, "APIERR_BADINDEX"},
    {0x81060067, "APIERR_BADNAME"},
    {0x81060068, "APIERR_BADPARS"},
    {0x81060069, "APIERR_BADPOLY"},
    {0x8106006A, "APIERR_BADDATABASE"},
    {0x8106006B, "APIERR_BADWINDOW"},
    {0x8106006C, "APIERR_BADKEYCODE"},
    {0x8106006D, "APIERR_BADPLATFORMSIGN"},
    {0x8106006E, "APIERR_BADPLANE"},
    {0x8106006F, "APIERR_BADUSERID"},
    {0x81060070, "APIERR_BADVALUE"},
    {0x81060071, "APIERR_BADELEMENTTYPE"},
    {0x81060072, "APIERR_IRREGULARPOLY"},
    {0x810600C9, "APIERR_NO3D"},
    {0x810600CA, "APIERR_NOMORE"},
    {0x810600CB, "APIERR_NOPLAN"},
    {0x810600CC, "APIERR_NOLIB"},
    {0x810600CD, "APIERR_NOLIBSECT"},
    {0x810600CE, "APIERR_NOSEL - The selection was empty!"},
    {0x810600CF, "APIERR_NOTEDITABLE"},
    {0x810600D0, "APIERR_NOTSUBTYPEOF"},
    {0x810600D1, "APIERR_NOTEQUALMAIN"},
    {0x810600D2, "APIERR_NOTEQUALREVISION"},
    {0x810600D3, "APIERR_NOTEAMWORKPROJECT"},
    {0x810600DC, "APIERR_NOUSERDATA"},
    {0x810600DD, "APIERR_MOREUSER"},
    {0x810600DE, "APIERR_LINKEXIST"},
    {0x810600DF, "APIERR_LINKNOTEXIST"},
    {0x810600E0, "APIERR_WINDEXIST"},
    {0x810600E1, "APIERR_WINDNOTEXIST"},
    {0x810600E2, "APIERR_UNDOEMPTY"},
    {0x810600E3, "APIERR_REFERENCEEXIST"},
    {0x810600E4, "APIERR_NAMEALREADYUSED"},
    {0x8106012D, "APIERR_ATTREXIST"},
    {0x8106012E, "APIERR_DELETED"},
    {0x8106012F, "APIERR_LOCKEDLAY"},
    {0x81060130, "APIERR_HIDDENLAY"},
    {0x81060131, "APIERR_INVALFLOOR"},
    {0x81060132, "APIERR_NOTMINE"},
    {0x81060133, "APIERR_NOACCESSRIGHT"},
    {0x81060134, "APIERR_BADPROPERTY"},
    {0x81060135, "APIERR_BADCLASSIFICATION"},
    {0x81060191, "APIERR_MODULNOTINSTALLED"},
    {0x81060192, "APIERR_MODULCMDMINE"},
    {0x81060193, "APIERR_MODULCMDNOTSUPPORTED"},
    {0x81060194, "APIERR_MODULCMDVERSNOTSUPPORTED"},
    {0x81060195, "APIERR_NOMODULEDATA"},
    {0x810601F5, "APIERR_PAROVERLAP"},
    {0x810601F6, "APIERR_PARMISSING"},
    {0x810601F7, "APIERR_PAROVERFLOW"},
    {0x810601F8, "APIERR_PARIMPLICIT"},
    {0x810601FE, "APIERR_RUNOVERLAP"},
    {0x810601FF, "APIERR_RUNMISSING"},
    {0x81060200, "APIERR_RUNOVERFLOW"},
    {0x81060201, "APIERR_RUNIMPLICIT"},
    {0x81060202, "APIERR_RUNPROTECTED"},
    {0x81060208, "APIERR_EOLOVERLAP"},
    {0x81060212, "APIERR_TABOVERLAP"},
    {0x81060385, "APIERR_NOTINIT"},
    {0x81060386, "APIERR_NESTING"},
    {0x81060387, "APIERR_NOTSUPPORTED"},
    {0x81060388, "APIERR_REFUSEDCMD"},
    {0x81060389, "APIERR_REFUSEDPAR"},
    {0x8106038A, "APIERR_READONLY"},
    {0x8106038B, "APIERR_SERVICEFAILED"},
    {0x8106038C, "APIERR_COMMANDFAILED"},
    {0x8106038D, "APIERR_NEEDSUNDOSCOPE"},
    {0x810603E9, "APIERR_MISSINGCODE"},
    {0x810603EA, "APIERR_MISSINGDEF"},
};

} // namespace

const char* ErrToString(int code) {
    for (const ErrorName& entry : kErrorNames)
        if (entry.code == static_cast<UInt32>(code))
            return entry.name;
    // Every result is a string literal, so callers must not free it.
    return "???";
}

// ---- Library-part browser ----

std::shared_ptr<ObjectData> OpenLibpartBrowser(const GS::UniString& guid, bool requireSamePart) {
    API_LibPart part{};
    // Any non-zero result counts as not found, and the host code is named in the message through
    // ErrToString.
    if (GSErrCode err = LibraryManager::SearchByGuid(part, guid, false, false, false))
        throw std::runtime_error(std::string("Library part not found: ") + guid.ToCStr().Get() +
                                 " (" + ErrToString(err) + ")");

    API_Element element{};
    SetTypeId(element.header, API_ElemType_Object);
    if (ACAPI_Element_GetDefaults(&element, nullptr) != NoError)
        throw std::exception();

    double a = 0.0;
    double b = 0.0;
    int addParNum = 0;
    API_AddParType** addPars = nullptr;
    // a, b and addPars start at zero and null, and those values are used if the call sets nothing.
    LibraryPart::GetParameters(part.index, a, b, addParNum, addPars);

    API_Element mask{};
    // A field whose mask bytes are all 0xFF is marked for change. Because the rest of mask is
    // zeroed, only the library index and the two ratios replace the defaults read above.
    std::memset(&mask.object.libInd, 0xFF, sizeof mask.object.libInd);
    std::memset(&mask.object.xRatio, 0xFF, sizeof mask.object.xRatio);
    std::memset(&mask.object.yRatio, 0xFF, sizeof mask.object.yRatio);
    element.object.libInd = part.index;
    element.object.xRatio = a;
    element.object.yRatio = b;
    API_ElementMemo memo{};
    // The memo only borrows addPars, which is disposed right after ChangeDefaults. memo must not
    // be used after that point.
    memo.params = addPars;
    ACAPI_Element_ChangeDefaults(&element, &memo, &mask);
    ACAPI_DisposeAddParHdl(&addPars);

    Environment::SetToolBoxMode(API_ElemType_Object);

    // settings starts zeroed, so its parameter list is null unless the dialog fills it. That list
    // is what both error paths dispose.
    API_ObjectSettingsPars settings{};
    if (Interface::ShowObjectSettings(settings, API_ElemType_Object) != NoError) {
        ACAPI_DisposeAddParHdl(&settings.addParList);
        throw std::logic_error("The process is interrupted!");
    }
    // The dialog may end on a different part, which is detected by comparing its library index
    // with the one looked up from guid.
    if (requireSamePart && settings.element.object.libInd != part.index) {
        ACAPI_DisposeAddParHdl(&settings.addParList);
        throw std::logic_error("Please use the complex element!");
    }
    // The result is built from the dialog's settings, including their parameter list.
    return std::make_shared<ObjectData>(settings);
}

} // namespace zulpa

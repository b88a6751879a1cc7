// LibraryPart.cpp: library-part parameter and section calls.
#include "generic/LibraryPart.hpp"

namespace zulpa {

// The references become addresses here. addPars is a reference to the caller's pointer, so the
// handle lands in the caller's own variable.
GSErrCode LibraryPart::GetParameters(int libInd, double& a, double& b, int& addParNum,
                                     API_AddParType**& addPars) {
    return ACAPI_LibPart_GetParams(libInd, &a, &b, &addParNum, &addPars);
}

// OPAR, CPAR and GPAR are Goodies selectors. Each of these three methods passes its single
// pointer, or nothing, unchanged.
GSErrCode LibraryPart::OpenParameters(API_ParamOwnerType* owner) {
    return ACAPI_Goodies(GoodSel_OPAR, owner);
}
GSErrCode LibraryPart::CloseParameters() { return ACAPI_Goodies(GoodSel_CPAR); }
GSErrCode LibraryPart::GetActParameters(API_GetParamsType* params) {
    return ACAPI_Goodies(GoodSel_GPAR, params);
}

// The count and the section-array pointer are out-parameters passed straight through, and libInd
// picks the part.
GSErrCode LibraryPart::GetSectionList(int libInd, int* nSection, API_LibPartSection*** sections) {
    return ACAPI_LibPart_GetSectionList(libInd, nSection, sections);
}
// The password pointer is passed as is, so null is forwarded as null.
GSErrCode LibraryPart::GetSection(int libInd, API_LibPartSection* section, char*** sectionHdl,
                                  GS::UniString* sectionStr, const GS::UniString* password) {
    return ACAPI_LibPart_GetSection(libInd, section, sectionHdl, sectionStr, password);
}
// NewSection, EndSection, AddSection and WriteSection each forward to the host function of the
// same purpose. None of them keeps any state between calls.
GSErrCode LibraryPart::NewSection(const API_LibPartSection* section) {
    return ACAPI_LibPart_NewSection(section);
}
GSErrCode LibraryPart::EndSection() { return ACAPI_LibPart_EndSection(); }
GSErrCode LibraryPart::AddSection(const API_LibPartSection* section, char** sectionHdl,
                                  GS::UniString* sectionStr) {
    return ACAPI_LibPart_AddSection(section, sectionHdl, sectionStr);
}
// nByte and the data pointer go through unchanged; the byte count is not checked against the data
// here.
GSErrCode LibraryPart::WriteSection(int nByte, char* data) {
    return ACAPI_LibPart_WriteSection(nByte, data);
}
GSErrCode LibraryPart::UpdateSection(int libInd, const API_LibPartSection* section,
                                     char** sectionHdl, GS::UniString* sectionStr,
                                     GS::UniString* password) {
    return ACAPI_LibPart_UpdateSection(libInd, section, sectionHdl, sectionStr, password);
}
// All seven arguments are forwarded in the host's own order, with no conversion.
GSErrCode LibraryPart::GetSectionParamDef(const API_LibPart* libPart, API_AddParType** addPars,
                                          double* a, double* b, char** sect2DDrawHdl,
                                          char*** sectionHdl, GS::UniString* password) {
    return ACAPI_LibPart_GetSect_ParamDef(libPart, addPars, a, b, sect2DDrawHdl, sectionHdl,
                                          password);
}
GSErrCode LibraryPart::SetDetailsParamDef(const API_LibPart* libPart, char** paramHdl,
                                          const API_LibPartDetails* details) {
    return ACAPI_LibPart_SetDetails_ParamDef(libPart, paramHdl, details);
}

GSErrCode LibraryPart::CompareLibPartUnIds(const char* unID1, const char* unID2) {
    // Both ids are cast to non-const for the Goodies call. The comparison's outcome is the
    // selector's GSErrCode, not a bool.
    return ACAPI_Goodies(GoodSel_COMP, const_cast<char*>(unID1), const_cast<char*>(unID2));
}
GSErrCode LibraryPart::OverwriteLibPart(bool overwrite) {
    // overwrite is a by-value copy, and the selector receives that copy's address.
    return ACAPI_Environment(EnvSel_OWLP, &overwrite);
}
GSErrCode LibraryPart::Create(const API_LibPart* libPart) { return ACAPI_LibPart_Create(libPart); }
GSErrCode LibraryPart::Save(API_LibPart* libPart) { return ACAPI_LibPart_Save(libPart); }
GSErrCode LibraryPart::Register(API_LibPart* libPart) { return ACAPI_LibPart_Register(libPart); }
GSErrCode LibraryPart::RegisterBuiltInLibrary() { return ACAPI_Register_BuiltInLibrary(); }
GSErrCode LibraryPart::GetBuiltInLibraryUnID(short resID, char* unID) {
    // resID is a by-value copy whose address is passed; the unID pointer goes through unchanged.
    return ACAPI_Goodies(GoodSel_GLUI, &resID, unID);
}

} // namespace zulpa

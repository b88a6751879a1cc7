// LibraryPart.hpp: library-part parameter and section calls in one shape for every
// generation.
#pragma once

#include "HostAPI.hpp"

namespace zulpa {

// Every member is static and the class has no fields, so it is used without an instance. Each
// method forwards to one host function or selector, in the host's parameter order.
class LibraryPart {
public:
    // The part's default sizes and a new parameter handle that the caller releases.
    static GSErrCode GetParameters(int libInd, double& a, double& b, int& addParNum,
                                   API_AddParType**& addPars);
    // These three map onto the Goodies selectors OPAR, CPAR and GPAR; the owner and params records
    // are passed through by pointer.
    static GSErrCode OpenParameters(API_ParamOwnerType* owner);
    static GSErrCode CloseParameters();
    static GSErrCode GetActParameters(API_GetParamsType* params);

    // sections is the address of the caller's handle variable, three levels of pointer.
    static GSErrCode GetSectionList(int libInd, int* nSection, API_LibPartSection*** sections);
    static GSErrCode GetSection(int libInd, API_LibPartSection* section, char*** sectionHdl,
                                GS::UniString* sectionStr, const GS::UniString* password);
    static GSErrCode NewSection(const API_LibPartSection* section);
    static GSErrCode EndSection();
    static GSErrCode AddSection(const API_LibPartSection* section, char** sectionHdl,
                                GS::UniString* sectionStr);
    // Takes the byte count and a raw buffer; no handle type is involved here.
    static GSErrCode WriteSection(int nByte, char* data);
    static GSErrCode UpdateSection(int libInd, const API_LibPartSection* section, char** sectionHdl,
                                   GS::UniString* sectionStr, GS::UniString* password);
    static GSErrCode GetSectionParamDef(const API_LibPart* libPart, API_AddParType** addPars,
                                        double* a, double* b, char** sect2DDrawHdl,
                                        char*** sectionHdl, GS::UniString* password);
    static GSErrCode SetDetailsParamDef(const API_LibPart* libPart, char** paramHdl,
                                        const API_LibPartDetails* details);

    // Returns a GSErrCode from the selector rather than a bool.
    static GSErrCode CompareLibPartUnIds(const char* unID1, const char* unID2);
    // The flag is taken by value; the caller's variable is not passed to the host.
    static GSErrCode OverwriteLibPart(bool overwrite);
    static GSErrCode Create(const API_LibPart* libPart);
    static GSErrCode Save(API_LibPart* libPart);
    static GSErrCode Register(API_LibPart* libPart);
    static GSErrCode RegisterBuiltInLibrary();
    // The resource id is copied, and unID is the caller's buffer.
    static GSErrCode GetBuiltInLibraryUnID(short resID, char* unID);
};

} // namespace zulpa

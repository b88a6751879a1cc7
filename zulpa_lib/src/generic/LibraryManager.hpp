// LibraryManager.hpp: search and retrieval of library parts and the host's library list.
#pragma once

#include "HostAPI.hpp"

namespace zulpa {

class LibraryManager {
public:
    // ACAPI_LibPart_Search; unless keepLocation, the location the record points to is deleted
    // and cleared afterwards, whatever the result.
    static GSErrCode Search(API_LibPart& part, bool warnings, bool noDefaults, bool keepLocation);
    // The record is zeroed first. A text that does not fit its field answers APIERR_BADNAME
    // without searching.
    static GSErrCode SearchByGuid(API_LibPart& part, const GS::UniString& guid, bool warnings,
                                  bool noDefaults, bool keepLocation);
    static GSErrCode SearchByLibraryPartName(API_LibPart& part, const GS::UniString& name,
                                             bool warnings, bool noDefaults, bool keepLocation);
    // As SearchByLibraryPartName: the text goes into the record's name.
    static GSErrCode SearchByFileName(API_LibPart& part, const GS::UniString& name, bool warnings,
                                      bool noDefaults, bool keepLocation);
    // ACAPI_LibPart_Get; the location is deleted and cleared only when the call succeeded and
    // keepLocation is false.
    static GSErrCode GetLibraryPart(API_LibPart& part, bool keepLocation);
    static GSErrCode GetLibrariesNumber(int& count);
    static GSErrCode GetLibraries(GS::Array<API_LibraryInfo>& libraries);
    static GSErrCode GetLibraries(GS::Array<API_LibraryInfo>& libraries, int& count);
    static GSErrCode SetLibraries(GS::Array<API_LibraryInfo>& libraries);
    static GSErrCode AddLibrary(const IO::Location& location);
};

} // namespace zulpa

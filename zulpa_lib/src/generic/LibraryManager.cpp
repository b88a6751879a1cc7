// LibraryManager.cpp: library-part search and the library list.
#include "generic/LibraryManager.hpp"

#include <cstring>

namespace zulpa {
namespace {

// Deleting the location and then nulling it means a later DropLocation, or a delete of the field,
// acts on null and does nothing.
void DropLocation(API_LibPart& part) {
    delete part.location;
    part.location = nullptr;
}

// The UniString's length must be strictly below API_LibPartTextCapacity so that the terminator
// fits. A name one shorter than the capacity is copied, and one equal to it is refused before
// anything is written.
bool CopyName(API_LibPart& part, const GS::UniString& name) {
    if (name.GetLength() >= static_cast<USize>(API_LibPartTextCapacity))
        return false;
    GS::ucscpy(part.name, name.ToUStr().Get());
    return true;
}

} // namespace

GSErrCode LibraryManager::Search(API_LibPart& part, bool warnings, bool noDefaults,
                                 bool keepLocation) {
    // The location is dropped even when the search failed, unlike GetLibraryPart.
    GSErrCode err = ACAPI_LibPart_Search(&part, warnings, noDefaults);
    if (!keepLocation)
        DropLocation(part);
    return err;
}

GSErrCode LibraryManager::SearchByGuid(API_LibPart& part, const GS::UniString& guid, bool warnings,
                                       bool noDefaults, bool keepLocation) {
    part = API_LibPart{};
    // Its length is checked in bytes of the converted C string against uniqueId's size, leaving
    // room for the terminator. The earlier zeroing means a refused id leaves an empty record whose
    // location is null.
    GS::UniString::CStr text = guid.ToCStr();
    if (std::strlen(text.Get()) >= sizeof part.uniqueId)
        return APIERR_BADNAME;
    CHCopyC(text.Get(), part.uniqueId);
    return Search(part, warnings, noDefaults, keepLocation);
}

GSErrCode LibraryManager::SearchByLibraryPartName(API_LibPart& part, const GS::UniString& name,
                                                  bool warnings, bool noDefaults,
                                                  bool keepLocation) {
    // Zeroed first, so a refused name leaves an empty record and nothing is searched.
    part = API_LibPart{};
    if (!CopyName(part, name))
        return APIERR_BADNAME;
    return Search(part, warnings, noDefaults, keepLocation);
}

GSErrCode LibraryManager::SearchByFileName(API_LibPart& part, const GS::UniString& name,
                                           bool warnings, bool noDefaults, bool keepLocation) {
    // Both searches fill the same name field, so a file name and a part name take the same path.
    return SearchByLibraryPartName(part, name, warnings, noDefaults, keepLocation);
}

GSErrCode LibraryManager::GetLibraryPart(API_LibPart& part, bool keepLocation) {
    GSErrCode err = ACAPI_LibPart_Get(&part);
    // On failure the location is kept, because only a successful Get drops it.
    if (err == NoError && !keepLocation)
        DropLocation(part);
    return err;
}

GSErrCode LibraryManager::GetLibrariesNumber(int& count) { return ACAPI_LibPart_GetNum(&count); }

GSErrCode LibraryManager::GetLibraries(GS::Array<API_LibraryInfo>& libraries) {
    return ACAPI_Environment(EnvSel_GLIB, &libraries);
}

// This overload also passes count's address to EnvSel_GLIB, after the array.
GSErrCode LibraryManager::GetLibraries(GS::Array<API_LibraryInfo>& libraries, int& count) {
    return ACAPI_Environment(EnvSel_GLIB, &libraries, &count);
}

GSErrCode LibraryManager::SetLibraries(GS::Array<API_LibraryInfo>& libraries) {
    return ACAPI_Environment(EnvSel_SLIB, &libraries);
}

GSErrCode LibraryManager::AddLibrary(const IO::Location& location) {
    // The location is const for callers; const_cast only matches the selector's parameter type.
    return ACAPI_Environment(EnvSel_ALIB, const_cast<IO::Location*>(&location));
}

} // namespace zulpa

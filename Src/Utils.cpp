// Utils.cpp
#include "Utils.hpp"

#include "generic/LibraryManager.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"
#include "lumvex/ac/interop/GSException.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/core/Platform.hpp"

#include <cstring>
#include <new>

namespace pelmo::utils {

// The host's library list is read before anything is created, so a failing read returns its code
// and leaves the disk untouched.
GSErrCode TryLoadLibraryIfNotPresent(const char* folderName) {
    GS::Array<API_LibraryInfo> libraries;
    if (GSErrCode e = zulpa::LibraryManager::GetLibraries(libraries))
        return e;

    IO::Location location;
    if (GSErrCode e = ACAPI_GetOwnLocation(&location))
        throw lumvex::ac::interop::GSException(e, "Error in GS call!");
    // The add-on's own location names its file, so dropping the last local name leaves its
    // containing folder, beside which folderName is appended.
    location.DeleteLastLocalName();
    location.AppendToLocal(IO::Name(GS::UniString(folderName)));

    // The Create flag asks for the folder to be made when missing. Any status other than NoError
    // ends the call before the library list is touched.
    IO::Folder folder(location, IO::Folder::Create);
    if (folder.GetStatus() != NoError)
        return APIERR_GENERAL;

    // The check runs after the folder step, so the folder is made even when its location is
    // already listed.
    for (UInt32 i = 0; i < libraries.GetSize(); ++i)
        if (libraries[i].location == location)
            return NoError;

    // The push has its own try, so a failure to grow maps to APIERR_MEMFULL instead of falling
    // into the catch-all of the set call.
    try {
        API_LibraryInfo library;
        library.location = folder.GetLocation();
        libraries.Push(library);
    } catch (const std::bad_alloc&) {
        return APIERR_MEMFULL;
    } catch (const GS::OutOfMemoryException&) {
        return APIERR_MEMFULL;
    }
    // Codes that SetLibraries returns pass through unchanged. Only exceptions become
    // APIERR_GENERAL.
    try {
        return zulpa::LibraryManager::SetLibraries(libraries);
    } catch (...) {
        return APIERR_GENERAL;
    }
}

namespace {
// The first and the second string of a string list, read once.
struct NamePair {
    // Items 1 and 2 of list resId are read at construction. Used as a function-local static, each
    // list is read on the first call only.
    NamePair(short resId)
        : first(lumvex::platform::GetLocalizedUString(resId, 1)),
          second(lumvex::platform::GetLocalizedUString(resId, 2)) {}
    std::u16string first, second;
};
} // namespace

namespace {
// The materials not read are missing from what the caller lists: the session report says so.
void ReportUnread(GSErrCode err) {
    lumvex::ac::interop::WriteReportText(
        GS::UniString(("Cannot read the surface materials of the project: " +
                       lumvex::ac::interop::GetErrorName(err) + "\n")
                          .c_str()),
        false);
}
} // namespace

void ForEachSurfaceMaterialWithPrefix(
    const GS::UniString& prefix,
    const std::function<void(const API_Attribute& record, const GS::UniString& name)>& onMaterial) {
    Int32 count = 0;
    if (const GSErrCode err = ACAPI_Attribute_GetNum(API_AttrType_SurfaceMaterial, count)) {
        ReportUnread(err);
        return;
    }
    if (count < 1)
        return;
    API_Attribute record;
    // Zeroing first means the texture location deleted after each read is either what the host
    // filled in or null, and deleting null does nothing.
    std::memset(&record, 0, sizeof record);
    GS::UniString name;
    // Attribute indices run from 1 to count inclusive; a count of 3 reads indices 1, 2 and 3.
    for (Int32 index = 1; index <= count; ++index) {
        // The header is set on every pass, so each read asks for this index whatever the previous
        // read left in the record.
        record.header.typeID = API_AttrType_SurfaceMaterial;
        record.header.index = index;
        record.header.uniNamePtr = &name;
        const GSErrCode err = ACAPI_Attribute_Get(&record);
        // Freed before the error checks, so the texture location is released on every path,
        // including skipped deleted slots and the breaking error.
        delete record.material.texture.fileLoc;
        record.material.texture.fileLoc = nullptr;
        // Deleted slots are holes in the index range and are skipped without a report line.
        if (err == APIERR_DELETED)
            continue;
        if (err != NoError) {
            ReportUnread(err);
            break;
        }
        if (name.BeginsWith(prefix))
            onMaterial(record, name);
    }
}

const std::u16string& GetPaintTypeAsUString(Paint_Type type) {
    // A value other than Interior or Exterior, such as Paint_Type::None, reaches the default
    // branch and throws.
    static const NamePair names(17777);
    switch (type) {
    case Paint_Type::Interior:
        return names.first;
    case Paint_Type::Exterior:
        return names.second;
    default:
        throw lumvex::LumvexException("Unknown paint type!");
    }
}

const std::u16string& GetPaintMethodAsUString(dialogs::PaintMethod method) {
    static const NamePair names(17778);
    switch (method) {
    case dialogs::PaintMethod::ClickedSurface:
        return names.first;
    case dialogs::PaintMethod::WholeElement:
        return names.second;
    default:
        throw lumvex::LumvexException("Unknown paint method!");
    }
}

} // namespace pelmo::utils

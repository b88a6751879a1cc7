// Utils.hpp: the paint application's small helpers: the texture library folder in the host's
// library list, the project's materials by name prefix, and the display names of paint types
// and paint methods.
#pragma once

#include "HostAPI.hpp"
#include "model/ProductDBElements.hpp"
#include "view/PaintMethod.hpp"

#include <functional>
#include <string>

namespace pelmo::utils {

// Puts the folder of this name beside the add-on into the host's library list unless a listed
// library has its location. Answers 0 when it is listed (now), the host's code when reading or
// setting the list fails, APIERR_GENERAL when the folder is not there or setting the list
// throws, APIERR_MEMFULL when the list cannot grow. Throws lumvex::ac::interop::GSException
// when the add-on's own location cannot be read.
GSErrCode TryLoadLibraryIfNotPresent(const char* folderName);

// Calls onMaterial with the record and full name of each surface material of the project whose
// name begins with prefix (case-sensitive), in index order. Deleted slots are skipped; a count
// that cannot be read, or another failing read, ends the scan with a report line naming the
// error (what was read stays handed out). The texture location the host allocates in a read
// record is deleted after every read.
void ForEachSurfaceMaterialWithPrefix(
    const GS::UniString& prefix,
    const std::function<void(const API_Attribute& record, const GS::UniString& name)>& onMaterial);

// Display names (strings 17777/1-2 and 17778/1-2), read once per session. Throw
// lumvex::LumvexException "Unknown paint type!" or "Unknown paint method!" for values without a
// name.
const std::u16string& GetPaintTypeAsUString(Paint_Type type);
const std::u16string& GetPaintMethodAsUString(dialogs::PaintMethod method);

} // namespace pelmo::utils

// Utils.hpp: the paint application's small helpers: the texture library folder in the host's
// library list, and the display names of paint types and paint methods.
#pragma once

#include "HostAPI.hpp"
#include "model/ProductDBElements.hpp"
#include "view/PaintMethod.hpp"

#include <string>

namespace pelmo::utils {

// Puts the folder of this name beside the add-on into the host's library list unless a listed
// library has its location. Answers 0 when it is listed (now), the host's code when reading or
// setting the list fails, APIERR_GENERAL when the folder is not there or setting the list
// throws, APIERR_MEMFULL when the list cannot grow. Throws lumvex::ac::interop::GSException
// when the add-on's own location cannot be read.
GSErrCode TryLoadLibraryIfNotPresent(const char* folderName);

// Display names (strings 17777/1-2 and 17778/1-2), read once per session. Throw
// lumvex::LumvexException "Unknown paint type!" or "Unknown paint method!" for values without a
// name.
const std::u16string& GetPaintTypeAsUString(Paint_Type type);
const std::u16string& GetPaintMethodAsUString(dialogs::PaintMethod method);

} // namespace pelmo::utils

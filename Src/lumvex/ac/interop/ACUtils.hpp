// ACUtils.hpp: host environment functions: the add-on's own folder, full paths in it and the
// add-on's localised resource strings.
#pragma once

#include <string>

namespace lumvex::ac::interop {

// The folder that holds the add-on. Throws GSException "Error in GS call!" with the host's
// code when the add-on's location cannot be obtained or turned into a path.
std::u16string GetAddonDirectoryU();
// The add-on folder + "/" + relative, joined as text (a leading "/" gives a double slash).
std::string GetFullPath(const std::string& relative);
std::u16string GetFullPathU(const std::u16string& relative);

// String `index` of string list `resID` from the add-on's own resources; a string that the
// resources do not hold reads as empty. Strings must be shorter than 1,024 units (bytes).
std::u16string GetLocalizedUString(short resID, short index);
std::string GetLocalizedUTF8String(short resID, short index);

} // namespace lumvex::ac::interop

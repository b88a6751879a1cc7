// ACUtils.cpp
#include "lumvex/ac/interop/ACUtils.hpp"

#include "HostAPI.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/GSException.hpp"

namespace lumvex::ac::interop {
namespace {
// The host is given no buffer size; every resource string must be shorter.
constexpr std::size_t kResourceBufferSize = 1024;
} // namespace

// Takes the add-on's own file location and drops its last local name, which leaves the folder that
// holds it. A failure from either host call becomes a GSException carrying the host code.
std::u16string GetAddonDirectoryU() {
    IO::Location location;
    if (GSErrCode e = ACAPI_GetOwnLocation(&location))
        throw GSException(e, "Error in GS call!");
    location.DeleteLastLocalName();
    GS::UniString path;
    if (GSErrCode e = location.ToPath(&path))
        throw GSException(e, "Error in GS call!");
    return path.Units();
}

// The folder is converted with S before the join, so the result is narrow text; the relative part
// is appended exactly as given.
std::string GetFullPath(const std::string& relative) {
    return S(GetAddonDirectoryU()) + "/" + relative;
}

std::u16string GetFullPathU(const std::u16string& relative) {
    return GetAddonDirectoryU() + u"/" + relative;
}

std::u16string GetLocalizedUString(short resID, short index) {
    // The buffer starts zero-filled, so a string the host leaves unwritten comes back empty.
    GS::uchar_t buffer[kResourceBufferSize] = {};
    ACAPI_Resource_GetLocUStr(buffer, resID, index, ACAPI_GetOwnResModule());
    return std::u16string(buffer);
}

std::string GetLocalizedUTF8String(short resID, short index) {
    char buffer[kResourceBufferSize] = {};
    ACAPI_Resource_GetLocStr(buffer, resID, index, ACAPI_GetOwnResModule());
    return std::string(buffer);
}

} // namespace lumvex::ac::interop

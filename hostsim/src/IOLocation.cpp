// IOLocation.cpp: locations as path texts, folders checked on the file system.
#include "IOLocation.hpp"

#include "hostsim/Detail.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace IO {

namespace {
// The path's units without trailing slashes (the root keeps its one).
std::u16string WithoutTrailingSlashes(const GS::UniString& path) {
    // The root "/" keeps its single slash because the loop stops at one unit. For example,
    // "/a/b//" becomes "/a/b" and "///" becomes "/".
    std::u16string units = path.Units();
    while (units.size() > 1 && units.back() == u'/')
        units.pop_back();
    return units;
}
} // namespace

Location::Location(const GS::UniString& path) : path(path) {}

Location::Location(const char* utf8Path) : path(utf8Path) {}

GSErrCode Location::DeleteLastLocalName() {
    // Trailing slashes go first, so "/a/b/" loses "b" rather than an empty name. A path that is
    // empty or only slashes has no last name, so it is left as it was.
    std::u16string units = WithoutTrailingSlashes(path);
    if (units.empty() || units == u"/")
        return EmptyLocation;
    std::size_t slash = units.rfind(u'/');
    if (slash == std::u16string::npos)
        units.clear();
    else
        units.erase(slash == 0 ? 1 : slash);
    path = GS::UniString(units);
    return NoError;
}

GSErrCode Location::AppendToLocal(const Name& name) {
    if (name.ToString().IsEmpty())
        return EmptyLocation;
    // An empty path gets no slash, so appending "x" to it gives the relative "x", not "/x".
    if (!path.IsEmpty() && !path.EndsWith(GS::UniString(u"/")))
        path += u'/';
    path += name.ToString();
    return NoError;
}

GSErrCode Location::GetLastLocalName(Name* name) const {
    std::u16string units = WithoutTrailingSlashes(path);
    if (units.empty() || units == u"/")
        return EmptyLocation;
    std::size_t slash = units.rfind(u'/');
    *name = Name(GS::UniString(slash == std::u16string::npos ? units : units.substr(slash + 1)));
    return NoError;
}

GSErrCode Location::ToPath(GS::UniString* result) const {
    // A non-zero code from Enter is passed back unchanged, before the path is looked at.
    if (GSErrCode e = hostsim::detail::Enter("IO::Location::ToPath"))
        return e;
    if (path.IsEmpty())
        return EmptyLocation;
    *result = path;
    return NoError;
}

namespace {
bool IsDirectory(const GS::UniString& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one. Any stat failure counts as
    // not a folder.
    return !path.IsEmpty() && ::stat(path.ToCStr().Get(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

Folder::Folder(const Location& location, OnNotFound)
    : location(location), status(IsDirectory(location.path) ? NoError : FolderNotFound) {}

bool Folder::IsWriteable() const {
    // A folder that was not found is never writeable, even if the path appears later.
    return status == NoError && ::access(location.path.ToCStr().Get(), W_OK) == 0;
}

} // namespace IO

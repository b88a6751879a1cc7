// IOLocation.hpp: file-system locations and folders of the host's input-output framework.
#pragma once

#include "GSRoot.hpp"

#include <cstddef>

namespace IO {

// Status of a folder that does not exist (the stand-in's own code).
constexpr GSErrCode FolderNotFound = GSErrCode(0x80030001);
// Answer of Location::ToPath for a location that holds no path.
constexpr GSErrCode EmptyLocation = GSErrCode(0x80030002);

// One local name (a path component).
class Name {
public:
    Name() = default;
    Name(const GS::UniString& text) : text(text) {}
    Name(const char* utf8) : text(utf8) {}
    const GS::UniString& ToString() const { return text; }

private:
    GS::UniString text;
};

// A file-system location held as a '/'-separated path text. Instances made with new are
// counted (hostsim::LiveHeapLocations), so a test can see whether host-allocated locations
// were deleted.
class Location {
public:
    Location() = default;
    explicit Location(const GS::UniString& path);
    explicit Location(const char* utf8Path);

    // Removes the last path component; "/a" becomes "/". Fails on an empty location.
    GSErrCode DeleteLastLocalName();
    GSErrCode AppendToLocal(const Name& name);
    GSErrCode GetLastLocalName(Name* name) const;
    // The path text; fails with EmptyLocation when there is none (and by fault injection,
    // call name "IO::Location::ToPath").
    GSErrCode ToPath(GS::UniString* path) const;
    bool IsEmpty() const { return path.IsEmpty(); }

    friend bool operator==(const Location& a, const Location& b) { return a.path == b.path; }
    friend bool operator!=(const Location& a, const Location& b) { return !(a == b); }

    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

private:
    friend class Folder;
    GS::UniString path;
};

// A folder at a location. The stand-in never creates a missing folder, whatever the
// not-found behaviour: the status reports it (FolderNotFound).
class Folder {
public:
    enum OnNotFound { Fail = 0, Create = 1 };

    explicit Folder(const Location& location, OnNotFound behaviour = Fail);
    GSErrCode GetStatus() const { return status; }
    bool IsWriteable() const;
    const Location& GetLocation() const { return location; }

private:
    Location location;
    GSErrCode status;
};

} // namespace IO

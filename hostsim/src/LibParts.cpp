// LibParts.cpp: the loaded library parts, their search and their default parameters.
#include "hostsim/LibParts.hpp"

#include "APIErrors.hpp"
#include "APILibPart.hpp"
#include "ProjectDetail.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <cstring>
#include <vector>

namespace {

struct StoredLibPart {
    // fileName and path are fixed when the part is added, so later searches compare against these
    // resolved values.
    hostsim::LibPartDefinition definition;
    std::u16string fileName; // the definition's, or name + ".gsm"
    std::string path;
};

std::vector<StoredLibPart>& Parts() {
    // A part's position here plus one is the 1-based library index used by the ACAPI functions.
    // Parts keep the order in which they were added.
    static std::vector<StoredLibPart> parts;
    return parts;
}

// Handles released by ACAPI_DisposeAddParHdl since the last reset.
int& ReleasedByAddParDisposeCount() {
    // The count only grows between resets, by the difference in live handles that DisposeAddPars
    // measures.
    static int count = 0;
    return count;
}

// Whether a search that finds nothing still writes into the record (LeaveFieldsAfterFailedSearch).
bool& FailedSearchWrites() {
    static bool writes = false;
    return writes;
}

// The callback is registered during static initialisation, so every reset empties the parts and
// restores both counters.
const bool registered = hostsim::detail::OnReset([] {
    Parts().clear();
    ReleasedByAddParDisposeCount() = 0;
    FailedSearchWrites() = false;
});

std::u16string FieldText(const GS::uchar_t* field, std::size_t capacity) {
    return hostsim::LibPartFieldText(field, capacity);
}

// Copies units into a fixed field, cut to capacity - 1 units, and terminates it.
void SetField(GS::uchar_t* field, std::size_t capacity, const std::u16string& text) {
    // The capacity must be at least 1. With capacity 4, "abcdef" becomes "abc" followed by a zero,
    // and every unit after the text is zeroed.
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, field);
    std::fill(field + n, field + capacity, GS::uchar_t(0));
}

// Fills one entry from a parameter definition; array values go into a new handle. False when
// the handle cannot be made.
bool FillEntry(API_AddParType& entry, const hostsim::LibPartParameter& parameter) {
    // The zeroing leaves the final byte of name as its terminator, because strncpy copies at most
    // API_AddParNameCapacity - 1 bytes.
    std::memset(&entry, 0, sizeof entry);
    entry.typeID = parameter.typeID;
    std::strncpy(entry.name, parameter.name.c_str(), API_AddParNameCapacity - 1);
    entry.dim1 = parameter.dim1;
    entry.dim2 = parameter.dim2;
    entry.value.real = parameter.real;
    SetField(entry.value.uStr, API_AddParTextCapacity, parameter.text);
    // A parameter with both dimensions zero is a scalar and gets no array handle.
    if (parameter.dim1 == 0 && parameter.dim2 == 0)
        return true;
    std::vector<char> bytes;
    if (!parameter.texts.empty()) {
        for (const std::u16string& text : parameter.texts) {
            const char* units = reinterpret_cast<const char*>(text.c_str());
            // Texts are stored back to back, each as UTF-16 with its terminating zero: {"ab", "c"}
            // takes 6 + 4 = 10 bytes. A non-empty texts list wins over numbers.
            bytes.insert(bytes.end(), units, units + 2 * (text.size() + 1));
        }
    } else {
        const char* numbers = reinterpret_cast<const char*>(parameter.numbers.data());
        // Without texts, the numbers are stored as raw doubles, eight bytes each.
        bytes.assign(numbers, numbers + sizeof(double) * parameter.numbers.size());
    }
    entry.value.array = BMAllocateHandle(static_cast<GSSize>(bytes.size()), ALLOCATE_CLEAR, 0);
    if (entry.value.array == nullptr)
        return false;
    std::copy(bytes.begin(), bytes.end(), *entry.value.array);
    return true;
}

// Releases every array handle of the entries, then the handle, and sets it to null.
void DisposeParameters(API_AddParType**& parameters) {
    GSHandle handle = reinterpret_cast<GSHandle>(parameters);
    // The entry count comes from the handle's size, so it is right only for handles built by
    // MakeParameterHandle.
    const std::size_t count =
        static_cast<std::size_t>(BMGetHandleSize(handle)) / sizeof(API_AddParType);
    for (std::size_t i = 0; i < count; ++i)
        BMKillHandle(&(*parameters)[i].value.array);
    BMKillHandle(&handle);
    parameters = nullptr;
}

} // namespace

namespace hostsim {

Int32 AddLibraryPart(const LibPartDefinition& part) {
    StoredLibPart stored;
    stored.definition = part;
    stored.fileName = part.fileName.empty() ? part.name + u".gsm" : part.fileName;
    stored.path = part.path.empty()
                      ? "/Library/" + std::string(GS::UniString(stored.fileName).ToCStr().Get())
                      : part.path;
    Parts().push_back(std::move(stored));
    // The returned count equals the new part's 1-based index. A part without a path is placed
    // under "/Library/" with its file name.
    return static_cast<Int32>(Parts().size());
}

int LibraryPartCount() { return static_cast<int>(Parts().size()); }

int ReleasedByAddParDispose() { return ReleasedByAddParDisposeCount(); }

void LeaveFieldsAfterFailedSearch(bool leave) { FailedSearchWrites() = leave; }

API_AddParType** MakeParameterHandle(const std::vector<LibPartParameter>& parameters) {
    const GSSize size = static_cast<GSSize>(sizeof(API_AddParType) * parameters.size());
    // ALLOCATE_CLEAR zeroes every entry, so DisposeParameters can run over entries that were never
    // filled.
    auto handle = reinterpret_cast<API_AddParType**>(BMAllocateHandle(size, ALLOCATE_CLEAR, 0));
    if (handle == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // When one entry fails, the whole handle is released, including arrays already made, and
        // null is returned.
        if (!FillEntry((*handle)[i], parameters[i])) {
            DisposeParameters(handle);
            return nullptr;
        }
    }
    return handle;
}

std::u16string LibPartFieldText(const GS::uchar_t* field, std::size_t capacity) {
    std::size_t length = 0;
    // A field with no terminator stops at capacity.
    while (length < capacity && field[length] != 0)
        ++length;
    return std::u16string(field, length);
}

} // namespace hostsim

GSErrCode ACAPI_LibPart_Search(API_LibPart* libPart, bool, bool) {
    if (GSErrCode e = hostsim::detail::Enter("ACAPI_LibPart_Search"))
        return e;
    if (libPart == nullptr)
        return APIERR_BADPARS;
    // Searches use the first field that is not empty, in this order: file name, then name, then
    // unique ID. The first stored part that matches wins. If all three fields are empty, nothing
    // matches.
    const std::u16string fileName = FieldText(libPart->fileName, API_LibPartTextCapacity);
    const std::u16string name = FieldText(libPart->name, API_LibPartTextCapacity);
    const std::string uniqueId(libPart->uniqueId,
                               strnlen(libPart->uniqueId, API_LibPartIdCapacity));
    const auto& parts = Parts();
    auto found = std::find_if(parts.begin(), parts.end(), [&](const StoredLibPart& part) {
        if (!fileName.empty())
            return part.fileName == fileName;
        if (!name.empty())
            return part.definition.name == name;
        return !uniqueId.empty() && part.definition.uniqueId == uniqueId;
    });
    if (found == parts.end()) {
        if (FailedSearchWrites()) {
            // Left behind by a search that fills the record as it goes: an index past the
            // last part and a location of the file it looked for.
            libPart->index = static_cast<Int32>(parts.size()) + 1;
            libPart->location = new IO::Location(
                ("/Library/" + std::string(GS::UniString(fileName).ToCStr().Get())).c_str());
        }
        return APIERR_BADNAME;
    }
    // The index is 1-based. The location is allocated with new and is not released here.
    libPart->index = static_cast<Int32>(found - parts.begin()) + 1;
    SetField(libPart->name, API_LibPartTextCapacity, found->definition.name);
    SetField(libPart->fileName, API_LibPartTextCapacity, found->fileName);
    std::memset(libPart->uniqueId, 0, API_LibPartIdCapacity);
    std::strncpy(libPart->uniqueId, found->definition.uniqueId.c_str(), API_LibPartIdCapacity - 1);
    libPart->location = new IO::Location(found->path.c_str());
    return NoError;
}

GSErrCode ACAPI_LibPart_GetParams(Int32 libInd, double* a, double* b, Int32* addParNum,
                                  API_AddParType*** addPars) {
    if (GSErrCode e = hostsim::detail::Enter("ACAPI_LibPart_GetParams"))
        return e;
    if (addPars == nullptr)
        return APIERR_BADPARS;
    // libInd is 1-based: with three parts, 1 to 3 are valid and 0 or 4 gives APIERR_BADINDEX.
    if (libInd < 1 || libInd > static_cast<Int32>(Parts().size()))
        return APIERR_BADINDEX;
    const hostsim::LibPartDefinition& part =
        Parts()[static_cast<std::size_t>(libInd - 1)].definition;
    API_AddParType** handle = hostsim::MakeParameterHandle(part.parameters);
    if (handle == nullptr)
        return APIERR_MEMFULL;
    *addPars = handle;
    if (a != nullptr)
        *a = part.a;
    if (b != nullptr)
        *b = part.b;
    if (addParNum != nullptr)
        *addParNum = static_cast<Int32>(part.parameters.size());
    return NoError;
}

GSErrCode ACAPI_DisposeAddParHdl(API_AddParType*** addPars) {
    if (GSErrCode e = hostsim::detail::Enter("ACAPI_DisposeAddParHdl"))
        return e;
    if (addPars != nullptr)
        hostsim::detail::DisposeAddPars(*addPars);
    return NoError;
}

void hostsim::detail::DisposeAddPars(API_AddParType**& parameters) {
    if (parameters == nullptr)
        return;
    // The count of live handles before and after gives the number released. An outer handle with
    // two arrays adds 3.
    const int before = hostsim::LiveHandles();
    DisposeParameters(parameters);
    ReleasedByAddParDisposeCount() += before - hostsim::LiveHandles();
}

GSErrCode ACAPI_LibPart_Get(API_LibPart* libPart) {
    if (GSErrCode e = hostsim::detail::Enter("ACAPI_LibPart_Get"))
        return e;
    if (libPart == nullptr)
        return APIERR_BADPARS;
    // Like ACAPI_LibPart_GetParams, this takes a 1-based index into the stored parts.
    if (libPart->index < 1 || libPart->index > static_cast<Int32>(Parts().size()))
        return APIERR_BADINDEX;
    const StoredLibPart& part = Parts()[static_cast<std::size_t>(libPart->index - 1)];
    SetField(libPart->name, API_LibPartTextCapacity, part.definition.name);
    SetField(libPart->fileName, API_LibPartTextCapacity, part.fileName);
    std::memset(libPart->uniqueId, 0, API_LibPartIdCapacity);
    std::strncpy(libPart->uniqueId, part.definition.uniqueId.c_str(), API_LibPartIdCapacity - 1);
    libPart->location = new IO::Location(part.path.c_str());
    return NoError;
}

namespace hostsim::detail {

void LoadLibraryParts(const IO::Location& folder) {
    GS::UniString path;
    // A location without a path loads nothing.
    if (folder.ToPath(&path) != NoError)
        return;
    boost::system::error_code error;
    std::vector<boost::filesystem::path> files;
    // A folder that cannot be read, or an error during listing, ends the scan quietly, keeping the
    // files found so far. The extension test is case-sensitive, so "A.GSM" is skipped.
    for (boost::filesystem::directory_iterator it(path.ToCStr().Get(), error), end;
         !error && it != end; it.increment(error))
        if (it->path().extension() == ".gsm" && boost::filesystem::is_regular_file(it->path()))
            files.push_back(it->path());
    // Sorting makes the indexes the same on every run, whatever order the folder lists its files
    // in.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string filePath = file.string();
        // A file already stored under the same path is not added again, so loading a folder twice
        // adds nothing.
        if (std::any_of(Parts().begin(), Parts().end(),
                        [&](const StoredLibPart& part) { return part.path == filePath; }))
            continue;
        LibPartDefinition part;
        // The part's name is the file's stem, such as "Chair" for "Chair.gsm".
        part.name = GS::UniString(file.stem().string().c_str()).Units();
        part.path = filePath;
        AddLibraryPart(part);
    }
}

} // namespace hostsim::detail

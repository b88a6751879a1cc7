// LibPartHelpers.cpp: finding loaded library parts and writing GDL parameter values.
#include "lumvex/ac/interop/LibPartHelpers.hpp"

#include "APIErrors.hpp"
#include "GSRoot.hpp"
#include "IOLocation.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/HostMemory.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace lumvex {
namespace ac {
namespace interop {

namespace {

const char* const kLimitExceeded = "CopyString: limit exceeded!";
const char* const kUnimplementedType = "Error! Unimplemented GDL parameter type!";
const std::u16string kLibPartExtension = u".gsm";
const std::size_t kFileNameCapacity = API_LibPartTextCapacity;
const std::size_t kTextValueCapacity = API_AddParTextCapacity;
// An index equal to this value means the entry is looked up by name.
const std::int16_t kFindByName = -1;

// Type ids 1 to 11 and 13 take numbers.
bool IsNumericType(API_AddParTypeID type) { return (type >= 1 && type <= 11) || type == 13; }
bool IsTextType(API_AddParTypeID type) {
    return type == API_ParType_Text || type == API_ParType_LongText;
}

// The position of the parameter's entry, or -1 when the parameter names none.
long FindEntry(const GDLParameter& p, API_AddParType** addPars, long entries) {
    // A given index skips the name search and is only bounds-checked, so a negative index other
    // than -1 gives -1.
    if (p.index != kFindByName)
        return p.index >= 0 && p.index < entries ? p.index : -1;
    for (long i = 0; i < entries; ++i) {
        const char* name = (*addPars)[i].name;
        // A name filling its whole field has no terminator, so the length is capped at the field's
        // size. The length is compared before the characters, and the first matching entry wins
        // when names repeat.
        const std::size_t length = strnlen(name, sizeof((*addPars)[i].name));
        if (length == p.name.size() && std::equal(p.name.begin(), p.name.end(), name))
            return i;
    }
    return -1;
}

// The host reads an entry with dimensions as an array, whatever its single-value fields hold.
bool IsArray(const API_AddParType& entry) { return entry.dim1 != 0 || entry.dim2 != 0; }

// One row of one value, for an entry read as a single value.
template <class Row> bool IsSingleValue(const std::vector<Row>& rows, const API_AddParType& entry) {
    // A 1 x 1 value for an entry with dimensions goes the array path, so the entry keeps being
    // read as an array.
    return rows.size() == 1 && rows.front().size() == 1 && !IsArray(entry);
}

// True for an empty row list. Callers reject empty rows first, so front() is never read on an
// empty vector here.
template <class Row> bool IsRectangular(const std::vector<Row>& rows) {
    return std::all_of(rows.begin(), rows.end(),
                       [&](const Row& row) { return row.size() == rows.front().size(); });
}

// Gives the entry an array handle of `count` items of `itemSize` bytes: the entry's own handle
// resized, or a new one when it has none. False when the host cannot provide it; the entry is
// then unchanged. A size beyond the host's size type throws LumvexException (HostBlockSize).
bool SizeArray(API_AddParType& entry, std::uint64_t count, std::size_t itemSize) {
    const GSSize size = HostBlockSize(count, itemSize, "GDL parameter array");
    // A failed resize returns null and leaves the old handle in the entry, so the entry keeps its
    // previous array.
    GSHandle array = entry.value.array != nullptr
                         ? BMReallocHandle(entry.value.array, size, ALLOCATE_CLEAR, 0)
                         : BMAllocateHandle(size, ALLOCATE_CLEAR, 0);
    if (array == nullptr)
        return false;
    entry.value.array = array;
    return true;
}

GSErrCode CopyNumbers(const GDLParameter& p, API_AddParType& entry) {
    const auto& rows = p.numbers;
    // No rows, or an empty first row, means there is no value to write.
    if (rows.empty() || rows.front().empty())
        return APIERR_GENERAL;
    if (IsSingleValue(rows, entry)) {
        entry.value.real = rows.front().front();
        return NoError;
    }
    if (!IsRectangular(rows))
        return APIERR_GENERAL;
    // For example, 3 rows of 4 give count 12, which is 96 bytes, with dim1 3 and dim2 4.
    const std::uint64_t count = std::uint64_t(rows.size()) * rows.front().size();
    if (!SizeArray(entry, count, sizeof(double)))
        return APIERR_MEMFULL;
    entry.dim1 = static_cast<Int32>(rows.size());
    entry.dim2 = static_cast<Int32>(rows.front().size());
    // Rows are copied back to back in row order. IsRectangular guarantees every row has the first
    // row's length, which the size was computed from.
    char* out = *entry.value.array;
    for (const auto& row : rows) {
        std::memcpy(out, row.data(), row.size() * sizeof(double));
        out += row.size() * sizeof(double);
    }
    return NoError;
}

GSErrCode CopyTexts(const GDLParameter& p, API_AddParType& entry) {
    const auto& rows = p.texts;
    if (rows.empty() || rows.front().empty())
        return APIERR_GENERAL;
    if (IsSingleValue(rows, entry)) {
        const std::u16string& text = rows.front().front();
        // The capacity includes the terminator, so a text of capacity - 1 units is the longest
        // that fits.
        if (text.size() + 1 > kTextValueCapacity)
            throw LumvexException(kLimitExceeded);
        std::copy(text.begin(), text.end(), entry.value.uStr);
        entry.value.uStr[text.size()] = 0;
        return NoError;
    }
    if (!IsRectangular(rows))
        return APIERR_GENERAL;
    // Each text takes 2 bytes per UTF-16 unit plus a 2-byte terminator. The texts "ab" and "" need
    // 6 + 2 = 8 bytes.
    std::uint64_t bytes = 0;
    for (const auto& row : rows) {
        for (const std::u16string& text : row)
            bytes += 2 * std::uint64_t(text.size()) + 2;
    }
    if (!SizeArray(entry, bytes, 1))
        return APIERR_MEMFULL;
    entry.dim1 = static_cast<Int32>(rows.size());
    entry.dim2 = static_cast<Int32>(rows.front().size());
    // Texts are packed with no padding, each one followed by its zero unit.
    auto* out = reinterpret_cast<GS::uchar_t*>(*entry.value.array);
    for (const auto& row : rows) {
        for (const std::u16string& text : row) {
            out = std::copy(text.begin(), text.end(), out);
            *out++ = 0;
        }
    }
    return NoError;
}

} // namespace

int GetLibPartId(const std::u16string& name) {
    API_LibPart libPart{};
    // The name, the four units of ".gsm" and a terminator must fit. A 5-unit name needs 10 units.
    if (name.size() + kLibPartExtension.size() + 1 > kFileNameCapacity)
        throw LumvexException(kLimitExceeded);
    std::copy(name.begin(), name.end(), libPart.fileName);
    libPart.fileName[name.size()] = 0;
    // The terminator written just before this line lets ucscat find where to append the extension.
    GS::ucscat(libPart.fileName, kLibPartExtension.c_str());

    const GSErrCode err = ACAPI_LibPart_Search(&libPart, false, false);
    // The host hands over the location it allocated, failed search or not.
    std::unique_ptr<IO::Location> location(libPart.location);
    return err == NoError ? libPart.index : 0;
}

GSErrCode CopyGDLParameters(const std::vector<GDLParameter>& params, API_AddParType** addPars,
                            int count) {
    long entries = 0;
    if (addPars != nullptr) {
        // The handle's real byte size caps `count`. With count 10 and a handle of 6 entries, only
        // 6 are searched. A null handle leaves 0 entries, so every parameter then fails its lookup
        // and the handle is never dereferenced.
        const long inHandle =
            static_cast<long>(BMGetHandleSize(reinterpret_cast<GSHandle>(addPars)) /
                              static_cast<GSSize>(sizeof(API_AddParType)));
        entries = std::min<long>(count, inHandle);
    }
    for (const GDLParameter& p : params) {
        const long i = FindEntry(p, addPars, entries);
        if (i < 0)
            return APIERR_GENERAL;
        API_AddParType& entry = (*addPars)[i];
        GSErrCode err;
        // The entry's own type, not the parameter's filled fields, picks numbers or texts.
        if (IsNumericType(entry.typeID))
            err = CopyNumbers(p, entry);
        else if (IsTextType(entry.typeID))
            err = CopyTexts(p, entry);
        else
            throw LumvexException(kUnimplementedType);
        // The first failure returns at once, and entries written earlier keep their new values.
        if (err != NoError)
            return err;
    }
    return NoError;
}

} // namespace interop
} // namespace ac
} // namespace lumvex

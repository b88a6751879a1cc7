// GSRoot.hpp: the host's base types: integers, error codes, Unicode strings, arrays, guids,
// memory handles and pointers, and the character functions the add-on calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using GSErrCode = Int32;
using GSSize = Int32;
using GSFlags = Int32;
using USize = UInt32;
using UIndex = UInt32;
using GSHandle = char**;
using GSPtr = char*;
using GSConstPtr = const char*;

constexpr GSErrCode NoError = 0;

// Character codes of 8-bit text (plain numbers, so 0 can be passed as it is). The stand-in
// reads 0 (the default) as UTF-8 and 11 as Latin-1; any other code is read as UTF-8 too.
using GSCharCode = Int32;
constexpr GSCharCode CC_Default = 0;
constexpr GSCharCode CC_UTF8 = 0;
constexpr GSCharCode CC_Latin1 = 11;

// BM allocation flag: the new block is zero-filled.
constexpr GSFlags ALLOCATE_CLEAR = 2;

namespace GS {

using uchar_t = char16_t;
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;

// Base of the host's exceptions.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = "GS::Exception") : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

// Thrown by allocating host containers (GS::Array appends) when memory runs out.
class OutOfMemoryException : public Exception {
public:
    OutOfMemoryException() : Exception("GS::OutOfMemoryException") {}
};

template <typename T> class Array;

// The host's Unicode string: UTF-16 code units, no terminator of its own.
class UniString {
public:
    // A zero-terminated UTF-16 copy of the whole string; lives as long as this object.
    class UStr {
    public:
        explicit UStr(std::u16string units) : units(std::move(units)) {}
        const uchar_t* Get() const { return units.c_str(); }
        operator const uchar_t*() const { return units.c_str(); }

    private:
        std::u16string units;
    };

    // A zero-terminated 8-bit copy; lives as long as this object.
    class CStr {
    public:
        explicit CStr(std::string bytes) : bytes(std::move(bytes)) {}
        const char* Get() const { return bytes.c_str(); }
        operator const char*() const { return bytes.c_str(); }
        // The byte count without the terminator (the text may hold zero bytes).
        USize GetLength() const { return static_cast<USize>(bytes.size()); }

    private:
        std::string bytes;
    };

    UniString() = default;
    // Units up to the first zero unit; null gives the empty string.
    UniString(const uchar_t* units);
    UniString(const uchar_t* units, USize length);
    UniString(const std::u16string& units) : units(units) {}
    // 8-bit text up to the first zero byte in the given character code. UTF-8 never throws:
    // invalid bytes become U+FFFD. Null gives the empty string.
    UniString(const char* bytes, GSCharCode code = CC_Default);
    UniString(const char* bytes, USize length, GSCharCode code);

    USize GetLength() const { return static_cast<USize>(units.size()); }
    bool IsEmpty() const { return units.empty(); }
    void Clear() { units.clear(); }
    uchar_t operator[](UIndex index) const { return units.at(index); }

    UStr ToUStr() const { return UStr(units); }
    // UTF-8 for code 0, Latin-1 ('?' for units above 0xFF) for code 11.
    CStr ToCStr(GSCharCode code = CC_Default) const;
    // The units as a standard string (stand-in convenience).
    const std::u16string& Units() const { return units; }

    bool BeginsWith(const UniString& prefix) const;
    bool EndsWith(const UniString& suffix) const;
    bool Contains(const UniString& part) const;
    // Splits at every occurrence of the whole separator text and keeps empty parts, so that
    // "a||b" split at "|" gives "a", "", "b" and the empty string gives one empty part. An
    // empty separator gives the whole string as one part. Returns the number of parts.
    USize Split(const UniString& separator, Array<UniString>* parts) const;

    UniString& Append(const UniString& other);
    UniString& operator+=(const UniString& other) { return Append(other); }
    UniString& operator+=(uchar_t unit);

    friend UniString operator+(UniString a, const UniString& b) { return a.Append(b); }
    friend bool operator==(const UniString& a, const UniString& b) { return a.units == b.units; }
    friend bool operator!=(const UniString& a, const UniString& b) { return a.units != b.units; }
    friend bool operator<(const UniString& a, const UniString& b) { return a.units < b.units; }

private:
    std::u16string units;
};

namespace detail {
// Called before every append; throws OutOfMemoryException when a fault is injected.
void BeforeArrayAppend();
} // namespace detail

// The host's dynamic array. Appends can be made to run out of memory (hostsim::FailArrayAppends).
template <typename T> class Array {
public:
    using Iterator = typename std::vector<T>::iterator;
    using ConstIterator = typename std::vector<T>::const_iterator;

    Array() = default;

    void Push(const T& item) {
        detail::BeforeArrayAppend();
        items.push_back(item);
    }
    void Push(T&& item) {
        detail::BeforeArrayAppend();
        items.push_back(std::move(item));
    }
    // Removes the last item and returns it.
    T Pop() {
        T last = std::move(items.back());
        items.pop_back();
        return last;
    }
    void Delete(UIndex index) { items.erase(items.begin() + index); }
    void Clear() { items.clear(); }

    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    T& operator[](UIndex index) { return items.at(index); }
    const T& operator[](UIndex index) const { return items.at(index); }
    T& GetLast() { return items.back(); }
    const T& GetLast() const { return items.back(); }

    Iterator begin() { return items.begin(); }
    Iterator end() { return items.end(); }
    ConstIterator begin() const { return items.begin(); }
    ConstIterator end() const { return items.end(); }

    friend bool operator==(const Array& a, const Array& b) { return a.items == b.items; }
    friend bool operator!=(const Array& a, const Array& b) { return a.items != b.items; }

private:
    std::vector<T> items;
};

// A 128-bit identifier with text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
class Guid {
public:
    Guid() = default;
    // Accepts the text with or without braces, in either case; anything else gives the null guid.
    explicit Guid(const char* text);
    explicit Guid(const UniString& text);

    bool IsNull() const;
    // Lower-case text without braces.
    UniString ToUniString() const;
    // Bytes in text order (the first byte is the first two hex digits).
    const UInt8* GetBytes() const { return bytes; }
    void SetBytes(const UInt8 (&source)[16]);

    friend bool operator==(const Guid& a, const Guid& b);
    friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

private:
    UInt8 bytes[16] = {};
};

// UTF-16 counterparts of the C string functions; each handles zero-terminated units.
uchar_t* ucscpy(uchar_t* destination, const uchar_t* source);
uchar_t* ucsncpy(uchar_t* destination, const uchar_t* source, std::size_t count);
uchar_t* ucscat(uchar_t* destination, const uchar_t* source);
std::size_t ucslen(const uchar_t* text);
int ucscmp(const uchar_t* a, const uchar_t* b);

} // namespace GS

// Memory handles and pointers. Every live block is counted (hostsim::LiveHandles,
// hostsim::LivePointers); freeing a block the host did not hand out is logged as misuse.
// BMAllocateHandle and BMAllocatePtr enter like host calls: an injected failure makes them
// answer null, for the add-on's blocks and the stand-in's own alike.
GSHandle BMAllocateHandle(GSSize size, GSFlags flags, GSSize reserved);
// Keeps the contents up to the smaller size; with ALLOCATE_CLEAR the new tail is zero-filled.
// Returns the same handle, or null when the handle is not a live one.
GSHandle BMReallocHandle(GSHandle handle, GSSize newSize, GSFlags flags, GSSize reserved);
GSSize BMGetHandleSize(GSHandle handle);
// Frees the handle and sets it to null; a null handle is ignored.
void BMKillHandle(GSHandle* handle);
GSPtr BMAllocatePtr(GSSize size, GSFlags flags, GSSize reserved);
GSSize BMGetPtrSize(GSPtr ptr);
void BMKillPtr(GSPtr* ptr);

// Copies at most destinationSize - 1 bytes and terminates; UTF-8 text (code 0) is cut at a
// character boundary. Nothing is written when destinationSize is 0.
void CHTruncate(const char* source, char* destination, Int32 destinationSize,
                GSCharCode code = CC_Default);
// 0 when equal; otherwise the sign of the first difference. Ignoring case folds ASCII letters.
Int32 CHCompareTexts(const char* a, const char* b, bool ignoreCase = false,
                     GSCharCode code = CC_Default);
// Converts sourceLength UTF-16 units (-1: up to the first zero) into 8-bit text of the given
// code, writing at most destinationSize bytes including the terminator when terminate is set.
// Latin-1 writes '?' for units above 0xFF. Returns the number of bytes written, terminator
// excluded.
Int32 CHUnicode2ANSI(const GS::uchar_t* source, Int32 sourceLength, char* destination,
                     Int32 destinationSize, GSCharCode code = CC_Default, bool terminate = true,
                     void* cache = nullptr);
// Copies the zero-terminated text with its terminator.
void CHCopyC(const char* source, char* destination);

// GSRoot.cpp: Unicode strings, guids and the UTF-16 and character functions.
#include "GSRoot.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utf8.h>

namespace {

// Latin-1 widens each byte to the code unit of equal value. Anything else is read as UTF-8, where
// utf8::replace_invalid first swaps each ill-formed sequence for U+FFFD, so the unchecked UTF-8 to
// UTF-16 step only sees well-formed input; characters above U+FFFF come out as surrogate pairs.
std::u16string DecodeBytes(const char* bytes, std::size_t length, GSCharCode code) {
    if (code == CC_Latin1) {
        std::u16string units;
        units.reserve(length);
        for (std::size_t i = 0; i < length; ++i)
            units.push_back(static_cast<unsigned char>(bytes[i]));
        return units;
    }
    std::string valid;
    utf8::replace_invalid(bytes, bytes + length, std::back_inserter(valid));
    std::u16string units;
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    return units;
}

// UTF-8 of possibly ill-formed UTF-16: an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Worked pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low
            // unit is then skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        utf8::unchecked::append(cp, std::back_inserter(out));
    }
    return out;
}

// Value of one hex digit in either case, or -1, which makes the Guid parser give up.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace GS {

// A null source leaves the string empty rather than being read; the other constructors below do
// the same.
UniString::UniString(const uchar_t* source) {
    if (source != nullptr)
        units = source;
}

UniString::UniString(const uchar_t* source, USize length) {
    if (source != nullptr)
        units.assign(source, length);
}

UniString::UniString(const char* bytes, GSCharCode code) {
    if (bytes != nullptr)
        units = DecodeBytes(bytes, std::strlen(bytes), code);
}

UniString::UniString(const char* bytes, USize length, GSCharCode code) {
    if (bytes != nullptr)
        units = DecodeBytes(bytes, length, code);
}

UniString::CStr UniString::ToCStr(GSCharCode code) const {
    // Latin-1 output keeps units up to 0xFF as single bytes and writes '?' for every other unit,
    // so a surrogate pair becomes two question marks.
    if (code == CC_Latin1) {
        std::string bytes;
        for (char16_t u : units)
            bytes.push_back(u <= 0xFF ? static_cast<char>(u) : '?');
        return CStr(bytes);
    }
    return CStr(EncodeUtf8(units));
}

bool UniString::BeginsWith(const UniString& prefix) const {
    // An empty prefix matches every string, and a prefix longer than the string never does.
    return units.compare(0, prefix.units.size(), prefix.units) == 0 &&
           units.size() >= prefix.units.size();
}

bool UniString::EndsWith(const UniString& suffix) const {
    // The size test runs first so the subtraction cannot wrap below zero.
    return units.size() >= suffix.units.size() &&
           units.compare(units.size() - suffix.units.size(), suffix.units.size(), suffix.units) ==
               0;
}

bool UniString::Contains(const UniString& part) const {
    return units.find(part.units) != std::u16string::npos;
}

// Returns the number of parts, always at least one, and pushes them only when parts is non-null,
// so passing null just counts. Example: "a,,b," split on "," gives "a", "", "b", "" for a count of
// 4; an empty separator yields the whole string as its only part.
USize UniString::Split(const UniString& separator, Array<UniString>* parts) const {
    USize count = 0;
    auto add = [&](std::u16string part) {
        if (parts != nullptr)
            parts->Push(UniString(part));
        ++count;
    };
    if (separator.units.empty()) {
        add(units);
        return count;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t found = units.find(separator.units, start);
        if (found == std::u16string::npos) {
            add(units.substr(start));
            return count;
        }
        add(units.substr(start, found - start));
        // Searching resumes after the whole separator, so matches never overlap: "aaa" split on
        // "aa" gives "" and "a".
        start = found + separator.units.size();
    }
}

UniString& UniString::Append(const UniString& other) {
    units += other.units;
    return *this;
}

UniString& UniString::operator+=(uchar_t unit) {
    units.push_back(unit);
    return *this;
}

// Accepts 36 characters in 8-4-4-4-12 form, optionally wrapped in braces, with hex digits in
// either case. On a bad length, a misplaced dash or a non-hex character it returns before the
// final copy, so the bytes keep whatever they held. Bytes are stored in text order: the first two
// digits become bytes[0].
Guid::Guid(const char* text) {
    if (text == nullptr)
        return;
    std::string s(text);
    if (s.size() == 38 && s.front() == '{' && s.back() == '}')
        s = s.substr(1, 36);
    if (s.size() != 36)
        return;
    UInt8 parsed[16] = {};
    int byte = 0;
    for (std::size_t i = 0; i < s.size();) {
        // Dashes sit at fixed positions and hex pairs start only between them, so 32 digits fill
        // exactly 16 bytes and s[i + 1] stays inside the string.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-')
                return;
            ++i;
            continue;
        }
        int hi = HexValue(s[i]), lo = HexValue(s[i + 1]);
        if (hi < 0 || lo < 0)
            return;
        parsed[byte++] = static_cast<UInt8>(hi * 16 + lo);
        i += 2;
    }
    std::memcpy(bytes, parsed, sizeof bytes);
}

Guid::Guid(const UniString& text) : Guid(text.ToCStr().Get()) {}

bool Guid::IsNull() const {
    return std::all_of(std::begin(bytes), std::end(bytes), [](UInt8 b) { return b == 0; });
}

// Lowercase hex with dashes before bytes 4, 6, 8 and 10, the layout the text constructor reads, so
// text round-trips apart from letter case and braces.
UniString Guid::ToUniString() const {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return UniString(text.c_str());
}

void Guid::SetBytes(const UInt8 (&source)[16]) { std::memcpy(bytes, source, sizeof bytes); }

bool operator==(const Guid& a, const Guid& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Copies up to and including the terminator; nothing checks that the destination has room.
uchar_t* ucscpy(uchar_t* destination, const uchar_t* source) {
    uchar_t* d = destination;
    while ((*d++ = *source++) != 0) {
    }
    return destination;
}

// Pads the rest of count with zeros, and writes no terminator when the source has count or more
// units.
uchar_t* ucsncpy(uchar_t* destination, const uchar_t* source, std::size_t count) {
    std::size_t i = 0;
    for (; i < count && source[i] != 0; ++i)
        destination[i] = source[i];
    for (; i < count; ++i)
        destination[i] = 0;
    return destination;
}

uchar_t* ucscat(uchar_t* destination, const uchar_t* source) {
    ucscpy(destination + ucslen(destination), source);
    return destination;
}

// text must be non-null and terminated.
std::size_t ucslen(const uchar_t* text) {
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Stops at the first differing unit or the end of a; a prefix compared with a longer string yields
// -1, since the terminator is below any nonzero unit.
int ucscmp(const uchar_t* a, const uchar_t* b) {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

} // namespace GS

// Copies at most destinationSize - 1 bytes and always terminates, unless destinationSize is zero
// or negative, when the destination is untouched. memmove lets source and destination overlap.
void CHTruncate(const char* source, char* destination, Int32 destinationSize, GSCharCode code) {
    if (destinationSize <= 0)
        return;
    std::size_t length = std::strlen(source);
    std::size_t limit = static_cast<std::size_t>(destinationSize) - 1;
    // Example: "aé" is the bytes 61 C3 A9; with destinationSize 3 the limit is 2, source[2] is the
    // continuation byte A9, so length backs off to 1 and only "a" is kept.
    if (length > limit) {
        length = limit;
        // Back off to the start of a UTF-8 character so that no sequence is cut.
        if (code != CC_Latin1)
            while (length > 0 && (static_cast<unsigned char>(source[length]) & 0xC0) == 0x80)
                --length;
    }
    std::memmove(destination, source, length);
    destination[length] = '\0';
}

// Case folding uses std::tolower and only when both bytes are ASCII; bytes from 128 up compare by
// raw value. The code page argument is ignored, and the result is only -1, 0 or 1.
Int32 CHCompareTexts(const char* a, const char* b, bool ignoreCase, GSCharCode) {
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ignoreCase && ca < 128 && cb < 128) {
            ca = std::tolower(ca);
            cb = std::tolower(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// A negative sourceLength means the source is terminated. Returns the bytes written, not counting
// the terminator; terminate reserves one byte of destinationSize for it.
Int32 CHUnicode2ANSI(const GS::uchar_t* source, Int32 sourceLength, char* destination,
                     Int32 destinationSize, GSCharCode code, bool terminate, void*) {
    if (destinationSize <= 0)
        return 0;
    std::size_t length =
        sourceLength < 0 ? GS::ucslen(source) : static_cast<std::size_t>(sourceLength);
    std::string bytes = GS::UniString(source, static_cast<USize>(length)).ToCStr(code).Get();
    std::size_t room = static_cast<std::size_t>(destinationSize) - (terminate ? 1 : 0);
    if (bytes.size() > room) {
        bytes.resize(room);
        // Resizing can cut a multibyte character, so trailing high-bit bytes are dropped until the
        // buffer is valid UTF-8 again. Example: "aé" with room 2 leaves 61 C3; C3 is removed,
        // leaving one byte.
        if (code != CC_Latin1)
            while (!bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 0x80) != 0 &&
                   !utf8::is_valid(bytes.begin(), bytes.end()))
                bytes.pop_back();
    }
    std::memcpy(destination, bytes.data(), bytes.size());
    if (terminate)
        destination[bytes.size()] = '\0';
    return static_cast<Int32>(bytes.size());
}

// No length check: destination must hold all of source and its terminator.
void CHCopyC(const char* source, char* destination) { std::strcpy(destination, source); }

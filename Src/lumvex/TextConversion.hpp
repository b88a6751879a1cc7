// TextConversion.hpp: UTF-8 / UTF-16 conversion and upper-casing.
#pragma once

#include "GSRoot.hpp"

#include <iterator>
#include <locale>
#include <string>
#include <utf8.h>

namespace lumvex {

// To UTF-16. Instances: std::string (UTF-8, validated: throws utf8::invalid_utf8 or
// utf8::not_enough_room, which are not std::runtime_errors) and GS::UniString (its units up
// to the first zero unit, not validated).
template <typename T> std::u16string U(const T& text) {
    static_assert(sizeof(T) == 0, "lumvex::U converts std::string or GS::UniString");
    return {};
}

template <> inline std::u16string U(const std::string& utf8) {
    std::u16string utf16;
    utf8::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(utf16));
    return utf16;
}

template <> inline std::u16string U(const GS::UniString& text) {
    return std::u16string(text.ToUStr().Get());
}

// UTF-16 to UTF-8, validated: an unpaired surrogate throws utf8::invalid_utf16.
inline std::string S(const std::u16string& utf16) {
    std::string utf8;
    utf8::utf16to8(utf16.begin(), utf16.end(), std::back_inserter(utf8));
    return utf8;
}

// Upper-cases every byte of the UTF-8 text through the global locale's ctype<char> facet, so
// that under the classic locale only a to z change.
inline std::u16string ToUpper(const std::u16string& text) {
    std::string bytes = S(text);
    std::use_facet<std::ctype<char>>(std::locale()).toupper(&bytes[0], &bytes[0] + bytes.size());
    return U(bytes);
}

} // namespace lumvex

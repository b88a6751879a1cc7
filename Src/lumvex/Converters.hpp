// Converters.hpp: locale-aware conversions between numbers and text.
#pragma once

#include "lumvex/TextConversion.hpp"

#include <locale>
#include <sstream>
#include <string>

namespace lumvex::converters {

// Reads one T from the start of the text by formatted stream extraction in the given locale:
// leading white space is skipped, the longest number prefix is taken and the rest ignored.
// Text without a number (blank and empty text included) gives 0; out-of-range values give
// what the extraction gives. Never throws.
template <typename T, typename = void, typename = void> struct RawConverter {
    T operator()(const char* text, const std::locale& locale) const {
        std::istringstream stream{std::string(text != nullptr ? text : "")};
        stream.imbue(locale);
        stream.rdbuf()->pubimbue(locale);
        T value{};
        stream >> value;
        return value;
    }
};

template <typename T, typename To, typename = void, typename = void, typename = void>
struct Converter;

// The stream's default formatting: general notation, 6 significant digits.
template <> struct Converter<double, std::string, void, void, void> {
    std::string operator()(const double& value, const std::locale& locale) const {
        std::ostringstream stream;
        stream.imbue(locale);
        stream.rdbuf()->pubimbue(locale);
        stream << value;
        return stream.str();
    }
};

template <typename T, typename Via, typename To, typename = void, typename = void>
struct TransitiveConverter;

template <> struct TransitiveConverter<double, std::string, std::u16string, void, void> {
    std::u16string operator()(const double& value, const std::locale& locale) const {
        return U(Converter<double, std::string>()(value, locale));
    }
};

} // namespace lumvex::converters

// Tests of the exceptions, UTF conversions and number converters.
#include "lumvex/TextConversion.hpp"

#include "GSRoot.hpp"
#include "lumvex/Converters.hpp"
#include "lumvex/Exceptions.hpp"

#include <clocale>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <string>

using lumvex::S;
using lumvex::U;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// A locale whose decimal separator is a comma.
struct CommaDecimal : std::numpunct<char> {
    // Only the decimal point is overridden; grouping and the other punctuation keep the numpunct
    // defaults.
    char do_decimal_point() const override { return ','; }
};

// A ctype facet that also upper-cases '-' to '_', to see which locale ToUpper reads.
struct DashUpper : std::ctype<char> {
    // Maps '-' to '_' and leaves every other character to the base facet's classic upper-casing.
    char do_toupper(char c) const override {
        return c == '-' ? '_' : std::ctype<char>::do_toupper(c);
    }
    // The range overload is overridden too, so whichever form ToUpper calls applies the same rule;
    // it converts in place and returns end, as the ctype contract requires.
    const char* do_toupper(char* begin, const char* end) const override {
        for (char* p = begin; p != end; ++p)
            *p = do_toupper(*p);
        return end;
    }
};

} // namespace

// FileNotFoundException adds a "File not found: " prefix and is a LumvexException;
// NotImplementedException derives from std::logic_error; LumvexException derives from
// std::runtime_error and keeps its message unchanged.
TEST(Exceptions, MessagesAndBases) {
    EXPECT_THAT([] { throw lumvex::FileNotFoundException("a/b.xml"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("File not found: a/b.xml")));
    EXPECT_THAT([] { throw lumvex::NotImplementedException("X::Y()"); },
                ThrowsMessage<std::logic_error>(StrEq("Method not implemented: X::Y()")));
    EXPECT_THAT([] { throw lumvex::LumvexException(std::string("as given")); },
                ThrowsMessage<std::runtime_error>(StrEq("as given")));
    // Not-implemented is a logic error, not a framework runtime error.
    bool caughtAsFramework = false;
    try {
        throw lumvex::NotImplementedException("f");
    } catch (const lumvex::LumvexException&) {
        caughtAsFramework = true;
    } catch (const std::logic_error&) {
    }
    EXPECT_FALSE(caughtAsFramework);
}

// U and S invert each other on valid text, including four-byte sequences that become surrogate
// pairs, and zero units inside the text, because lengths come from the string and not from a
// terminator.
TEST(TextConversion, RoundTripsValidText) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "Pelmo 12", u"Pelmo 12"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"surrogate pair", "\xF0\x9F\x8E\xA8", u"\U0001F3A8"},
        {"zero byte inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U(c.utf8), c.utf16);
        EXPECT_EQ(S(c.utf16), c.utf8);
    }
}

// A truncated sequence throws not_enough_room; a stray continuation byte or an overlong form
// throws invalid_utf8; an unpaired surrogate throws invalid_utf16.
TEST(TextConversion, InvalidInputThrowsUtfcppExceptions) {
    EXPECT_THROW(U(std::string("\xC3")), utf8::not_enough_room);
    EXPECT_THROW(U(std::string("a\x80")), utf8::invalid_utf8);
    EXPECT_THROW(U(std::string("\xC0\xAF")), utf8::invalid_utf8); // overlong '/'
    EXPECT_THROW(S(std::u16string(1, char16_t(0xD800))), utf8::invalid_utf16);
    EXPECT_THROW(S(std::u16string(u"a") + char16_t(0xDC00)), utf8::invalid_utf16);
    // None of them is a runtime error, so runtime-error handlers let them pass.
    bool caughtAsRuntimeError = false;
    try {
        U(std::string("\xFF"));
    } catch (const std::runtime_error&) {
        caughtAsRuntimeError = true;
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(caughtAsRuntimeError);
}

// Converting a host string stops at its first zero unit, so four units give "ab"; a lone surrogate
// is copied through without checking.
TEST(TextConversion, HostStringStopsAtTheFirstZeroUnit) {
    const char16_t units[] = {u'a', u'b', 0, u'c'};
    EXPECT_EQ(U(GS::UniString(units, 4)), u"ab");
    EXPECT_EQ(U(GS::UniString()), u"");
    // Host strings are not validated.
    const char16_t lone[] = {char16_t(0xD800), u'x'};
    EXPECT_EQ(U(GS::UniString(lone, 2)), std::u16string(lone, 2));
}

// ToUpper goes through UTF-8 and upper-cases byte by byte with the global locale's ctype, so
// multi-byte characters stay as they are under the classic locale.
TEST(TextConversion, ToUpperFollowsTheGlobalLocaleBytewise) {
    std::locale saved = std::locale::global(std::locale::classic());
    // Bytes of non-ASCII characters pass unchanged.
    EXPECT_EQ(lumvex::ToUpper(u"caf\u00E9 cr\u00E8me"), u"CAF\u00E9 CR\u00E8ME");
    EXPECT_EQ(lumvex::ToUpper(u"abc-xyz 09"), u"ABC-XYZ 09");
    EXPECT_EQ(lumvex::ToUpper(u""), u"");
    // With DashUpper installed globally, '-' becomes '_', which shows ToUpper reads the global
    // locale on each call.
    std::locale::global(std::locale(std::locale::classic(), new DashUpper));
    EXPECT_EQ(lumvex::ToUpper(u"a-b"), u"A_B");
    // Restoring the earlier global locale keeps later tests unaffected.
    std::locale::global(saved);
}

// Parsing works like stream extraction: leading whitespace is skipped, parsing stops at the first
// unusable character, and text without digits gives 0. "3.7" stops at '.' to give 3, "0x1F" stops
// at 'x' to give 0, "70000" clamps to 65535, and "-5" wraps to 65536 - 5 = 65531.
TEST(RawConverter, UnsignedShortInTheClassicLocale) {
    struct Case {
        const char* text;
        unsigned short expected;
    };
    const Case cases[] = {
        {"12", 12},       {" 12", 12},   {"\t\n12", 12}, {"12abc", 12}, {"3.7", 3},
        {"+7", 7},        {"abc", 0},    {"", 0},        {"   ", 0},    {"65535", 65535},
        {"70000", 65535}, {"-5", 65531}, {"1,000", 1},   {"0x1F", 0},
    };
    lumvex::converters::RawConverter<unsigned short> convert;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(convert(c.text, std::locale::classic()), c.expected);
    }
}

// In the classic locale ',' is not a decimal point, so "0,85" reads 0 and "1 000" reads 1; a lone
// "-" or pure whitespace gives 0.0.
TEST(RawConverter, DoubleInTheClassicLocale) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"0.85", 0.85}, {"0,85", 0.0},     {"1e3", 1000.0}, {" -2.5x", -2.5},
        {".5", 0.5},    {"12.", 12.0},     {"abc", 0.0},    {"", 0.0},
        {" \t", 0.0},   {"1.5e-2", 0.015}, {"1 000", 1.0},  {"-", 0.0},
    };
    lumvex::converters::RawConverter<double> convert;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(convert(c.text, std::locale::classic()), c.expected);
    }
}

// Under the comma locale "0,85" parses fully, while "0.85" stops at '.' after "0" and gives 0.0.
TEST(RawConverter, UsesTheGivenLocale) {
    std::locale comma(std::locale::classic(), new CommaDecimal);
    lumvex::converters::RawConverter<double> toDouble;
    EXPECT_EQ(toDouble("0,85", comma), 0.85);
    EXPECT_EQ(toDouble("0.85", comma), 0.0);
}

// Default stream formatting keeps six significant digits and switches to an exponent below 1e-4 or
// from 1e6 up: 123456 stays as it is, 1234567 becomes "1.23457e+06", and 1e-5 becomes "1e-05". The
// transitive converter applies U to that text.
TEST(Converter, DoubleToTextWithDefaultFormatting) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {100, "100"},
        {1234567, "1.23457e+06"},
        {0.1234567, "0.123457"},
        {0.30000000000000004, "0.3"},
        {-0.0, "-0"},
        {1e-5, "1e-05"},
        {123456, "123456"},
        {0, "0"},
    };
    lumvex::converters::Converter<double, std::string> toText;
    lumvex::converters::TransitiveConverter<double, std::string, std::u16string> toUText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toText(c.value, std::locale::classic()), c.text);
        EXPECT_EQ(toUText(c.value, std::locale::classic()), U(std::string(c.text)));
    }
    std::locale comma(std::locale::classic(), new CommaDecimal);
    // The locale's decimal point is used, and "1234,5" shows that no thousands grouping is
    // inserted, since the default grouping is empty.
    EXPECT_EQ(toText(0.5, comma), "0,5");
    EXPECT_EQ(toText(1234.5, comma), "1234,5");
}

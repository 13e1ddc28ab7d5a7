/*
 * Checks the conversion between floats and text in both directions: exact output for known values,
 * parsing of accepted and refused input, and round trips that must restore the same bits. The bit
 * helpers exist because comparing floats cannot tell 0 from -0. The last tests change the
 * process-wide locale and run the same conversions again, so they use a fixture that puts the old
 * locale back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <string>

#include "engine/math/Math.h"

namespace engine {
namespace {

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Comparing
// bits tells -0.0f from 0.0f, which compare equal as floats.
std::uint32_t Bits(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(FormatFloat, ShortestFormTable) {
    struct Case {
        float value;
        const char* expected;
    };
    // The shortest form keeps the sign of zero, drops a trailing ".0", and may switch to an
    // exponent, as 1e20f does.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-0.0f, "-0"},
        {1.5f, "1.5"},
        {-273.15f, "-273.15"},
        {1e20f, "1e+20"},
        {123456.0f, "123456"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.expected);
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(FormatFloat, FixedDecimalsTable) {
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    // Digits past the requested count are rounded: 2.71828 becomes 2.7183. With 9 decimals 0.1f
    // shows its stored value, 0.100000001, and large values never switch to an exponent.
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {-0.5f, 3, "-0.500"},     {2.0f, 0, "2"},          {1e10f, 1, "10000000000.0"},
        {0.001f, 2, "0.00"},   {0.1f, 9, "0.100000001"}, {2.71828f, 4, "2.7183"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value, c.decimals), c.expected);
    // Widest possible fixed output must not be truncated.
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::max(), 2).size(), 1u + 39u + 3u);
    // The request for 500 decimals is cut to 150, which leaves "1." and 150 digits.
    EXPECT_EQ(FormatFloat(1.0f, 500).size(), 2u + 150u);  // capped decimals
}

TEST(FloatText, ShortestFormRoundTripsExactly) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already rounded to
    // 16777216 and that is what must come back.
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f / 3.0f,
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              16777217.0f,
                              0.3f};
    for (float v : specials) {
        // None of the specials is 123, so a parse that reported success without writing would be
        // caught.
        float parsed = 123.0f;
        ASSERT_TRUE(ParseFloat(FormatFloat(v), parsed)) << FormatFloat(v);
        EXPECT_EQ(Bits(parsed), Bits(v)) << FormatFloat(v);
    }
    // A spread of bit patterns over every exponent; skipping NaNs, whose payloads need not survive.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 0x00F12345ull) {
        const float v = FromBits(static_cast<std::uint32_t>(bits));
        if (std::isnan(v)) continue;
        float parsed = 0.0f;
        ASSERT_TRUE(ParseFloat(FormatFloat(v), parsed)) << FormatFloat(v);
        ASSERT_EQ(Bits(parsed), Bits(v)) << FormatFloat(v);
    }
}

TEST(ParseFloat, AcceptsPlainNumbers) {
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"1.5", 1.5f},
        {"-2", -2.0f},
        {"1e3", 1000.0f},
        {"2.5E-1", 0.25f},
        {".5", 0.5f},
        {"0", 0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        float value = 0.0f;
        EXPECT_TRUE(ParseFloat(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // NaN is unequal even to itself, so it cannot go through the table's equality check.
    float value = 0.0f;
    EXPECT_TRUE(ParseFloat("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

TEST(ParseFloat, RejectsGarbageAndLeavesValueUntouched) {
    // The whole text must be a number: no spaces, suffix, leading plus or hex. Overflow such as
    // 1e999 is refused too, although the word "inf" is accepted.
    const char* rejected[] = {"",   " 1",   "1 ",  "1.0f",  "1,5",   "+1",     "abc",
                              "1e", "0x10", "--1", "1.2.3", "1e999", "-1e999", "\n2"};
    for (const char* text : rejected) {
        float value = 42.0f;
        EXPECT_FALSE(ParseFloat(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 42.0f) << '"' << text << '"';
    }
    // Embedded NUL: the view's whole length counts, not the C string.
    float value = 42.0f;
    // The literal is split because "\05" would be read as one octal escape. The three characters
    // are '1', NUL and '5'.
    EXPECT_FALSE(ParseFloat(std::string_view("1\0"
                                             "5",
                                             3),
                            value));
    EXPECT_EQ(value, 42.0f);
    // Only the given view is read, so a number inside a larger buffer parses on its own.
    const std::string buffer = "3.25xyz";
    EXPECT_TRUE(ParseFloat(std::string_view(buffer).substr(0, 4), value));
    EXPECT_EQ(value, 3.25f);
}

// Restores both the C and the C++ global locale whatever the test does.
class LocaleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* current = std::setlocale(LC_ALL, nullptr);
        // Copied into a string because a later setlocale call may overwrite the buffer behind the
        // returned pointer.
        _savedC = current != nullptr ? current : "C";
    }
    void TearDown() override {
        // The C++ locale goes first: setting a named global locale also sets the C locale, which
        // would undo a C restore made before it.
        std::locale::global(_savedCpp);
        std::setlocale(LC_ALL, _savedC.c_str());
    }

    static void ExpectLocaleIndependent() {
        EXPECT_EQ(FormatFloat(1.5f), "1.5");
        // With grouping and a decimal comma this would read 1.234.567,00, so one value exposes
        // both kinds of leak.
        EXPECT_EQ(FormatFloat(1234567.0f, 2), "1234567.00");
        float value = 0.0f;
        EXPECT_TRUE(ParseFloat("1.5", value));
        EXPECT_EQ(value, 1.5f);
        EXPECT_FALSE(ParseFloat("1,5", value));
    }

private:
    // A default-constructed locale copies the current global one, so this is saved when the
    // fixture is constructed, ahead of SetUp.
    std::locale _savedCpp;
    std::string _savedC;
};

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character value 3, not the digit, asks for groups of three digits.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(LocaleFixture, IgnoresCommaDecimalStreamLocale) {
    // The locale takes ownership of the facet, so there is nothing to delete. A locale built this
    // way has no name, so the C locale stays as it was.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ExpectLocaleIndependent();
}

TEST_F(LocaleFixture, IgnoresInstalledCommaDecimalLocale) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE",       "fr_FR"};
    for (const char* name : candidates) {
        // A null result means that this name is not installed, and the next candidate is tried.
        if (std::setlocale(LC_ALL, name) == nullptr) continue;
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            // The C library may know a name that the C++ library rejects. The C locale has changed
            // by then, but TearDown restores it.
            continue;
        }
        // Confirms that the comma is really in force; without it the checks below would prove
        // nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name;
        ExpectLocaleIndependent();
        return;
    }
    GTEST_SKIP() << "no comma-decimal locale installed";
}

}  // namespace
}  // namespace engine

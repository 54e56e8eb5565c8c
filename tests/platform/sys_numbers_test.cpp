// Number formatting and parsing: FloatToStrF, IntToStr, StrToInt.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "platform/SysUtils.h"

#include "tests/common/RowName.h"

namespace {

class NumberTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = GetRegionalSettings();
        SetRegionalSettings(RegionalSettings{});  // ',' groups, '.' decimals
    }
    void TearDown() override { SetRegionalSettings(saved_); }
    RegionalSettings saved_;
};

struct FloatCase {
    long double value;
    int precision, digits;
    const char* expected;
};

TEST_F(NumberTest, FloatToStrFNumber) {
    const FloatCase cases[] = {
        // The span lines of the countdown, 1.5 days ahead.
        {129600, 15, 4, "129,600.0000"},
        {2160, 15, 4, "2,160.0000"},
        {36, 15, 4, "36.0000"},
        {1.5, 15, 4, "1.5000"},
        {1.5L / 7, 15, 4, "0.2143"},
        {1.5L * 0.03285488408386209101L, 15, 4, "0.0493"},
        {1.5L * 0.0027379070069885075842L, 15, 4, "0.0041"},
        // Signs and zero.
        {0, 15, 4, "0.0000"},
        {-0.0L, 15, 4, "0.0000"},
        {-0.00004, 15, 4, "0.0000"},
        {-1234.5, 15, 4, "-1,234.5000"},
        {1e-300L, 15, 4, "0.0000"},
        // Ties are decided by the exact binary value: the double nearest
        // 0.00005 lies above it, and so does the long double.
        {0.00005, 15, 4, "0.0001"},
        {0.00005L, 15, 4, "0.0001"},
        // The double nearest 999999.99995 lies below it, the long double above.
        {999999.99995, 15, 4, "999,999.9999"},
        {999999.99995L, 15, 4, "1,000,000.0000"},
        // Half away from zero, both ways.
        {2.5, 15, 0, "3"},
        {-2.5, 15, 0, "-3"},
        {0.5, 15, 0, "1"},
        {1234.5, 15, 0, "1,235"},
        {0.125, 15, 2, "0.13"},
        {-0.125, 15, 2, "-0.13"},
        // Grouping at every length.
        {1, 15, 1, "1.0"},
        {999, 15, 1, "999.0"},
        {1000, 15, 1, "1,000.0"},
        {12345678, 15, 1, "12,345,678.0"},
        // Significant digits cut before the decimals do.
        {12345678901234.56789, 15, 4, "12,345,678,901,234.6000"},
        {1234567.891234567, 15, 4, "1,234,567.8912"},
        {12.3456, 4, 4, "12.3500"},
        {123456.789, 4, 2, "1.235E+05"},  // rounded to 123500: six integer digits
        {123456789012345.0, 15, 4, "123,456,789,012,345.0000"},
        // Past the precision: scientific.
        {123456789012345678.0L, 15, 4, "1.23456789012346E+17"},
        {1.23456789012345678e20L, 15, 4, "1.23456789012346E+20"},
        {-5e20L, 15, 4, "-5E+20"},
        {999999999999999.9, 15, 4, "1E+15"},  // the round-up makes the 16th digit
        {1e300L, 15, 2, "1E+300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, ffNumber, c.precision, c.digits).str(), c.expected)
            << static_cast<double>(c.value) << " p" << c.precision << " d" << c.digits;
}

TEST_F(NumberTest, FloatToStrFUsesTheRegionalSeparators) {
    RegionalSettings rs;
    rs.ThousandSeparator = '.';
    rs.DecimalSeparator = ',';
    SetRegionalSettings(rs);
    EXPECT_EQ(FloatToStrF(129600, ffNumber, 15, 4).str(), "129.600,0000");
    EXPECT_EQ(FloatToStrF(-1234567.25, ffNumber, 15, 2).str(), "-1.234.567,25");
    EXPECT_EQ(FloatToStrF(1.5e20L, ffNumber, 15, 2).str(), "1,5E+20");
    EXPECT_EQ(FloatToStrF(1234567.25, ffFixed, 15, 1).str(), "1234567,3");
}

TEST_F(NumberTest, FloatToStrFOtherFormats) {
    // clang-format off
    const struct {
        long double value;
        TFloatFormat format;
        int precision, digits;
        const char* expected;
    } cases[] = {
        {129600,    ffFixed,    15, 4, "129600.0000"},
        {-0.00004,  ffFixed,    15, 4, "0.0000"},
        {1234.5,    ffExponent, 4,  2, "1.235E+03"},
        {-0.000123, ffExponent, 3,  0, "-1.23E-4"},
        {0.5,       ffGeneral,  15, 0, "0.5"},
        {1234.5,    ffGeneral,  15, 0, "1234.5"},
        {1e20L,     ffGeneral,  15, 0, "1E+20"},
        {0.000001L, ffGeneral,  15, 0, "1E-06"},
        {NAN,       ffNumber,   15, 4, "NAN"},
        {-INFINITY, ffNumber,   15, 4, "-INF"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits).str(), c.expected) << c.expected;
}

// Every rounding against the C library's exact one, over values of every
// size (the everyday ones take an integer path, the others the decimal
// expansion). Ties are left out: the C library rounds them to even, the
// library half away from zero, which the tables above pin down.
TEST_F(NumberTest, FloatToStrFRoundsLikeTheExactExpansion) {
    std::mt19937_64 random(20261216);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const unsigned long long m = random() | (1ULL << 63) | 1ULL;  // odd: no ties but at one scale
        const int e2 = static_cast<int>(random() % 150) - 86;         // 2^-86 to 2^63
        const int decimals = static_cast<int>(random() % 19);
        if (64 - e2 == decimals + 1) continue;  // the one scale a tie can fall on
        const long double value = std::ldexp(static_cast<long double>(m), e2 - 64);
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*Lf", decimals, value);
        const std::string exact(expected);
        const long significant = static_cast<long>(exact.size()) - (decimals > 0 ? 1 : 0) -
                                 static_cast<long>(std::min(exact.find_first_not_of("0."), exact.size()));
        if (significant > 18) continue;  // the precision would cut first
        ASSERT_EQ(FloatToStrF(value, ffFixed, 18, decimals).str(), exact) << "2^" << e2 << " scale";
        ++compared;
    }
    EXPECT_GT(compared, 5000);
}

TEST(IntToStr, Decimal) {
    EXPECT_EQ(IntToStr(0).str(), "0");
    EXPECT_EQ(IntToStr(34).str(), "34");
    EXPECT_EQ(IntToStr(-7).str(), "-7");
    EXPECT_EQ(IntToStr(INT_MIN).str(), "-2147483648");
    EXPECT_EQ(IntToStr(LLONG_MIN).str(), "-9223372036854775808");
}

struct IntegerCase {
    const char* name;
    const char* text;
    int value;
};

const IntegerCase kIntegerCases[] = {
    {"zero", "0", 0},
    {"plain", "60", 60},
    {"negative", "-5", -5},
    {"plus_sign", "+7", 7},
    {"leading_space", " 12", 12},
    {"leading_tab_and_space", "\t 12", 12},
    {"leading_zeros", "007", 7},
    {"hex_0x", "0x64", 100},
    {"hex_0X_lower_digits", "0X1f", 31},
    {"hex_dollar", "$FF", 255},
    {"negative_hex", "-$10", -16},
    {"hex_all_ones_is_minus_one", "$FFFFFFFF", -1},
    {"hex_sign_bit", "0x80000000", INT_MIN},
    {"largest", "2147483647", INT_MAX},
    {"smallest", "-2147483648", INT_MIN},
};

class StrToIntAccepted : public testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntAccepted, GivesTheValue) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(StrToInt(c.text), c.value);
    int v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(StrToIntDef(c.text, 99), c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, StrToIntAccepted, testing::ValuesIn(kIntegerCases), RowName<IntegerCase>);

TEST(StrToInt, RejectedFormsRaiseTheLibraryMessage) {
    const char* cases[] = {
        "",           " ",    "30,x", "12 ", "1 2", "- 1",        "+",           "--1",
        "abc",        "0x",   "$",    "0xG", "1e3", "2147483648", "-2147483649", "99999999999999999999",
        "$100000000", "12.0", "１２",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        int v = 42;
        EXPECT_FALSE(TryStrToInt(text, v));
        EXPECT_EQ(v, 42);
        EXPECT_EQ(StrToIntDef(text, -3), -3);
        try {
            StrToInt(text);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "'" + AnsiString(text) + "' は整数ではありません");
        }
    }
    // The whole text goes into the message, even past a NUL.
    try {
        StrToInt(AnsiString(std::string("1\0x", 3)));
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message.str(), std::string("'1\0x' ", 6) + AnsiString("は整数ではありません").str());
    }
}

TEST(StrToInt, MessageBytes) {
    try {
        StrToInt("30,x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message.str(),
                  "'30,x' \x82\xcd\x90\xae\x90\x94\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1");
    }
}

}  // namespace

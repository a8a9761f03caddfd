#include "engine/ui/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "support/alloc_counter.h"

namespace engine {
namespace {

struct NumberCase {
    double v;
    const char* pattern;
    const char* want;
};

TEST(FormatNumberTest, PatternTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<NumberCase> cases = {
        // Whole-number patterns: halves away from zero, minimum digit count, sign before the digits.
        {9, "00", "09"},
        {59.4, "00", "59"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "00", "01"},
        {-1, "00", "-01"},
        {-0.4, "00", "00"},
        {-0.5, "00", "-01"},
        {12345, "000", "12345"},
        {99.5, "00", "100"},
        {-0.0, "000", "000"},
        {0.49999999999999994, "0", "0"},
        // Fixed decimals.
        {60, "F2", "60.00"},
        {2.345, "F2", "2.35"},
        {-2.345, "F2", "-2.35"},
        {1.005, "F2", "1.01"},
        {0.125, "F2", "0.13"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.3, "F0", "0"},
        {-0.001, "F2", "0.00"},
        {0.0004, "F2", "0.00"},
        {-0.004, "F1", "0.0"},
        {-0.005, "F2", "-0.01"},
        {9.995, "F2", "10.00"},
        {0.05, "F1", "0.1"},
        {1.0 / 3, "F9", "0.333333333"},
        {1234.5678, "F3", "1234.568"},
        {1e20, "F1", "100000000000000000000.0"},
        {3.14159, "f1", "3.1"},
        {3.14159, "F", "3.14"},
        {7.25, "00.0", "07.3"},
        // General form.
        {42, "", "42"},
        {-42, "G", "-42"},
        {0, "", "0"},
        {-0.0, "", "0"},
        {0.1 + 0.2, "", "0.3"},
        {1.0 / 3, "", "0.3333333"},
        {2.0 / 3, "g", "0.6666667"},
        {-12.5, "", "-12.5"},
        {123456789, "", "123456789"},
        {1234567.25, "", "1234567"},
        {12345678.5, "", "1.234568E+07"},
        {1e20, "", "1E+20"},
        {0.0001234, "", "0.0001234"},
        {0.00001234, "", "1.234E-05"},
        {9999999.5, "", "1E+07"},
        // Values without digits.
        {std::nan(""), "F2", "NaN"},
        {inf, "00", "Infinity"},
        {-inf, "", "-Infinity"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(format_number(c.v, c.pattern), c.want) << c.v << " with \"" << c.pattern << "\"";
    }
}

TEST(FormatNumberTest, UnsupportedPatternsThrow) {
    for (const char* pattern : {"X", "F100", "Fx", "0.", ".00", "0#", "N2", "00 ", "D2", "F-1"}) {
        EXPECT_THROW(format_number(1.5, pattern), std::invalid_argument) << pattern;
        EXPECT_THROW(format_number(std::nan(""), pattern), std::invalid_argument) << pattern;
    }
}

TEST(FormatTest, CompositeTable) {
    struct Case {
        std::string got;
        const char* want;
    };
    const std::string name = "Crew";
    const std::vector<Case> cases = {
        {format("{00:00}:{1:00}", {9.0, 59.0}), "09:59"},
        {format("{0:F2} FPS", {60.0}), "60.00 FPS"},
        {format("{0} and {0}", {7}), "7 and 7"},
        {format("{1}{0}", {"a", "b"}), "ba"},
        {format("{0}", {2.5}), "2.5"},
        {format("{0}", {0.1f}), "0.1"},        // float keeps its own shortest digits
        {format("{0:F2}", {1.005f}), "1.01"},  // not 1.00 from the float's binary tail
        {format("{0}", {16777216.0f}), "16777216"},
        {format("{0:X9}", {name}), "Crew"},  // texts ignore patterns
        {format("{0}", {std::string_view("view")}), "view"},
        {format("{0} {1}", {'x', true}), "x True"},
        {format("{{{0}}}", {5}), "{5}"},
        {format("}}{{", {}), "}{"},
        {format("no items", {}), "no items"},
        {format("{0,4}|{1,-4}|", {7, "ab"}), "   7|ab  |"},
        {format("{0,5:F1}", {2.25}), "  2.3"},
        {format("{0:000}", {-7}), "-007"},
        {format("{0:F1}", {3}), "3.0"},
        {format("{0}", {INT64_MIN}), "-9223372036854775808"},
        {format("{0}", {UINT64_MAX}), "18446744073709551615"},
        {format("{0:00}", {int64_t(9007199254740993)}), "9007199254740993"},  // not rounded via double
        {format("{0}", {static_cast<const char*>(nullptr)}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A countdown redrawn every frame: formatting into the same string again allocates nothing once it is
// large enough, and gives what format() gives.
TEST(FormatTest, FormatToReusesItsString) {
    SKIP_UNLESS_ALLOCATIONS_COUNTED();
    std::string out = "left over from before, longer than any line below";
    const testing_support::AllocationCount count;
    for (double left = 600; left > 0; left -= 0.37) {
        engine::format_to(out, "{00:00}:{1:00} {2,6:F1} {3}",
                          {std::floor(left / 60), std::fmod(left, 60), left, 42});
        ASSERT_LE(out.size(), 40u);
    }
    EXPECT_EQ(count.so_far(), 0u);
    engine::format_to(out, "{0,5:F1}|{1}", {2.25, -1e-9});
    EXPECT_EQ(out, format("{0,5:F1}|{1}", {2.25, -1e-9}));
    EXPECT_EQ(out, "  2.3|-1E-09");
}

TEST(FormatTest, MalformedItemsThrow) {
    const std::vector<const char*> bad = {
        "{1}",                     // index past the arguments
        "{2:00}",                  // same, with a pattern
        "{0",                      // unclosed
        "{0:00",                   // unclosed after a pattern
        "{",                       // lone brace at the end
        "}",                       // stray closing brace
        "a } b",                   // stray closing brace in text
        "{}",                      // no index
        "{x}",                     // not a number
        "{-1}",                    // negative index
        "{ 0}",                    // no spaces allowed
        "{0 }",                    //
        "{0:0{0}}",                // brace inside a pattern
        "{0,}",                    // width missing
        "{0,5000}",                // width too large
        "{18446744073709551616}",  // 2^64: must not wrap round to index 0
        "{0:Q}",                   // pattern the number does not support
    };
    for (const char* fmt : bad) EXPECT_THROW(format(fmt, {1.5}), std::invalid_argument) << fmt;
    EXPECT_THROW(format("{0}", {}), std::invalid_argument);
    EXPECT_THROW(format("{0:a{b}", {"text"}), std::invalid_argument);  // texts ignore patterns, not braces
}

// Other pointers would otherwise print as "True"; the listed types must convert implicitly.
static_assert(!std::is_convertible_v<int*, FormatArg>);
static_assert(std::is_convertible_v<int64_t, FormatArg> &&
              std::is_convertible_v<std::string_view, FormatArg>);

TEST(FormatTest, ToDecimal) {
    EXPECT_EQ(to_decimal(0), "0");
    EXPECT_EQ(to_decimal(-45), "-45");
    EXPECT_EQ(to_decimal(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(to_decimal(INT64_MIN), "-9223372036854775808");
}

}  // namespace
}  // namespace engine

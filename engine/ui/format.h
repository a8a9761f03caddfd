// Number and text formatting for everything the game shows the player (timers, scores, FPS, HUD lines).
//
// Rounding is decimal and halves go away from zero, applied to the shortest decimal form of the value,
// so 2.345 with "F2" shows "2.35" the way a player reads it. Results are strings owned by the caller
// (format_to reuses the caller's); nothing here keeps state, uses the C locale or may read past the arguments
// it is given: every malformed pattern, format item or index throws std::invalid_argument.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Formats v with one pattern:
//   "0", "00", "000", ...  whole number, at least that many digits, minus before the digits ("-01");
//                          a result that rounds to zero has no minus sign.
//   "0.0", "00.000", ...   same, with as many fixed decimals as zeros after the point.
//   "F0".."F99" (or "f")   fixed decimals; "F" alone means "F2"; "-0.00" prints "0.00".
//   "" or "G" (or "g")     integers below 1e15 in full without decimals; anything else with up to 7
//                          significant digits, trailing zeros dropped, "1.5E+07" form when the
//                          exponent is below -4 or at least 7.
// NaN prints "NaN", infinities "Infinity" / "-Infinity". Any other pattern throws std::invalid_argument.
std::string format_number(double v, std::string_view pattern);

namespace format_detail {
// Integers format as numbers; bool and the character types are handled separately as text.
template <class T>
concept Integer =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;
}  // namespace format_detail

// One argument of format(): a number or a text, copied at construction so it may outlive its source.
class FormatArg {
  public:
    // Any integer type except bool and the character types; printed exactly (no trip through double).
    template <format_detail::Integer T>
    FormatArg(T v) noexcept : kind_(Kind::Integer) {
        if constexpr (std::is_signed_v<T>) {
            negative_ = v < 0;
            magnitude_ = negative_ ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        } else {
            magnitude_ = uint64_t(v);
        }
    }
    // Floats keep their own shortest digits, so 0.1f prints "0.1" and 1.005f with "F2" prints "1.01".
    FormatArg(float v) noexcept : kind_(Kind::Float), float_(v) {}
    FormatArg(double v) noexcept : kind_(Kind::Double), double_(v) {}
    // Formatted as the nearest double.
    FormatArg(long double v) noexcept : kind_(Kind::Double), double_(double(v)) {}
    // A null pointer formats as an empty text.
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    // A single character of text.
    FormatArg(char c) : kind_(Kind::Text), text_(1, c) {}
    // "True" / "False".
    FormatArg(bool b) : kind_(Kind::Text), text_(b ? "True" : "False") {}
    // Pointers other than const char* are refused at compile time instead of printing as bool.
    FormatArg(const void*) = delete;

    // The argument with one pattern (see format_number); texts ignore the pattern. Throws
    // std::invalid_argument for an unsupported pattern on a number.
    std::string render(std::string_view pattern) const;
    // The same, appended to `out`.
    void render_to(std::string& out, std::string_view pattern) const;

  private:
    enum class Kind { Integer, Float, Double, Text };
    Kind kind_;
    bool negative_ = false;
    uint64_t magnitude_ = 0;
    float float_ = 0;
    double double_ = 0;
    std::string text_;
};

// Composite formatting: "{index}", "{index:pattern}", "{index,width}" or "{index,width:pattern}".
// The index may have leading zeros ("{00:00}" is argument 0 with pattern "00"); a positive width pads
// on the left, a negative one on the right (at most 1000). "{{" and "}}" are literal braces. A missing
// argument, unclosed or empty item, stray "}" or bad pattern throws std::invalid_argument.
std::string format(std::string_view fmt, std::initializer_list<FormatArg> args);
// The same into `out`, which is cleared first and keeps its capacity: a caller that formats every frame
// into one string of its own allocates nothing once it is large enough. On a throw `out` holds a prefix.
void format_to(std::string& out, std::string_view fmt, std::initializer_list<FormatArg> args);

// Decimal digits of v with a leading minus when negative (works for the most negative value).
std::string to_decimal(int64_t v);

}  // namespace engine

/*
 * Renders numbers and format strings with items such as "{0,5:F1}" into text. A finite number
 * first becomes a Decimal, made by shortest_decimal or integer_decimal, and parse_pattern then
 * decides whether render_fixed or render_general prints it. FormatArg::render_to picks the route
 * by the argument's kind, and format_to calls it for each item and pads the result in place.
 * Unsupported number patterns and malformed items throw std::invalid_argument.
 */
#include "engine/ui/format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

// A finite value as decimal digits: value = 0.digits * 10^point, digits without leading or trailing
// zeros; no digits mean zero. The digits sit in the struct itself, so formatting a number never touches
// the heap (a steady frame that redraws a timer must not allocate).
struct Decimal {
    bool negative = false;
    char digits[48] = {};  // shortest double: 17 digits; any 64-bit integer: 20
    int count = 0;
    // Position of the decimal point relative to the first digit: 12.5 is "125" with point 2, and
    // 0.05 is "5" with point -1.
    int point = 0;

    bool empty() const { return count == 0; }
    char back() const { return digits[count - 1]; }
    void push(char c) { digits[count++] = c; }
    void pop() { --count; }
};

void strip_trailing_zeros(Decimal& d) {
    while (!d.empty() && d.back() == '0') d.pop();
    // Gives zero a single form. Otherwise `point` needs no change, as it counts from the front:
    // 1200 goes from "1200" to "12", both with point 4.
    if (d.empty()) d.point = 0;
}

// Parses the scientific text of std::to_chars ("-2.345e+00") into a Decimal.
Decimal parse_scientific(std::string_view s) {
    Decimal d;
    size_t i = 0;
    if (i < s.size() && s[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] != '.' && d.count < int(sizeof d.digits)) d.push(s[i]);
    }
    int exponent = 0;
    if (i + 1 < s.size()) {
        const char* e = s.data() + i + 1;
        // std::from_chars rejects a leading '+', which would leave the exponent at 0.
        if (*e == '+') ++e;
        std::from_chars(e, s.data() + s.size(), exponent);
    }
    // Scientific text has one digit before its point and Decimal has none: "2.345e+00" becomes
    // 0.2345 * 10^1.
    d.point = exponent + 1;
    strip_trailing_zeros(d);
    return d;
}

// Shortest digits that read back as v, so rounding works on the number as written, not its binary tail.
template <class F>
Decimal shortest_decimal(F v) {
    // Formatting in the type F itself matters: 0.1f yields the single digit 1, while widening it
    // to double first would bring in digits of its binary error.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return parse_scientific(std::string_view(buf, size_t(res.ptr - buf)));
}

// The sign travels apart from the unsigned magnitude, so the most negative 64-bit integer fits
// too.
Decimal integer_decimal(bool negative, uint64_t magnitude) {
    Decimal d;
    const auto res = std::to_chars(d.digits, d.digits + sizeof d.digits, magnitude);
    d.count = int(res.ptr - d.digits);
    d.point = d.count;
    d.negative = negative;
    strip_trailing_zeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding the rest half away from zero (the sign is separate).
void round_digits(Decimal& d, int keep) {
    // Nothing to cut; digit_at supplies the missing places as zeros.
    if (keep >= d.count) return;
    // The first digit lies beyond the rounding place, so the value is under half a unit and
    // becomes zero: 0.004 with one decimal gives keep = -2 + 1 = -1.
    if (keep < 0) {
        d.count = 0;
        d.point = 0;
        return;
    }
    // `keep` may be 0 here: 0.5 with no decimals looks at its '5' and rounds up to 1.
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        while (!d.empty() && d.back() == '9') d.pop();
        // The carry ran through all kept digits. 9.96 with one decimal keeps "99", drops both, and
        // becomes "1" with point 2, printed as 10.0.
        if (d.empty()) {
            d.push('1');
            ++d.point;
        } else {
            ++d.digits[d.count - 1];
        }
    }
    strip_trailing_zeros(d);
}

// Places outside the stored digits read as '0' on both sides, so 0.05 gets its first decimal from
// index -1 and its second from index 0.
char digit_at(const Decimal& d, long index) {
    return index >= 0 && index < long(d.count) ? d.digits[index] : '0';
}

void render_fixed(Decimal d, int min_int, int decimals, std::string& out) {
    round_digits(d, d.point + decimals);
    // Tested after rounding, so -0.004 with two decimals prints 0.00 without a sign.
    if (d.negative && !d.empty()) out.push_back('-');
    const int int_digits = d.point > 0 ? d.point : 0;
    // min_int only pads: 7 under "000" gives 007, while 1234 under "00" keeps its four digits.
    for (int i = int_digits; i < min_int; ++i) out.push_back('0');
    for (int i = 0; i < int_digits; ++i) out.push_back(digit_at(d, i));
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) out.push_back(digit_at(d, long(d.point) + i));
    }
}

// exact_integer: the value came from an integer type, so every digit is meaningful whatever its size.
void render_general(Decimal d, bool exact_integer, std::string& out) {
    if (d.empty()) {
        out.push_back('0');
        return;
    }
    // Whole floating values with up to 15 integer digits print in full, so 123456789.0 stays
    // exact, while 1e15 has point 16 and prints as 1E+15.
    const bool whole = exact_integer || (d.point >= d.count && d.point <= 15);
    if (!whole) round_digits(d, 7);
    if (d.negative) out.push_back('-');
    // Digits and exponent must be read after rounding, which can change both: 9999999.7 rounds to
    // "1" with point 8 and prints as 1E+07.
    const std::string_view digits(d.digits, size_t(d.count));
    const int exponent = d.point - 1;
    if (!whole && (exponent >= 7 || exponent < -4)) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits.substr(1));
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int mag = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, as in 1E-05.
        if (mag < 10) out.push_back('0');
        char buf[8];
        const auto res = std::to_chars(buf, buf + sizeof buf, mag);
        out.append(buf, res.ptr);
        return;
    }
    if (d.point <= 0) {
        out += "0.";
        out.append(size_t(-d.point), '0');
        out.append(digits);
    } else if (d.point >= d.count) {
        out.append(digits);
        // Restores the zeros stripped earlier: 1200 is held as "12" with point 4, so two are
        // appended.
        out.append(size_t(d.point - d.count), '0');
    } else {
        out.append(digits.substr(0, size_t(d.point)));
        out.push_back('.');
        out.append(digits.substr(size_t(d.point)));
    }
}

struct Pattern {
    bool general = false;
    int min_int = 1;
    int decimals = 0;
};

[[noreturn]] void bad_pattern(std::string_view pattern) {
    throw std::invalid_argument("unsupported number pattern \"" + std::string(pattern) + "\"");
}

Pattern parse_pattern(std::string_view p) {
    if (p.empty() || p == "G" || p == "g") return {true, 0, 0};
    if (p[0] == 'F' || p[0] == 'f') {
        if (p.size() == 1) return {false, 1, 2};
        // At most two digits may follow the F, which caps the decimals at 99 and keeps `n` from
        // overflowing.
        if (p.size() > 3) bad_pattern(p);
        int n = 0;
        for (size_t i = 1; i < p.size(); ++i) {
            if (p[i] < '0' || p[i] > '9') bad_pattern(p);
            n = n * 10 + (p[i] - '0');
        }
        return {false, 1, n};
    }
    // The remaining form is a run of zeros with an optional fraction: "00.000" means at least two
    // integer digits and three decimals, so 3.14159 prints as 03.142.
    size_t i = 0;
    while (i < p.size() && p[i] == '0') ++i;
    const size_t whole = i;
    if (whole == 0) bad_pattern(p);
    size_t decimals = 0;
    if (i < p.size() && p[i] == '.') {
        ++i;
        while (i < p.size() && p[i] == '0') ++i, ++decimals;
        // A point with no zero after it, as in "0.", is rejected.
        if (decimals == 0) bad_pattern(p);
    }
    if (i != p.size()) bad_pattern(p);
    return {false, int(whole), int(decimals)};
}

void render_decimal(const Decimal& d, std::string_view pattern, bool exact_integer, std::string& out) {
    const Pattern p = parse_pattern(pattern);
    if (p.general)
        render_general(d, exact_integer, out);
    else
        render_fixed(d, p.min_int, p.decimals, out);
}

// NaN and infinities have no digits; every pattern prints them the same way.
template <class F>
void render_floating(F v, std::string_view pattern, std::string& out) {
    parse_pattern(pattern);  // reject a bad pattern even when the value would not need it
    if (std::isnan(v))
        out += "NaN";
    else if (std::isinf(v))
        out += v < 0 ? "-Infinity" : "Infinity";
    else
        render_decimal(shortest_decimal(v), pattern, false, out);
}

[[noreturn]] void bad_item(std::string_view fmt, size_t at, std::string_view why) {
    throw std::invalid_argument("format item at " + std::to_string(at) + " in \"" + std::string(fmt) +
                                "\": " + std::string(why));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string format_number(double v, std::string_view pattern) {
    std::string out;
    render_floating(v, pattern, out);
    return out;
}

void FormatArg::render_to(std::string& out, std::string_view pattern) const {
    switch (kind_) {
        case Kind::Integer:
            render_decimal(integer_decimal(negative_, magnitude_), pattern, true, out);
            return;
        case Kind::Float:
            render_floating(float_, pattern, out);
            return;
        case Kind::Double:
            render_floating(double_, pattern, out);
            return;
        case Kind::Text:
            break;
    }
    // Text ignores the pattern, so even an unsupported one raises no error here.
    out += text_;
}

std::string FormatArg::render(std::string_view pattern) const {
    std::string out;
    render_to(out, pattern);
    return out;
}

std::string format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    format_to(out, fmt, args);
    return out;
}

void format_to(std::string& out, std::string_view fmt, std::initializer_list<FormatArg> args) {
    constexpr size_t kMaxIndex = 1'000'000;  // far past any real list; stops overflow on long digit runs
    constexpr int kMaxWidth = 1000;
    // The old content is discarded, so `fmt` must not view into `out`. If an item throws, `out`
    // keeps what was rendered before it.
    out.clear();
    const size_t n = fmt.size();
    size_t i = 0;
    while (i < n) {
        const char c = fmt[i];
        if (c == '}') {
            if (i + 1 < n && fmt[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            bad_item(fmt, i, "a lone '}' must be written \"}}\"");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t start = i;
        size_t j = i + 1;
        if (j >= n || !is_digit(fmt[j])) bad_item(fmt, start, "expected an argument index");
        size_t index = 0;
        for (; j < n && is_digit(fmt[j]); ++j) {
            index = index * 10 + size_t(fmt[j] - '0');
            if (index > kMaxIndex) bad_item(fmt, start, "argument index is too large");
        }
        int width = 0;
        if (j < n && fmt[j] == ',') {
            ++j;
            const bool left = j < n && fmt[j] == '-';
            if (left) ++j;
            if (j >= n || !is_digit(fmt[j])) bad_item(fmt, start, "expected a width after ','");
            for (; j < n && is_digit(fmt[j]); ++j) {
                width = width * 10 + (fmt[j] - '0');
                if (width > kMaxWidth) bad_item(fmt, start, "width is too large");
            }
            // A negative width means left-aligned, as in "{0,-6}".
            if (left) width = -width;
        }
        std::string_view pattern;
        if (j < n && fmt[j] == ':') {
            const size_t from = ++j;
            while (j < n && fmt[j] != '}' && fmt[j] != '{') ++j;
            pattern = fmt.substr(from, j - from);
        }
        if (j >= n || fmt[j] != '}') bad_item(fmt, start, "expected '}'");
        if (index >= args.size()) {
            bad_item(fmt, start,
                     "argument index " + std::to_string(index) + " but only " + std::to_string(args.size()) +
                         " arguments");
        }
        // The argument is rendered straight into `out` and measured afterwards, which avoids a
        // temporary string. For 42, width 5 inserts three spaces at `at` and width -5 appends
        // them. Longer text is never cut.
        const size_t at = out.size();
        args.begin()[index].render_to(out, pattern);
        const size_t length = out.size() - at;
        const size_t pad = size_t(width < 0 ? -width : width);
        if (width > 0 && length < pad) out.insert(at, pad - length, ' ');
        if (width < 0 && length < pad) out.append(pad - length, ' ');
        i = j + 1;
    }
}

std::string to_decimal(int64_t v) {
    // The longest int64_t takes 20 characters with its sign. std::to_chars writes no terminator,
    // so the end pointer sets the length.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace engine

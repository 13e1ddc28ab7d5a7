/*
 * Builds text from a template in one left-to-right pass, copying plain characters and replacing
 * readable placeholders. FormatComposite hands a new string to FormatCompositeInto, which does the
 * scanning and asks TextArg::Format for each argument's text, passing the number of zeros in the
 * pattern as the minimum digit count.
 */
#include "engine/core/CompositeFormat.h"

#include "engine/math/Math.h"

namespace engine {

std::string TextArg::Format(size_t zeros) const {
    if (const auto* integer = std::get_if<int64_t>(&_value)) {
        const bool negative = *integer < 0;
        // Through unsigned, so the most negative value has a magnitude too.
        const uint64_t magnitude =
            negative ? 0 - static_cast<uint64_t>(*integer) : static_cast<uint64_t>(*integer);
        std::string digits = std::to_string(magnitude);
        // The sign is added after padding and is not counted, so -5 with two zeros gives "-05".
        if (digits.size() < zeros) digits.insert(0, zeros - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }
    if (const auto* single = std::get_if<float>(&_value)) return FormatFloat(*single);
    if (const auto* wide = std::get_if<double>(&_value)) return FormatFloat(static_cast<float>(*wide));
    return std::get<std::string>(_value);
}

std::string FormatComposite(std::string_view format, std::span<const TextArg> args) {
    std::string out;
    FormatCompositeInto(out, format, args);
    return out;
}

void FormatCompositeInto(std::string& out, std::string_view format, std::span<const TextArg> args) {
    out.clear();
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Tested before placeholders, so "{{0}}" comes out as "{0}" without looking up an
        // argument.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        // "{index}" or "{index:0...0}".
        size_t j = i + 1;
        size_t index = 0;
        bool hasIndex = false;
        // Stops once index exceeds the argument count, so a long run of digits cannot overflow it:
        // with two arguments, "{123}" stops at 12 and is rejected below.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && index < args.size() + 1) {
            index = index * 10 + static_cast<size_t>(format[j] - '0');
            hasIndex = true;
            ++j;
        }
        size_t zeros = 0;
        bool readable = hasIndex;
        if (readable && j < format.size() && format[j] == ':') {
            ++j;
            while (j < format.size() && format[j] == '0') {
                ++zeros;
                ++j;
            }
            readable = zeros > 0;
        }
        readable = readable && j < format.size() && format[j] == '}' && index < args.size();
        // Only the brace is written and scanning resumes right after it, so "{x{0}" still fills
        // the inner placeholder.
        if (!readable) {
            out.push_back(c);
            ++i;
            continue;
        }
        out += args[index].Format(zeros);
        i = j + 1;
    }
}

}  // namespace engine

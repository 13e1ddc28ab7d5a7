#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One argument of a composite format: an integer, a float (written in its shortest form that
// reads back the same, whatever the locale) or a text.
class TextArg {
public:
    TextArg(int32_t value) : _value(static_cast<int64_t>(value)) {}
    TextArg(int64_t value) : _value(value) {}
    TextArg(float value) : _value(value) {}
    TextArg(double value) : _value(value) {}
    TextArg(std::string value) : _value(std::move(value)) {}
    TextArg(std::string_view value) : _value(std::string(value)) {}
    TextArg(const char* value) : _value(std::string(value)) {}

    // `zeros` is the number of digits of a "{0:00}"-style pattern (0 when there is none): an
    // integer is zero-padded to at least that many digits; other values ignore it.
    std::string Format(size_t zeros) const;

private:
    std::variant<int64_t, float, double, std::string> _value;
};

// Fills "{index}" and "{index:00}" placeholders of `format` with the arguments; "{{" and "}}"
// write a brace. Texts come from data, so nothing here fails: arguments beyond the
// placeholders are ignored, and a placeholder that names no argument or cannot be read is
// written as it stands.
std::string FormatComposite(std::string_view format, std::span<const TextArg> args);
inline std::string FormatComposite(std::string_view format, std::initializer_list<TextArg> args) {
    return FormatComposite(format, std::span<const TextArg>(args.begin(), args.size()));
}
// The same, written over `out`: a text rebuilt again and again (a clock) keeps one buffer.
void FormatCompositeInto(std::string& out, std::string_view format, std::span<const TextArg> args);
inline void FormatCompositeInto(std::string& out, std::string_view format,
                                std::initializer_list<TextArg> args) {
    FormatCompositeInto(out, format, std::span<const TextArg>(args.begin(), args.size()));
}

}  // namespace engine

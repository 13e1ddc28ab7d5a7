/*
 * Checks the text formatter against a table of format strings, arguments and exact results. Each
 * row is one call, and the rows with malformed input expect the text back unchanged instead of an
 * exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CompositeFormat.h"

namespace {

using engine::FormatComposite;

TEST(CompositeFormat, FillsPlaceholdersAndLeavesWhatItCannotReadAsWritten) {
    struct Case {
        const char* format;
        std::vector<engine::TextArg> args;
        std::string expected;
    };
    // The zeros set a minimum number of digits: 123 under 00 is not cut, and -5 under 000 becomes
    // -005 because the sign is not counted. Doubled braces produce single literal ones.
    const std::vector<Case> cases = {
        {"{0}/{1}", {120, 300}, "120/300"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0:00} : {1:00}", {7, 5}, "07 : 05"},
        {"{0:00}", {123}, "123"},
        {"{0:000}", {-5}, "-005"},
        {"{0}", {INT64_MIN}, "-9223372036854775808"},
        {"{0} kg", {12.5f}, "12.5 kg"},
        {"{0}", {0.1f}, "0.1"},
        {"{{0}} is {0}", {1}, "{0} is 1"},
        {"only {0}", {1, 2, 3}, "only 1"},
        // Data errors never fail: what names no argument, or is not a placeholder, stays.
        {"{2} and {0}", {1}, "{2} and 1"},
        {"{x} {0:ab} {0:} {", {1}, "{x} {0:ab} {0:} {"},
        {"{99999999999999999999}", {1}, "{99999999999999999999}"},
        {"unclosed {0", {1}, "unclosed {0"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatComposite(c.format, c.args), c.expected);
    }
}

}  // namespace

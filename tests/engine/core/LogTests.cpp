#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "harness/TestApp.h"

namespace {

// Every swallowed exception is reported the same way: context, message, and the type that
// tells our own assertion from a library failure or something that is not an exception.
TEST(LogCurrentException, NamesMessageAndType) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"engine", [] { throw engine::InvalidOperationException("Bool stats can't be incremented"); },
         "[core] Step failed: Bool stats can't be incremented (engine::InvalidOperationException)"},
        {"library", [] { throw std::out_of_range("index 3"); },
         "[core] Step failed: index 3 (std::out_of_range)"},
        {"not an exception", [] { throw 42; }, "[core] Step failed: an unknown error (int)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TestApp t;
        try {
            c.raise();
        } catch (...) {
            engine::LogCurrentException("[core] Step");
        }
        const auto entries = t.log->Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, engine::LogLevel::Error);
        EXPECT_EQ(entries[0].message, c.expected);
    }
}

}  // namespace

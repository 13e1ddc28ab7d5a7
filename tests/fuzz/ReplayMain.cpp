// Runs a fuzz target without libFuzzer, so that every build (and the sanitizer build made
// with g++) replays the seed corpus plus a fixed set of generated and mutated inputs.
// Usage: <replay> <corpus folder> [generated input count]

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Defined by the fuzz target this driver is linked with, so one executable replays one target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// SplitMix64: tiny, seedable and identical on every platform, so a failure found here
// reproduces from its index alone.
class Generator {
public:
    explicit Generator(uint64_t seed) : _state(seed) {}
    // The state advances by an odd constant and wraps around, so it passes through all 2^64 values
    // before repeating, whatever the seed. The shifts and multiplications then scatter
    // neighbouring states. Unsigned overflow is intended here and well defined.
    uint64_t Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. A bound of 0 gives 0 instead of dividing by zero, so callers still
    // have to check for empty containers before indexing.
    size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(Next() % bound); }

private:
    uint64_t _state;
};

// Fragments of the formats under test: random bytes alone almost never get past a JSON
// parser, sequences of these do.
const char* const kTokens[] = {
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "\"",
    "\\",
    "null",
    "true",
    "false",
    "0",
    "-1",
    "1e309",
    "2147483648",
    "3.5",
    "-0",
    "1e-45",
    "1.0",
    "18446744073709551616",
    "\"type\"",
    "\"fields\"",
    "\"root\"",
    "\"objects\"",
    "\"components\"",
    "\"children\"",
    "\"name\"",
    "\"id\"",
    "\"ref\"",
    "\"held\"",
    "\"version\"",
    "\"entries\"",
    "\"key\"",
    "\"value\"",
    "\"keyBase64\"",
    "\"valueBase64\"",
    "\"int\"",
    "\"float\"",
    "\"string\"",
    "\"NaN\"",
    "\"Infinity\"",
    "\"position\"",
    "\"rotation\"",
    "\"active\"",
    "\"enabled\"",
    "\"data/Fuzz\"",
    "\"templates/Fuzz\"",
    "\"scenes/Fuzz\"",
    "\"data/Other\"",
    "\"../x\"",
    "\"FuzzData\"",
    "\"FuzzOther\"",
    "\"FuzzMarker\"",
    "\"FuzzLinker\"",
    "\"count\"",
    "\"target\"",
    "\"BoxCollider\"",
    "\"MeshCollider\"",
    "\"CharacterMotor\"",
    "\"vertices\"",
    "\"triangles\"",
    "\"radius\"",
    "\"m_Keys\"",
    "\"m_Values\"",
    "\"min\"",
    "\"max\"",
    "\"floatValues\"",
    "\"intValues\"",
    "\"boolValues\"",
    "\"stats\"",
    "\"runtimeId\"",
    "\"typeId\"",
    "\"unitId\"",
    "\"lastOwnerId\"",
    "\"\\u0000\"",
    "\"\\ud800\"",
    "\xff",
    "\xc3\xa9",
    "QUJD",
    "QQ==",
    "QR==",
    "=",
    "AAAA",
    " ",
    "\n",
    "\x00",
};

// The length runs from 0 to 256, so an empty input is possible.
std::string RandomBytes(Generator& g) {
    std::string out(g.Below(257), '\0');
    for (char& c : out) c = static_cast<char>(g.Next() & 0xFF);
    return out;
}

// The first byte is random and not part of a token, because many targets take their mode from it.
// Without it the opening token would lose its first character to the mode. Up to 63 tokens follow.
std::string RandomTokens(Generator& g) {
    const size_t count = g.Below(64);
    std::string out(1, static_cast<char>(g.Next() & 0xFF));
    for (size_t i = 0; i < count; ++i) {
        const char* token = kTokens[g.Below(std::size(kTokens))];
        // "\x00" is a one-byte token whose strlen is zero.
        out += *token ? std::string(token) : std::string(1, '\0');
    }
    return out;
}

// Applies one to four edits, each to the result of the one before. An edit that needs existing
// bytes does nothing on an empty input. Adding a case or an extra draw changes which input a given
// index stands for.
std::string Mutate(std::string input, Generator& g, const std::vector<std::string>& corpus) {
    const size_t edits = 1 + g.Below(4);
    for (size_t e = 0; e < edits; ++e) {
        switch (g.Below(7)) {
            case 0:
                // Flips a single bit: a draw of 5 gives the mask 32, which turns 'A' into 'a'.
                if (!input.empty()) input[g.Below(input.size())] ^= static_cast<char>(1u << g.Below(8));
                break;
            case 1:
                if (!input.empty()) input[g.Below(input.size())] = static_cast<char>(g.Next() & 0xFF);
                break;
            case 2:
                input.insert(g.Below(input.size() + 1), 1, static_cast<char>(g.Next() & 0xFF));
                break;
            case 3:
                // The start always lies inside the string, and erase stops at its end: removing 8
                // bytes from position 9 of 10 removes just one.
                if (!input.empty()) input.erase(g.Below(input.size()), 1 + g.Below(8));
                break;
            case 4:
                // Only ever shortens or keeps the input, as the new size is at most the old one.
                input.resize(g.Below(input.size() + 1));
                break;
            case 5: {
                const char* token = kTokens[g.Below(std::size(kTokens))];
                input.insert(g.Below(input.size() + 1), *token ? std::string(token) : std::string(1, '\0'));
                break;
            }
            case 6:
                if (!corpus.empty()) {
                    const std::string& other = corpus[g.Below(corpus.size())];
                    const size_t cut = g.Below(input.size() + 1);
                    const size_t from = g.Below(other.size() + 1);
                    // Joins the head of this input to the tail of a corpus entry: "abcd" cut at 2
                    // and "wxyz" taken from 3 give "abz". Either part may be empty.
                    input = input.substr(0, cut) + other.substr(from);
                }
                break;
        }
    }
    return input;
}

void Run(const std::string& input) {
    // A copy of exactly the input's size, so that AddressSanitizer sees any read past its end.
    std::vector<uint8_t> bytes(input.begin(), input.end());
    // The target must accept a null pointer together with size zero. Its return value is dropped,
    // so a failed check has to end the process by itself.
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

}  // namespace

// Returns 2 for a missing argument, 1 for a corpus that cannot be used and 0 once all inputs have
// run.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [generated input count]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // A count that is not a number parses as 0, which leaves only the corpus and the empty input
    // to run.
    const size_t generated = argc > 2 ? static_cast<size_t>(std::strtoul(argv[2], nullptr, 10)) : 300;

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Both the constructor and the increment report through the error code and do not throw, so a
    // folder that cannot be opened or fully listed ends in the message below. Subfolders are not
    // searched.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec || files.empty()) {
        // An empty corpus would make this test pass while checking almost nothing.
        std::fprintf(stderr, "no corpus files in %s\n", folder.c_str());
        return 1;
    }
    // Directory order is unspecified, and the mutations pick corpus entries by position. Sorting
    // keeps those picks the same from run to run.
    std::sort(files.begin(), files.end());

    // All entries are kept in memory, since the mutations below start from them and splice them
    // together.
    std::vector<std::string> corpus;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        corpus.push_back(text.str());
        std::fprintf(stderr, "corpus %s (%zu bytes)\n", file.filename().c_str(), corpus.back().size());
        Run(corpus.back());
    }

    // The empty input always runs, which is why the final report adds one to the generated count.
    Run(std::string());
    for (size_t i = 0; i < generated; ++i) {
        // Each index seeds its own generator, so one input can be rebuilt without generating those
        // before it. Mutated inputs also depend on the corpus being unchanged.
        Generator g(0x5EEDull * 1000003ull + i);
        std::string input;
        // The three recipes take turns, so the default count of 300 gives 100 inputs of each.
        // Indexing the corpus is valid here because an empty one has already ended the program.
        switch (i % 3) {
            case 0:
                input = Mutate(corpus[g.Below(corpus.size())], g, corpus);
                break;
            case 1:
                input = RandomTokens(g);
                break;
            default:
                input = RandomBytes(g);
                break;
        }
        Run(input);
    }
    std::fprintf(stderr, "ran %zu corpus files and %zu generated inputs\n", corpus.size(), generated + 1);
    return 0;
}

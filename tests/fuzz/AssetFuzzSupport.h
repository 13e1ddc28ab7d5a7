#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/assets/AssetException.h"
#include "engine/core/Log.h"
#include "tests/fuzz/FuzzSupport.h"

// What the fuzz targets over asset files share: a log that keeps quiet, a folder of files to load
// from, and the one accepted way for a load to fail.
namespace fuzz {

// Every refused input logs its problems; a run of millions would drown in them.
class SilentLog final : public engine::ILogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

// Asset files of one target under the temporary directory (one folder per process), removed when
// the run ends.
class AssetFolder {
public:
    explicit AssetFolder(const std::string& name)
        : _root(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_root);
    }
    // With files every input may refer to, each with an `address` and a `text`.
    template <class Companions>
    AssetFolder(const std::string& name, const Companions& companions) : AssetFolder(name) {
        for (const auto& c : companions) Write(c.address, c.text);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;
    ~AssetFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }

    void Write(const std::string& address, const std::string& text) const {
        const auto path = _root / (address + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        FUZZ_CHECK(out.good(), "cannot write " + path.string());
    }
    void Remove(const std::string& address) const {
        std::error_code ec;
        std::filesystem::remove(_root / (address + ".json"), ec);
    }
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
};

// Runs a load and answers whether it succeeded. Only an AssetException naming its problems is an
// accepted failure: anything else escaping a loader is a decoder fault. FUZZ_VERBOSE=1 shows what
// each seed reaches, to check that a "valid" seed still is.
template <class F>
bool AttemptLoad(const char* what, const std::string& text, F&& load) {
    static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
    try {
        load();
        if (verbose) std::fprintf(stderr, "  %s: ok\n", what);
        return true;
    } catch (const engine::AssetException& e) {
        FUZZ_CHECK(!e.Problems().empty(), std::string(what) + " failed without naming a problem");
        if (verbose) std::fprintf(stderr, "  %s: %s\n", what, e.what());
        return false;
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string(what) + " threw something other than an AssetException: " + e.what() +
                              "\n  input: " + Hex(text, 256));
    }
    return false;
}

}  // namespace fuzz

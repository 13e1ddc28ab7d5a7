#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "harness/TempDirectory.h"

namespace engine::storage::test {

// A fresh directory per test, removed afterwards, and an application whose log is captured.
class StorageDirectory {
public:
    StorageDirectory() {
        _application.SetLogSink(_log);
        _application.MakeCurrent();
    }

    const std::filesystem::path& Root() const { return _folder.Path(); }
    std::filesystem::path File(const std::string& name = "prefs.json") const { return _folder / name; }
    CapturingLogSink& Log() { return *_log; }

    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Root()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    harness::TempDirectory _folder{"storage-test"};
    std::shared_ptr<CapturingLogSink> _log = std::make_shared<CapturingLogSink>();
    Application _application;
};

}  // namespace engine::storage::test

#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

namespace animtest {

// Frames of an eighth of a second: every time below is exact in float.
inline engine::ApplicationSettings EighthFrames() {
    engine::ApplicationSettings s;
    s.frameTime = 0.125f;
    return s;
}

// An application whose assets are the files a test writes into a scratch folder.
struct AnimApp {
    AnimApp() : t(EighthFrames()) {
        engine::anim::RegisterAnimTypes(engine::TypeRegistry::Current());
        db.SetRoot(folder.Path());
    }

    void Write(const std::string& address, const std::string& json) {
        folder.Write(address + ".json", json);
        db.ClearCache();
    }

    template <class T>
    std::shared_ptr<T> Load(const std::string& address) {
        return db.LoadDataAsset<T>(address);
    }

    // The first problem of loading `address`, or "" when it loads.
    std::string Problem(const std::string& address) {
        db.ClearCache();
        const auto problems = db.Validate(address);
        return problems.empty() ? std::string() : problems.front();
    }

    harness::TestApp t;
    harness::TempDirectory folder{"anim-assets"};
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
};

}  // namespace animtest

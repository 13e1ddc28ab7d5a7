#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::sdk {

// What a stand-in answers: the data asset at `address` when the game ships one, else the
// type's defaults. A broken file is reported and the defaults are used.
template <class T>
std::shared_ptr<T> LoadOutcomes(Application& app, const char* address, const char* what) {
    std::shared_ptr<T> outcomes;
    auto& assets = app.Module<AssetDatabase>();
    try {
        if (assets.Exists(address)) outcomes = assets.LoadDataAsset<T>(address);
    } catch (...) {
        LogCurrentException(std::string("[sdk] Loading the ") + what + " outcomes");
    }
    return outcomes ? outcomes : std::make_shared<T>();
}

// What a stand-in owes a later frame, as a device's SDK answers: each action runs in the
// frame's Update phase once its real seconds have passed, and never in the frame that asked.
// Actions run in the order they were scheduled; one may schedule more, which run later.
class DeferredActions {
public:
    // `what` names the actions in the log when one throws.
    DeferredActions(Application& app, std::string what);
    DeferredActions(const DeferredActions&) = delete;
    DeferredActions& operator=(const DeferredActions&) = delete;

    void Later(double seconds, std::function<void()> action);

private:
    struct Pending {
        double due;
        int64_t frame;
        std::function<void()> action;
    };

    void Advance();

    Application& _app;
    std::string _what;
    std::vector<Pending> _pending;
    std::vector<Pending> _due;
    // The phase hook outlives this object (hooks stay with the application).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine::sdk

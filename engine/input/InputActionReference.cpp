/*
 * Finds the action that scene data names by searching the live assets at the moment of the call,
 * with nothing cached between calls.
 */
#include "engine/input/InputActionReference.h"

#include <cctype>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

namespace engine::input {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

InputAction* InputActionReference::Resolve(Application& app) const {
    if (action.empty()) return nullptr;
    const auto assets = InputSystem::Of(app).GetAssets();
    // Walks backwards so that the newest asset wins. An asset of the right name that lacks the
    // action does not end the search.
    for (auto it = assets.rbegin(); it != assets.rend(); ++it) {
        if (!asset.empty() && !EqualsIgnoreCase((*it)->GetName(), asset)) continue;
        if (InputAction* found = (*it)->FindAction(action)) return found;
    }
    return nullptr;
}

}  // namespace engine::input

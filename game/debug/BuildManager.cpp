/*
 * Polls the keyboard on each update and, in the frame F1 goes down, loads build scene 0, logging
 * an exception from the load instead of letting it leave Update.
 */
#include "game/debug/BuildManager.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

void BuildManager::Update() {
    engine::Application& app = GetApplication();
    if (!engine::input::InputSystem::Of(app).GetKeyboard().WasPressedThisFrame(engine::input::Key::F1))
        return;
    try {
        app.Module<engine::AssetDatabase>().LoadBuildSceneNow(0);
    } catch (...) {
        engine::LogCurrentException("[BuildManager] Loading the first scene of the build");
    }
}

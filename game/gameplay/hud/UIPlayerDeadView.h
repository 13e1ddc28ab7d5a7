#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// The death screen: up to three choices (respawn, continue, give up) with the lives and
// adrenaline left. A CanvasGroup on the screen's object, when there is one, takes taps only
// while the screen is shown, so the hidden screen neither answers nor blocks the HUD below.
class UIPlayerDeadView : public engine::Component {
public:
    engine::Ref<AbstractRunnable> showRunnable;
    engine::Ref<AbstractRunnable> hideRunnable;
    engine::Ref<AbstractRunnable> pingPongTitleColorRunnable;
    engine::Ref<engine::ui::Button> continueButton;
    engine::Ref<engine::ui::Button> respawnButton;
    engine::Ref<engine::ui::Button> gameOverButton;
    engine::Ref<engine::ui::Text> livesCount;
    engine::Ref<engine::ui::Text> adrenalineCount;
    engine::Ref<engine::GameObject> decisionLoseLife;
    engine::Ref<engine::GameObject> decisionLoseAdrenaline;
    engine::Ref<engine::GameObject> decisionGameOver;

    engine::ui::Button* ContinueButton() const { return continueButton.Get(); }
    engine::ui::Button* RespawnButton() const { return respawnButton.Get(); }
    engine::ui::Button* GameOverButton() const { return gameOverButton.Get(); }
    engine::ui::Text* LivesCount() const { return livesCount.Get(); }
    engine::ui::Text* AdrenalineCount() const { return adrenalineCount.Get(); }
    engine::GameObject* DecisionLoseLife() const { return decisionLoseLife.Get(); }
    engine::GameObject* DecisionLoseAdrenaline() const { return decisionLoseAdrenaline.Get(); }
    engine::GameObject* DecisionGameOver() const { return decisionGameOver.Get(); }

    void Show();
    void Hide();
    // Whether the screen was last shown rather than hidden.
    bool IsShown() const { return _shown; }

    ENGINE_FIELDS(UIPlayerDeadView, showRunnable, hideRunnable, pingPongTitleColorRunnable, continueButton,
                  respawnButton, gameOverButton, livesCount, adrenalineCount, decisionLoseLife,
                  decisionLoseAdrenaline, decisionGameOver)

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void SetTappable(bool tappable);

    bool _shown = false;
};

}  // namespace game

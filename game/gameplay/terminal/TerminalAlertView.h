#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// The terminal's alert ("not enough money"). While its animation runs, a new alert does not
// restart it.
class TerminalAlertView : public engine::Component {
public:
    engine::Ref<AbstractRunnable> showRunnable;

    bool IsVisible() const { return _isVisible; }
    // Runs the animation unless it is already showing.
    void Show();

    ENGINE_FIELDS(TerminalAlertView, showRunnable)

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnRunnableFinished() { _isVisible = false; }

    bool _isVisible = false;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game

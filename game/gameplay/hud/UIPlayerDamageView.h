#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// The damage overlay: a one-shot flash per hit and a repeating flicker while health is low.
// A flash is not restarted while one runs.
class UIPlayerDamageView : public engine::Component {
public:
    engine::Ref<AbstractRunnable> flashRunnable;
    engine::Ref<AbstractRunnable> flickRunnable;

    AbstractRunnable* FlashRunnable() const { return flashRunnable.Get(); }
    AbstractRunnable* FlickRunnable() const { return flickRunnable.Get(); }
    bool IsFlashed() const { return _isFlashed; }

    void Flash();
    // Stops the flash and runs the flicker.
    void StartAlert();
    // Stops the flicker and puts the overlay back to its rest look (the flash's finish state).
    void StopAlert();

    ENGINE_FIELDS(UIPlayerDamageView, flashRunnable, flickRunnable)

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override { _flashEnded.clear(); }

private:
    bool _isFlashed = false;
    std::vector<engine::Subscription> _flashEnded;
};

}  // namespace game

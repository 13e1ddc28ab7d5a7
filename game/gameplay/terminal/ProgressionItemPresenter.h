#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "game/gameplay/terminal/TerminalViews.h"

namespace game {

// One row of the upgrades page; raises OnUpgradeEvent when its upgrade button is pressed.
class ProgressionItemPresenter final : public engine::IDisposable {
public:
    explicit ProgressionItemPresenter(std::shared_ptr<ProgressionItemView> view);

    engine::Event<> OnUpgradeEvent;

    int32_t GetCost() const { return _cost; }
    int32_t GetLevel() const { return _level; }
    float GetCurrent() const { return _current; }
    float GetNext() const { return _next; }
    // Shown in the money format.
    void SetCost(int32_t cost);
    void SetLevel(int32_t level);
    // Each shown as its integer ceiling.
    void SetValues(float current, float next);
    // The last step: only the maximum shows and the button cannot be pressed.
    void SetMaximumState();
    // The values, the price and a button that can be pressed.
    void SetUpgradableState();

    void Dispose() override { _click.Reset(); }

private:
    void OnClick() { OnUpgradeEvent.Raise(); }

    std::shared_ptr<ProgressionItemView> _view;
    int32_t _cost = 0;
    int32_t _level = 0;
    float _current = 0.0f;
    float _next = 0.0f;
    engine::Subscription _click;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "game/gameplay/terminal/TerminalViews.h"

namespace game {

// One row of the items page; raises OnBuyEvent when its buy button is pressed.
class ShopItemPresenter final : public engine::IDisposable {
public:
    explicit ShopItemPresenter(std::shared_ptr<ShopItemView> view);

    engine::Event<> OnBuyEvent;

    int32_t GetCost() const { return _cost; }
    // Shown in the money format.
    void SetCost(int32_t cost);
    void Interactable() { SetInteractable(true); }
    void NonInteractable() { SetInteractable(false); }
    void SetNotice(const std::string& text);
    void ShowNotice() { SetNoticeActive(true); }
    void HideNotice() { SetNoticeActive(false); }
    // Hides the whole row.
    void Hide();

    void Dispose() override { _click.Reset(); }

private:
    void SetInteractable(bool value);
    void SetNoticeActive(bool value);
    void OnClick() { OnBuyEvent.Raise(); }

    std::shared_ptr<ShopItemView> _view;
    int32_t _cost = 0;
    engine::Subscription _click;
};

}  // namespace game

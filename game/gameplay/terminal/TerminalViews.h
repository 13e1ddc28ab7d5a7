/*
 * Holds the scene side of the terminal: components whose references point at the texts, buttons
 * and objects the presenters work with. They contain no game logic; a presenter reads an accessor,
 * gets a raw pointer or null, and acts on it. The three screen views also switch one root object
 * on and off, through a shared helper that tolerates a missing one. The item views are nested in
 * the page views, one for each thing sold or upgraded.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

namespace terminal_detail {

// An unset or vanished object makes this a no-op, so Show and Hide need no checks of their own.
inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace terminal_detail

// The terminal's main screen: the crew's balance and the way to the two pages.
class TerminalView : public engine::Component {
public:
    // The whole terminal screen, shown and hidden.
    engine::Ref<engine::GameObject> terminal;
    // Presenters test this and the three buttons for null, so a screen may leave one out and lose
    // only that function.
    engine::Ref<engine::ui::Text> balanceText;
    engine::Ref<engine::ui::Button> itemsButton;
    engine::Ref<engine::ui::Button> upgradesButton;
    engine::Ref<engine::ui::Button> quitButton;

    // Accessors return a borrowed pointer looked up at the time of the call. Fetch it again when
    // needed rather than storing it, as the object may be gone later.
    engine::ui::Text* BalanceText() const { return balanceText.Get(); }
    engine::ui::Button* ItemsButton() const { return itemsButton.Get(); }
    engine::ui::Button* UpgradesButton() const { return upgradesButton.Get(); }
    engine::ui::Button* QuitButton() const { return quitButton.Get(); }

    // Acts on the referenced object, not on the one carrying this component, so the two can be
    // different.
    void Show() { terminal_detail::SetActive(terminal, true); }
    void Hide() { terminal_detail::SetActive(terminal, false); }
    // The null test must come first: the short circuit keeps the arrow from being used on a
    // missing object, which counts as not shown.
    bool IsShown() const { return terminal.Get() && terminal->ActiveSelf(); }

    // Each reference declared in this class is named here; keep the list in step when adding or
    // renaming one.
    ENGINE_FIELDS(TerminalView, terminal, balanceText, itemsButton, upgradesButton, quitButton)
};

// One thing for sale: its price, a notice (why it cannot be bought, or how many are held) and
// the buy button.
class ShopItemView : public engine::Component {
public:
    // The container of the notice, separate from its text, so the notice can be shown or hidden
    // without changing the wording.
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::ui::Text> noticeText;
    engine::Ref<engine::ui::Text> costText;
    // Pressing it only signals a wish to buy; the shop decides whether the purchase goes through.
    engine::Ref<engine::ui::Button> buyButton;

    engine::GameObject* Notice() const { return notice.Get(); }
    engine::ui::Text* NoticeText() const { return noticeText.Get(); }
    engine::ui::Text* CostText() const { return costText.Get(); }
    engine::ui::Button* BuyButton() const { return buyButton.Get(); }

    ENGINE_FIELDS(ShopItemView, notice, noticeText, costText, buyButton)
};

// One upgradable maximum: its level, the maximum now and after the next step, and its price;
// at the last step only the maximum container shows.
class ProgressionItemView : public engine::Component {
public:
    // Holds the maximum as it is now; the field after it belongs to the step on offer.
    engine::Ref<engine::ui::Text> maxPreviousText;
    engine::Ref<engine::ui::Text> maxNextText;
    engine::Ref<engine::ui::Text> costText;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Button> upgradeButton;
    // The two containers are alternatives: this one for a row that can still be upgraded, the
    // other for one that has no further step.
    engine::Ref<engine::GameObject> valuesContainer;
    engine::Ref<engine::GameObject> maximumContainer;

    engine::ui::Text* MaxPreviousText() const { return maxPreviousText.Get(); }
    engine::ui::Text* MaxNextText() const { return maxNextText.Get(); }
    engine::ui::Text* CostText() const { return costText.Get(); }
    engine::ui::Text* LevelText() const { return levelText.Get(); }
    engine::ui::Button* UpgradeButton() const { return upgradeButton.Get(); }
    engine::GameObject* ValuesContainer() const { return valuesContainer.Get(); }
    engine::GameObject* MaximumContainer() const { return maximumContainer.Get(); }

    ENGINE_FIELDS(ProgressionItemView, maxPreviousText, maxNextText, costText, levelText, upgradeButton,
                  valuesContainer, maximumContainer)
};

// The items page.
class TerminalItemsView : public engine::Component {
public:
    // The items presenter locks these four references directly in its constructor, so they have to
    // be set by the time it is built.
    engine::Ref<ShopItemView> flashlight;
    engine::Ref<ShopItemView> tuna;
    engine::Ref<ShopItemView> snack;
    engine::Ref<ShopItemView> adrenaline;
    // The root that Show and Hide switch, kept apart from the terminal's own root so the page can
    // close while the main screen stays.
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::ui::Button> returnButton;

    ShopItemView* Flashlight() const { return flashlight.Get(); }
    ShopItemView* Tuna() const { return tuna.Get(); }
    ShopItemView* Snack() const { return snack.Get(); }
    ShopItemView* Adrenaline() const { return adrenaline.Get(); }
    engine::ui::Button* ReturnButton() const { return returnButton.Get(); }

    void Show() { terminal_detail::SetActive(screen, true); }
    void Hide() { terminal_detail::SetActive(screen, false); }
    // Tells about this page's own object only; it does not ask whether the main terminal screen is
    // active.
    bool IsShown() const { return screen.Get() && screen->ActiveSelf(); }

    ENGINE_FIELDS(TerminalItemsView, flashlight, tuna, snack, adrenaline, screen, returnButton)
};

// The upgrades page.
class TerminalUpgradesView : public engine::Component {
public:
    // Read once, when the upgrades presenter is constructed; pointing one at another row later
    // would not reach the presenter already built.
    engine::Ref<ProgressionItemView> oxygenUpgrade;
    engine::Ref<ProgressionItemView> staminaUpgrade;
    engine::Ref<ProgressionItemView> energyUpgrade;
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::ui::Button> returnButton;

    ProgressionItemView* Oxygen() const { return oxygenUpgrade.Get(); }
    ProgressionItemView* Stamina() const { return staminaUpgrade.Get(); }
    ProgressionItemView* Energy() const { return energyUpgrade.Get(); }
    engine::ui::Button* ReturnButton() const { return returnButton.Get(); }

    // Does not refresh the rows. Go through the presenter's Show to have current levels and costs
    // on the page.
    void Show() { terminal_detail::SetActive(screen, true); }
    void Hide() { terminal_detail::SetActive(screen, false); }
    bool IsShown() const { return screen.Get() && screen->ActiveSelf(); }

    ENGINE_FIELDS(TerminalUpgradesView, oxygenUpgrade, staminaUpgrade, energyUpgrade, screen, returnButton)
};

// Where a bought flashlight appears.
class TerminalSpawnView : public engine::Component {
public:
    // Supplies both position and rotation for the new unit. Left unset, it makes the flashlight
    // unavailable: the purchase is refused before payment.
    engine::Ref<engine::Transform> position;

    engine::Transform* Position() const { return position.Get(); }

    ENGINE_FIELDS(TerminalSpawnView, position)
};

}  // namespace game

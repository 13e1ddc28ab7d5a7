/*
 * Holds the scene references through which the mission's texts and banner animations are reached,
 * split between a HUD view and a board view. Neither class has logic of its own: a user asks a
 * getter for a raw pointer and then runs or fills what it points to. Each getter resolves its Ref
 * at the time of the call.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// The mission's banners on the HUD and their texts.
class UIMissionSystemView : public engine::Component {
public:
    // The completed mission has a hide animation of its own, while the day and fired banners have
    // just a show animation here.
    engine::Ref<AbstractRunnable> showDayRunnable;
    engine::Ref<AbstractRunnable> showFiredRunnable;
    engine::Ref<AbstractRunnable> showCompleteRunnable;
    engine::Ref<AbstractRunnable> hideCompleteRunnable;
    engine::Ref<engine::ui::Text> day;
    engine::Ref<engine::ui::Text> daysLeft;
    engine::Ref<engine::ui::Text> quota;
    engine::Ref<engine::ui::Text> duty;

    // These getters hand out pointers without ownership, so they are better asked for again than
    // stored.
    AbstractRunnable* ShowDayRunnable() const { return showDayRunnable.Get(); }
    AbstractRunnable* ShowFiredRunnable() const { return showFiredRunnable.Get(); }
    AbstractRunnable* ShowCompleteRunnable() const { return showCompleteRunnable.Get(); }
    AbstractRunnable* HideCompleteRunnable() const { return hideCompleteRunnable.Get(); }
    engine::ui::Text* Day() const { return day.Get(); }
    engine::ui::Text* DaysLeft() const { return daysLeft.Get(); }
    engine::ui::Text* Quota() const { return quota.Get(); }
    engine::ui::Text* Duty() const { return duty.Get(); }

    // Every reference above is repeated in this list; a new field has to be added in both places.
    ENGINE_FIELDS(UIMissionSystemView, showDayRunnable, showFiredRunnable, showCompleteRunnable,
                  hideCompleteRunnable, day, daysLeft, quota, duty)
};

// The mission board on the ship: quota progress, days survived, deadline, survival record.
class MissionSystemView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> deadline;
    engine::Ref<engine::ui::Text> quota;
    engine::Ref<engine::ui::Text> survived;
    engine::Ref<engine::ui::Text> survivalRecord;

    engine::ui::Text* Deadline() const { return deadline.Get(); }
    engine::ui::Text* Quota() const { return quota.Get(); }
    engine::ui::Text* Survived() const { return survived.Get(); }
    engine::ui::Text* SurvivalRecord() const { return survivalRecord.Get(); }

    // Same rule as for the HUD view: declare a text, then list it here.
    ENGINE_FIELDS(MissionSystemView, deadline, quota, survived, survivalRecord)
};

}  // namespace game

/*
 * Turns the easing names held by animation parameters into the tween engine's curves, through one
 * constant table and a lookup with a fallback.
 */
#include "game/core/animation/EasingMap.h"

namespace game {

using engine::tween::Ease;

const std::map<EasingName, Ease> EasingMap::Easings = {
    {EasingName::EaseLinear, Ease::Linear},          {EasingName::EaseIn, Ease::InQuad},
    {EasingName::EaseInStrong, Ease::InQuart},       {EasingName::EaseOut, Ease::OutQuad},
    {EasingName::EaseOutStrong, Ease::OutQuart},     {EasingName::EaseInOut, Ease::InOutQuad},
    {EasingName::EaseInOutStrong, Ease::InOutQuart}, {EasingName::EaseInBack, Ease::InBack},
    {EasingName::EaseOutBack, Ease::OutBack},        {EasingName::EaseInOutBack, Ease::InOutBack},
    {EasingName::EaseSpring, Ease::Spring},          {EasingName::EaseBounce, Ease::OutBounce},
    {EasingName::EaseWobble, Ease::Wobble},
};

Ease EasingMap::GetEasing(EasingName name) {
    // A lookup with find handles unknown names without an exception: a stored 99 has no entry and
    // yields InOutQuad.
    const auto it = Easings.find(name);
    return it != Easings.end() ? it->second : Ease::InOutQuad;
}

}  // namespace game

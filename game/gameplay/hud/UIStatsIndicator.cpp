/*
 * Converts a fraction into the fill amount of a bar's image.
 */
#include "game/gameplay/hud/UIStatsIndicator.h"

#include <algorithm>
#include <cmath>

namespace game {

void UIStatsIndicator::SetValue(float percent) {
    engine::ui::Image* image = fill.Get();
    if (!image) return;
    // With a range of 0.1 to 0.9, a fraction of 0.25 fills to 0.3, or to 0.7 when inverted.
    float shown = inverted ? 1.0f - percent : percent;
    // std::clamp would let NaN through, so it is caught first.
    shown = std::isnan(shown) ? 0.0f : std::clamp(shown, 0.0f, 1.0f);
    image->SetFillAmount(minValue + shown * (maxValue - minValue));
}

}  // namespace game

#pragma once

#include "engine/core/Event.h"

namespace game {

// Pauses and resumes game time (the settings screen, adverts) and tells listeners. Online
// games turn skipping on so that they are never frozen. Pauses do not nest: every call
// raises its event, whatever the time scale was.
class TimeScaleService {
public:
    void SetSkipScale(bool enabled) { _skipScale = enabled; }
    bool IsSkippingScale() const { return _skipScale; }

    void Pause();
    void Play();

    engine::Event<> OnPauseEvent;
    engine::Event<> OnPlayEvent;

private:
    bool _skipScale = false;
};

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/core/Event.h"

namespace game {

// Carries the news of a new mission day from the mission cycle to whoever listens. It keeps no
// day of its own.
class CalendarService {
public:
    engine::Event<int32_t> OnDayChangedEvent;

    // Raised by the mission system when it takes a new quota, with the new mission day.
    void SetDay(int32_t day) { OnDayChangedEvent.Raise(day); }
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/Analytics.h"

namespace game {

enum class EventParamType : int32_t { None = 0, Double = 1, Int = 2, Long = 3, String = 4, Parameters = 5 };

// How an Event carries its parameters.
enum class ParamSource : int32_t {
    None = 0,   // no parameters
    One = 1,    // one parameter, in Parameter
    Array = 2,  // a list of SDK parameters, in Parameters
};

// One named analytics parameter of one kind; the values of the other kinds stay zero (the
// string empty).
struct Param {
    std::string ParameterName;
    EventParamType ParameterType = EventParamType::None;
    double DoubleValue = 0.0;
    int32_t IntValue = 0;
    int64_t LongValue = 0;
    std::string StringValue;

    Param() = default;
    Param(std::string name, std::string value)
        : ParameterName(std::move(name)),
          ParameterType(EventParamType::String),
          StringValue(std::move(value)) {}
    Param(std::string name, const char* value) : Param(std::move(name), std::string(value)) {}
    Param(std::string name, double value)
        : ParameterName(std::move(name)), ParameterType(EventParamType::Double), DoubleValue(value) {}
    Param(std::string name, int32_t value)
        : ParameterName(std::move(name)), ParameterType(EventParamType::Int), IntValue(value) {}
    Param(std::string name, int64_t value)
        : ParameterName(std::move(name)), ParameterType(EventParamType::Long), LongValue(value) {}
};

// An event as it waits in the queue and is sent.
struct Event {
    std::string Name;
    game::ParamSource ParamSource = game::ParamSource::None;
    Param Parameter;
    std::vector<engine::sdk::AnalyticsParameter> Parameters;
};

}  // namespace game

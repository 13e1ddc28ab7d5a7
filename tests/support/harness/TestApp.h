#pragma once

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace harness {

// A headless application whose log is captured, made current for the test's duration.
struct TestApp {
    explicit TestApp(engine::ApplicationSettings settings = {})
        : log(std::make_shared<engine::CapturingLogSink>()), app(settings) {
        app.SetLogSink(log);
        app.MakeCurrent();
    }

    std::shared_ptr<engine::CapturingLogSink> log;
    engine::Application app;
};

}  // namespace harness

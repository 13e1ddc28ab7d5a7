#pragma once

#include "engine/core/Disposable.h"

namespace game {

// A movement or rotation of a monster, run once per frame by its agent while not finished.
class IAction : public engine::IDisposable {
public:
    ~IAction() override = default;
    virtual void Execute() = 0;
    virtual bool IsFinished() const = 0;
};

// Runs Process while not finished.
class AbstractAction : public IAction {
public:
    void Execute() override {
        if (!Finished) Process();
    }
    bool IsFinished() const override { return Finished; }
    void Dispose() override {}

protected:
    virtual void Process() = 0;

    bool Finished = false;
};

}  // namespace game

#pragma once

namespace engine {

// Whoever creates a disposable (a scope, a register) calls Dispose exactly once.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace engine

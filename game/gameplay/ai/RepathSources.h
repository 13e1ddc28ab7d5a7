#pragma once

namespace game {

class AIAgent;
class AIPath;
class IAISeeker;
class IPositionSource;

// How the follow action asks for a new path.
class IRepath {
public:
    virtual ~IRepath() = default;
    virtual void Repath() = 0;
};

// A path from where the agent stands to the source's position, at every call.
class RepathPositionSource final : public IRepath {
public:
    void Set(IAISeeker& seeker, AIAgent& agent, IPositionSource& source) {
        _seeker = &seeker;
        _agent = &agent;
        _source = &source;
    }
    void Repath() override;

private:
    IAISeeker* _seeker = nullptr;
    AIAgent* _agent = nullptr;
    IPositionSource* _source = nullptr;
};

// A prepared path, started at the first call only.
class RepathDirectSource final : public IRepath {
public:
    void Set(IAISeeker& seeker, AIPath& path) {
        _seeker = &seeker;
        _path = &path;
        _started = false;
    }
    void Repath() override;

private:
    IAISeeker* _seeker = nullptr;
    AIPath* _path = nullptr;
    bool _started = false;
};

}  // namespace game

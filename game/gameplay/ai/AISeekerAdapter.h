#pragma once

#include <deque>

#include "engine/core/Subscription.h"
#include "engine/nav/Path.h"
#include "engine/nav/Seeker.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/ai/AIPathfinding.h"

namespace game {

// A monster's path requester over the navigation layer's seeker. Paths are lent to the
// actions through a few reused wrappers, each holding a claim on its path only while the
// action keeps it, so requests allocate nothing once the wrappers exist.
class AISeekerAdapter final : public IAISeeker {
public:
    explicit AISeekerAdapter(engine::nav::Seeker& seeker);
    ~AISeekerAdapter() override;

    void StartPath(const engine::Vector3& from, const engine::Vector3& to) override;
    void StartPath(AIPath& prepared) override;
    AIPath& CreateFleePath(const engine::Vector3& start, const engine::Vector3& avoid, int32_t searchLength,
                           int32_t spread, float aimStrength) override;
    void CancelCurrentPathRequest() override;
    bool IsDone() const override;

private:
    class NavPath final : public AIPath {
    public:
        const std::vector<engine::Vector3>& GetPoints() const override;
        bool HasError() const override;
        void Claim(const void* owner) override;
        void Release(const void* owner) override;

        bool IsFree() const { return !_claim.Get() && !_lent; }
        void Lend(engine::nav::Path& path) {
            _path = &path;
            _lent = true;
        }
        void EndLoan() {
            _lent = false;
            if (!_claim.Get()) _path = nullptr;
        }
        void Prepare(engine::nav::PathHandle handle) {
            _claim = std::move(handle);
            _path = _claim.Get();
        }
        engine::nav::PathHandle& Handle() { return _claim; }
        void Clear() {
            _claim.Release();
            _path = nullptr;
        }

    private:
        engine::nav::Path* _path = nullptr;
        engine::nav::PathHandle _claim;
        const void* _owner = nullptr;
        bool _lent = false;
    };

    NavPath& FreeWrapper();
    void OnSeekerPathComplete(engine::nav::Path& path);

    engine::Ref<engine::nav::Seeker> _seeker;
    // Never shrinks or moves: the actions point at its elements.
    std::deque<NavPath> _wrappers;
    // The prepared flee path not started yet; a new one replaces it.
    NavPath* _prepared = nullptr;
    engine::Subscription _completeSubscription;
};

}  // namespace game

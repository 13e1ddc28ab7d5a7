/*
 * Passes path requests to a seeker that may already be gone, in which case requests do nothing and
 * IsDone is true. Finished paths reach the listeners of OnPathComplete in a lent wrapper; a
 * listener that claims it there keeps it until the same owner releases it. Flee paths take two
 * calls: CreateFleePath parks one in _prepared, and StartPath hands it on.
 */
#include "game/gameplay/ai/AISeekerAdapter.h"

#include "engine/nav/NavMeshService.h"

namespace game {

namespace {

const std::vector<engine::Vector3> kNoPoints;

}  // namespace

const std::vector<engine::Vector3>& AISeekerAdapter::NavPath::GetPoints() const {
    return _path ? _path->GetVectorPath() : kNoPoints;
}

bool AISeekerAdapter::NavPath::HasError() const {
    return !_path || _path->HasError() || _path->GetVectorPath().empty();
}

void AISeekerAdapter::NavPath::Claim(const void* owner) {
    // The first claim wins: another one while the wrapper is held changes neither path nor owner.
    if (!_path || _claim.Get()) return;
    _claim = _path->Claim();
    _owner = owner;
}

void AISeekerAdapter::NavPath::Release(const void* owner) {
    if (owner != _owner) return;
    _owner = nullptr;
    _claim.Release();
    // A release during the completion event leaves the path readable; EndLoan drops it afterwards.
    if (!_lent) _path = nullptr;
}

AISeekerAdapter::AISeekerAdapter(engine::nav::Seeker& seeker) : _seeker(&seeker) {
    _completeSubscription = seeker.OnPathComplete.Connect(this, &AISeekerAdapter::OnSeekerPathComplete);
}

AISeekerAdapter::~AISeekerAdapter() { _completeSubscription.Reset(); }

AISeekerAdapter::NavPath& AISeekerAdapter::FreeWrapper() {
    // A prepared wrapper whose path could not be made holds no claim and looks free, hence the
    // separate test.
    for (NavPath& wrapper : _wrappers)
        if (wrapper.IsFree() && &wrapper != _prepared) return wrapper;
    return _wrappers.emplace_back();
}

void AISeekerAdapter::StartPath(const engine::Vector3& from, const engine::Vector3& to) {
    if (engine::nav::Seeker* seeker = _seeker.Get()) seeker->StartPath(from, to);
}

void AISeekerAdapter::StartPath(AIPath& prepared) {
    engine::nav::Seeker* seeker = _seeker.Get();
    if (!seeker || &prepared != _prepared) return;
    NavPath& path = *_prepared;
    _prepared = nullptr;
    if (path.Handle()) seeker->StartPath(path.Handle());
    // The seeker holds its own claim while it runs the request.
    path.Clear();
}

AIPath& AISeekerAdapter::CreateFleePath(const engine::Vector3& start, const engine::Vector3& avoid,
                                        int32_t searchLength, int32_t spread, float aimStrength) {
    if (_prepared) _prepared->Clear();
    NavPath& wrapper = FreeWrapper();
    _prepared = &wrapper;
    if (engine::nav::Seeker* seeker = _seeker.Get()) {
        engine::nav::PathHandle handle =
            engine::nav::NavMeshService::Of(*seeker).CreateFleePath(start, avoid, searchLength);
        if (handle) {
            handle->SetSpread(spread);
            handle->SetAimStrength(aimStrength);
        }
        wrapper.Prepare(std::move(handle));
    }
    // Without a seeker or a handle the wrapper stays empty, and its HasError returns true.
    return wrapper;
}

void AISeekerAdapter::CancelCurrentPathRequest() {
    if (engine::nav::Seeker* seeker = _seeker.Get()) seeker->CancelCurrentPathRequest();
}

bool AISeekerAdapter::IsDone() const {
    const engine::nav::Seeker* seeker = _seeker.Get();
    return !seeker || seeker->IsDone();
}

void AISeekerAdapter::OnSeekerPathComplete(engine::nav::Path& path) {
    NavPath& wrapper = FreeWrapper();
    // Lending marks the wrapper as taken, so a flee path created inside a handler gets another
    // one.
    wrapper.Lend(path);
    OnPathComplete.Raise(wrapper);
    wrapper.EndLoan();
}

}  // namespace game

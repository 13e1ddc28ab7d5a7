#pragma once

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/core/Exceptions.h"
#include "engine/net/NetworkObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/units/IRegister.h"
#include "game/core/units/IUnitListeners.h"
#include "game/core/units/UnitView.h"
#include "game/core/utils/OrderedMap.h"

namespace game {

// Owns the model and presenter of every registered unit of one kind, from registration to
// unregistration, and tells its listeners. Lookups by a unit that is not registered throw
// engine::KeyNotFoundException: callers test with the matching Contains first.
//
// The presenter map is walked live (GetPresenters, the replay of AddListener) and stays safe to
// walk while units come and go: a walk sees units registered meanwhile and skips those gone.
template <class TModel, class TPresenter>
class AbstractUnitRegister : public IRegister {
public:
    using PresenterMap = OrderedMap<const UnitView*, std::shared_ptr<TPresenter>>;

    // After a unit is stored; every lookup already finds it.
    engine::Event<UnitView&, const std::shared_ptr<TPresenter>&> OnUnitRegisteredEvent;
    // Before a unit is disposed and forgotten; every lookup still finds it.
    engine::Event<UnitView&, const std::shared_ptr<TPresenter>&> OnUnitUnregisteredEvent;

    ~AbstractUnitRegister() override = default;

    // No replay.
    void AddListener(IUnitUnregisterListener<TPresenter>& listener) {
        OnUnitUnregisteredEvent.Subscribe(&listener,
                                          &IUnitUnregisterListener<TPresenter>::OnUnitUnregistered);
    }
    void RemoveListener(IUnitUnregisterListener<TPresenter>& listener) {
        OnUnitUnregisteredEvent.Unsubscribe(&listener,
                                            &IUnitUnregisterListener<TPresenter>::OnUnitUnregistered);
    }

    // Replays every registered unit in registration order, then subscribes. An error thrown by
    // the listener during the replay reaches the caller and the listener is not subscribed.
    void AddListener(IUnitRegisterListener<TPresenter>& listener) {
        Replay(listener);
        OnUnitRegisteredEvent.Subscribe(&listener, &IUnitRegisterListener<TPresenter>::OnUnitRegistered);
    }
    void RemoveListener(IUnitRegisterListener<TPresenter>& listener) {
        OnUnitRegisteredEvent.Unsubscribe(&listener, &IUnitRegisterListener<TPresenter>::OnUnitRegistered);
    }

    void AddListener(IUnitListener<TPresenter>& listener) {
        auto& registrations = static_cast<IUnitRegisterListener<TPresenter>&>(listener);
        Replay(registrations);
        OnUnitRegisteredEvent.Subscribe(&registrations, &IUnitRegisterListener<TPresenter>::OnUnitRegistered);
        AddListener(static_cast<IUnitUnregisterListener<TPresenter>&>(listener));
    }
    void RemoveListener(IUnitListener<TPresenter>& listener) {
        RemoveListener(static_cast<IUnitRegisterListener<TPresenter>&>(listener));
        RemoveListener(static_cast<IUnitUnregisterListener<TPresenter>&>(listener));
    }

    // A view that is missing, destroyed or already registered is ignored.
    void Register(UnitView& view) override {
        if (!IsAlive(&view) || _presentersByView.Contains(&view)) return;
        std::shared_ptr<TModel> model = CreateModel(view);
        std::shared_ptr<TPresenter> presenter = CreatePresenter(view, model);
        AddPresenter(view, presenter);
        OnUnitRegisteredEvent.Raise(view, presenter);
    }

    // Works on a view whose object is being destroyed (the destroy callback runs while it still
    // counts as alive). The unit is disposed and forgotten even when a listener or the presenter
    // throws; the error then reaches the caller.
    void Unregister(UnitView& view) override {
        const std::shared_ptr<TPresenter>* found = _presentersByView.Find(&view);
        if (!found) return;
        const std::shared_ptr<TPresenter> presenter = *found;
        std::exception_ptr error;
        try {
            OnUnitUnregisteredEvent.Raise(view, presenter);
        } catch (...) {
            error = std::current_exception();
        }
        try {
            presenter->Dispose();
        } catch (...) {
            if (!error) error = std::current_exception();
        }
        RemovePresenter(view);
        if (error) std::rethrow_exception(error);
    }

    // Null when the view's presenter is not a T.
    template <class T>
    std::shared_ptr<T> GetPresenter(const UnitView& view) const {
        return std::dynamic_pointer_cast<T>(GetPresenter(view));
    }
    const std::shared_ptr<TPresenter>& GetPresenter(const UnitView& view) const {
        if (const auto* found = _presentersByView.Find(&view)) return *found;
        throw engine::KeyNotFoundException("The unit '" + view.GetName() + "' is not registered");
    }
    const std::shared_ptr<TPresenter>& GetPresenter(const TModel& model) const {
        auto it = _presentersByModel.find(&model);
        if (it == _presentersByModel.end())
            throw engine::KeyNotFoundException("The unit model " + std::to_string(model.runtimeId) +
                                               " is not registered");
        return it->second;
    }
    // The live map, in registration order: walk it, do not change it.
    const PresenterMap& GetPresenters() const { return _presentersByView; }
    const std::shared_ptr<TModel>& GetModel(const UnitView& view) const { return GetPresenter(view)->Model; }

    // False for a missing or destroyed view.
    bool ContainsPresenter(const UnitView* view) const {
        return IsAlive(view) && _presentersByView.Contains(view);
    }
    bool ContainsPresenter(const TModel* model) const {
        return model != nullptr && _presentersByModel.find(model) != _presentersByModel.end();
    }

    size_t Count() const { return _presentersByView.Size(); }

    // The networked object stored when the unit registered (online units carry one; single
    // player's never do).
    bool ContainsNetworkObject(const UnitView* view) const {
        return view != nullptr && _networkObjects.find(view) != _networkObjects.end();
    }
    engine::net::NetworkObject& GetNetworkObject(const UnitView& view) const {
        auto it = _networkObjects.find(&view);
        engine::net::NetworkObject* object = it != _networkObjects.end() ? it->second.Get() : nullptr;
        if (!object)
            throw engine::KeyNotFoundException("The unit '" + view.GetName() + "' has no networked object");
        return *object;
    }
    bool ContainsNetworkObject(const TModel* model) const {
        if (!ContainsPresenter(model)) return false;
        const UnitView* view = GetPresenter(*model)->GetView();
        return ContainsNetworkObject(view);
    }
    engine::net::NetworkObject& GetNetworkObject(const TModel& model) const {
        const UnitView* view = GetPresenter(model)->GetView();
        if (!view) throw engine::KeyNotFoundException("The unit model has no view");
        return GetNetworkObject(*view);
    }
    // False when the networked object is missing or its object carries no unit.
    bool ContainsPresenter(const engine::net::NetworkObject* object) const {
        if (object == nullptr || object->IsDestroyed()) return false;
        return ContainsPresenter(object->GetGameObject().template GetComponent<UnitView>());
    }
    const std::shared_ptr<TPresenter>& GetPresenter(const engine::net::NetworkObject& object) const {
        const UnitView* view = object.GetGameObject().template GetComponent<UnitView>();
        if (!view) throw engine::KeyNotFoundException("The networked object carries no unit");
        return GetPresenter(*view);
    }
    const std::shared_ptr<TModel>& GetModel(const engine::net::NetworkObject& object) const {
        return GetPresenter(object)->Model;
    }

protected:
    virtual std::shared_ptr<TModel> CreateModel(UnitView& view) = 0;
    // A new presenter, initialised before anyone hears of the unit.
    virtual std::shared_ptr<TPresenter> CreatePresenter(UnitView& view, std::shared_ptr<TModel> model) {
        auto presenter = std::make_shared<TPresenter>();
        presenter->Initialize(view, std::move(model));
        return presenter;
    }

    void AddPresenter(UnitView& view, const std::shared_ptr<TPresenter>& presenter) {
        _presentersByModel[presenter->Model.get()] = presenter;
        _presentersByView.TryAdd(&view, presenter);
        if (auto* object = view.GetGameObject().template GetComponent<engine::net::NetworkObject>())
            _networkObjects[&view] = object;
    }

    void RemovePresenter(UnitView& view) {
        if (const auto* found = _presentersByView.Find(&view))
            _presentersByModel.erase((*found)->Model.get());
        _presentersByView.Remove(&view);
        _networkObjects.erase(&view);
    }

private:
    static bool IsAlive(const UnitView* view) {
        return view != nullptr && !view->IsDestroyed() && !view->weak_from_this().expired();
    }

    void Replay(IUnitRegisterListener<TPresenter>& listener) {
        // Units registered by the listener itself during the replay are reached too.
        for (const auto& [view, presenter] : _presentersByView) {
            const std::shared_ptr<TPresenter> keep = presenter;
            listener.OnUnitRegistered(*const_cast<UnitView*>(view), keep);
        }
    }

    PresenterMap _presentersByView;
    std::unordered_map<const TModel*, std::shared_ptr<TPresenter>> _presentersByModel;
    std::unordered_map<const UnitView*, engine::Ref<engine::net::NetworkObject>> _networkObjects;
};

}  // namespace game

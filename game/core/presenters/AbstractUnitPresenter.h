#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/units/UnitView.h"

namespace game {

// The behaviour of one registered unit. Its register creates it, calls Initialize before anyone
// hears of the unit, and disposes it when the unit leaves. View and Transform become null once
// the unit's object is destroyed (they are still set while the unregistration is told).
template <class T>
class AbstractUnitPresenter : public engine::IDisposable {
public:
    using ModelType = T;

    engine::Ref<engine::Transform> Transform;
    engine::Ref<UnitView> View;
    std::shared_ptr<T> Model;

    ~AbstractUnitPresenter() override = default;

    // Subclasses call this first.
    virtual void Initialize(UnitView& view, std::shared_ptr<T> model) {
        View = &view;
        // Keeps the view's memory while the presenter lives, so that the registers, keyed by
        // view, never meet another view at a reused address.
        _viewLifetime = std::shared_ptr<UnitView>(view.shared_from_this(), &view);
        Transform = &view.GetTransform();
        Model = std::move(model);
    }

    void Dispose() override {}

    const std::shared_ptr<T>& GetModel() const { return Model; }
    UnitView* GetView() const { return View.Get(); }
    engine::Transform* GetTransform() const { return Transform.Get(); }

private:
    std::shared_ptr<UnitView> _viewLifetime;
};

}  // namespace game

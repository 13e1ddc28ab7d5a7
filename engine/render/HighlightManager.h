#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine::render {

// Draws an outline around the objects it is given. Nothing is drawn headless: the set of
// outlined objects is the state, for the game to change and tests to read. An object that is
// destroyed drops out of the set by itself.
class HighlightManager : public Component {
public:
    // Outlines the object and everything under it; selecting it again changes nothing.
    void SelectObject(Transform& target);
    void UnselectObject(const Transform& target);
    void Clear() { _selected.clear(); }

    bool IsSelected(const Transform& target) const;
    // Outlined objects that still exist.
    std::size_t SelectedCount() const;

    ENGINE_FIELDS(HighlightManager)

private:
    std::vector<Ref<Transform>> _selected;
};

}  // namespace engine::render

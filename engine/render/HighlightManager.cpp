/*
 * Holds the selected transforms as references that read null once their object is destroyed;
 * changes to the selection sweep those out, while queries just pass over them.
 */
#include "engine/render/HighlightManager.h"

#include <algorithm>

namespace engine::render {

void HighlightManager::SelectObject(Transform& target) {
    // Keeps each transform in the list at most once, so the count is not inflated.
    if (IsSelected(target)) return;
    std::erase_if(_selected, [](const Ref<Transform>& held) { return !held; });
    _selected.emplace_back(target);
}

void HighlightManager::UnselectObject(const Transform& target) {
    std::erase_if(_selected, [&](const Ref<Transform>& held) { return !held || held.Get() == &target; });
}

bool HighlightManager::IsSelected(const Transform& target) const {
    return std::any_of(_selected.begin(), _selected.end(),
                       [&](const Ref<Transform>& held) { return held.Get() == &target; });
}

std::size_t HighlightManager::SelectedCount() const {
    return static_cast<std::size_t>(std::count_if(_selected.begin(), _selected.end(),
                                                  [](const Ref<Transform>& held) { return bool(held); }));
}

}  // namespace engine::render

/*
 * Turns the input enums into text and decides whether a binding fits a mask. Matches compares the
 * text fields first and then hands each group of the mask to HasGroup. Both walk their
 * ';'-separated lists with the same splitter, so empty entries are treated alike on either side.
 * Nothing here keeps state.
 */
#include "engine/input/InputRecords.h"

#include <cctype>

namespace engine::input {

namespace {

// Compares byte by byte through the C locale functions. The cast to unsigned char is needed
// because std::tolower has undefined behaviour for negative values, which a plain char can hold.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Skips empty entries, so "A;;B;" calls `f` with "A" and then "B". The views passed point into the
// caller's text and must not outlive it.
template <class F>
void ForEachGroup(std::string_view groups, F&& f) {
    while (!groups.empty()) {
        const size_t semicolon = groups.find(';');
        const std::string_view group = groups.substr(0, semicolon);
        if (!group.empty()) f(group);
        if (semicolon == std::string_view::npos) break;
        groups.remove_prefix(semicolon + 1);
    }
}

}  // namespace

const char* ToString(InputActionType type) {
    switch (type) {
        case InputActionType::Value:
            return "Value";
        case InputActionType::Button:
            return "Button";
        case InputActionType::PassThrough:
            return "PassThrough";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "?";
}

const char* ToString(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled:
            return "Disabled";
        case InputActionPhase::Waiting:
            return "Waiting";
        case InputActionPhase::Started:
            return "Started";
        case InputActionPhase::Performed:
            return "Performed";
        case InputActionPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

const char* ToString(InputActionChange change) {
    switch (change) {
        case InputActionChange::ActionEnabled:
            return "ActionEnabled";
        case InputActionChange::ActionDisabled:
            return "ActionDisabled";
        case InputActionChange::ActionMapEnabled:
            return "ActionMapEnabled";
        case InputActionChange::ActionMapDisabled:
            return "ActionMapDisabled";
        case InputActionChange::ActionStarted:
            return "ActionStarted";
        case InputActionChange::ActionPerformed:
            return "ActionPerformed";
        case InputActionChange::ActionCanceled:
            return "ActionCanceled";
        case InputActionChange::BoundControlsAboutToChange:
            return "BoundControlsAboutToChange";
        case InputActionChange::BoundControlsChanged:
            return "BoundControlsChanged";
    }
    return "?";
}

bool InputBinding::HasGroup(std::string_view group) const {
    bool found = false;
    ForEachGroup(groups, [&](std::string_view own) { found |= EqualsIgnoreCase(own, group); });
    return found;
}

// An empty mask field puts no condition on the binding, so a wholly empty mask matches everything.
// `id` is compared with case, unlike the other fields.
bool InputBinding::Matches(const InputBinding& mask) const {
    if (!mask.name.empty() && !EqualsIgnoreCase(mask.name, name)) return false;
    if (!mask.id.empty() && mask.id != id) return false;
    if (!mask.path.empty() && !EqualsIgnoreCase(mask.path, path)) return false;
    if (!mask.action.empty() && !EqualsIgnoreCase(mask.action, action)) return false;
    if (mask.groups.empty()) return true;
    bool any = false;
    // One shared group is enough: mask "Pad;Touch" fits a binding with "touch;Pen". A mask of just
    // ";" names no group and so matches nothing.
    ForEachGroup(mask.groups, [&](std::string_view group) { any |= HasGroup(group); });
    return any;
}

}  // namespace engine::input

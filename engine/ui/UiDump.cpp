/*
 * Walks the object hierarchy depth first and writes one text line for each visible item worth
 * reporting. Both entry points create a Dumper, feed it root objects and take the finished text.
 * At each object the walk first tests visibility, then gathers the labels of its controls, then
 * describes its components, and only then goes down to the children. That order lets a label be
 * recognised and skipped when the walk reaches it on its own.
 */
#include "engine/ui/UiDump.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

namespace {

// Whole numbers print whole (sliders counting players or rounds), others to four significant
// digits so that float noise stays out of the log.
std::string Number(float v) {
    char buffer[32];
    const double d = static_cast<double>(v) + 0.0;  // no "-0"
    // 3.0 prints as "3" and 0.33333 as "0.3333". The 1e9 limit keeps the plain form well within
    // the buffer; infinity fails it and NaN fails the equality, so both take the other branch.
    if (d == std::floor(d) && std::fabs(d) < 1e9)
        std::snprintf(buffer, sizeof buffer, "%.0f", d);
    else
        std::snprintf(buffer, sizeof buffer, "%.4g", d);
    return buffer;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Carries the text and the set of claimed labels through one walk. The set is shared by all roots
// visited with the same instance.
class Dumper {
public:
    void Visit(const GameObject& go, int depth) {
        // Returning here drops the whole subtree, since children are reached only through this
        // call.
        if (!go.ActiveInHierarchy() || !CanvasesEnabled(go)) return;
        // The product, not any single group: a group that ignores its parents can bring a
        // faded subtree back.
        if (GroupAlpha(go) <= 0.0f) return;

        // A control's label may sit on the control's own object ahead of it.
        for (const auto& c : go.GetAllComponents())
            if (auto* control = dynamic_cast<Selectable*>(c.get());
                control && !c->IsDestroyed() && c->IsEnabled())
                if (Text* label = control->GetLabel()) _labels.insert(label);

        const std::string indent(static_cast<size_t>(depth) * 2, ' ');
        // A second pass, because the first must have claimed every label on this object before any
        // Text is described.
        for (const auto& c : go.GetAllComponents()) {
            if (c->IsDestroyed() || !c->IsEnabled()) continue;
            // An empty description means the component has nothing to report, so no blank line is
            // written.
            std::string line = Describe(*c, go.GetName());
            if (!line.empty()) _out += indent + line + "\n";
        }
        Transform& t = go.GetTransform();
        for (size_t i = 0; i < t.GetChildCount(); ++i) Visit(t.GetChild(i)->GetGameObject(), depth + 1);
    }

    // Moves the text out, so it is meant as the last call on a dumper.
    std::string Take() { return std::move(_out); }

private:
    // A disabled label adds nothing, not even empty quotes; the leading space belongs to the label
    // so the line stays evenly spaced.
    static std::string LabelOf(const Selectable& control) {
        Text* label = control.GetLabel();
        return label && label->IsEnabled() ? " " + Quoted(label->text) : "";
    }

    std::string Describe(Component& c, const std::string& name) {
        if (auto* button = dynamic_cast<Button*>(&c))
            return "Button " + name + LabelOf(*button) +
                   (button->IsInteractable() ? " interactable" : " not interactable");
        if (auto* toggle = dynamic_cast<Toggle*>(&c))
            return "Toggle " + name + LabelOf(*toggle) + (toggle->isOn ? " on" : " off");
        if (auto* slider = dynamic_cast<Slider*>(&c))
            return "Slider " + name + " " + Number(slider->GetValue());
        if (auto* field = dynamic_cast<InputField*>(&c))
            return "InputField " + name + " " + Quoted(field->text);
        if (auto* text = dynamic_cast<Text*>(&c)) {
            // Already claimed by a control on this object or above it.
            if (_labels.contains(text)) return "";
            return "Text " + name + " " + Quoted(text->text);
        }
        // Full images are left silent.
        if (auto* image = dynamic_cast<Image*>(&c); image && image->GetFillAmount() < 1.0f)
            return "Image " + name + " fill " + Number(image->GetFillAmount());
        return "";
    }

    std::string _out;
    std::unordered_set<const Text*> _labels;
};

}  // namespace

std::string DumpVisibleUi() {
    Dumper dumper;
    for (Scene* scene : SceneManager::Current().GetAllLoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) dumper.Visit(*root, 0);
    return dumper.Take();
}

// The activity test looks at the hierarchy above as well, so a root under an inactive parent gives
// an empty string.
std::string DumpVisibleUi(const GameObject& root) {
    Dumper dumper;
    dumper.Visit(root, 0);
    return dumper.Take();
}

}  // namespace engine::ui

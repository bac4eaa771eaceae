#pragma once
#include <functional>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Graphic.h"

namespace platform {

/// Base of the controls the pointer presses: buttons, switches, text fields. The press goes to the
/// control on the topmost graphic under the pointer (or on the nearest parent of that graphic).
/// An inert control takes no press; what it blocks depends on its graphics and their groups.
class Selectable : public Component {
public:
    /// Whether presses do anything. Inert controls show `disabledColor`.
    bool interactable = true;
    /// The graphic the control tints; its own object's graphic when not set.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable, active and enabled, and no canvas group above turns interaction off.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    /// For the UI system: the pointer went down on this control (only while it is interactable).
    virtual void OnPress() {}
    /// For the UI system: the pointer is held on it, or not.
    void SetPressed(bool pressed) { pressed_ = pressed; }
    /// For the UI system: tints the target graphic for the current state.
    void UpdateTint();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T>
    static void AddSelectableFields(Fields<T>& f) {
        f.Add("interactable", &T::interactable);
        f.Add("targetGraphic", &T::targetGraphic);
        f.Add("normalColor", &T::normalColor);
        f.Add("pressedColor", &T::pressedColor);
        f.Add("disabledColor", &T::disabledColor);
    }

private:
    bool pressed_ = false;
};

/// Calls each binding in order. A binding whose written argument has the type of `value` gets
/// `value` instead (a switch's new state, a field's text); others keep their own argument.
void InvokeBindings(const std::vector<Binding>& bindings, const BindingArg& value = {});

/// Listeners added from code, called after the bindings from content.
template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;
    /// Returns an id for Remove.
    int Add(Fn fn) {
        listeners_.push_back({next_, std::move(fn)});
        return next_++;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { listeners_.clear(); }
    size_t size() const { return listeners_.size(); }
    /// Each call is guarded: a throwing listener is logged and the others still run.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy) Engine::Guard("UI listener", [&] { e.fn(args...); });
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> listeners_;
    int next_ = 1;
};

}  // namespace platform

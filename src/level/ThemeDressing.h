#pragma once
#include "platform/core/Component.h"

/// A prop dressed for every theme: its children are its looks, one per theme in theme order
/// (warehouse, rooftop, casino, docks, mansion), all inactive. When the prop wakes it shows the
/// current theme's look and removes the others; what the prop does in play (its colliders, on itself) is the same
/// in every theme. A prop with fewer looks repeats them.
class ThemeDressing : public platform::Behaviour {
public:
    void Awake() override;
};

/// Registers ThemeDressing. Idempotent.
void RegisterThemeDressing();

/*
 * Switches off one renderer on its own object at start, leaving the object itself active.
 */
#include "level/DisableRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

void DisableRenderer::Start() {
    if (auto* mesh = gameObject().GetComponent<platform::MeshRenderer>()) {
        mesh->SetEnabled(false);
        // Stops here so that a second renderer on the object keeps its state.
        return;
    }
    if (auto* any = gameObject().GetComponent<platform::Renderer>()) any->SetEnabled(false);
}

void RegisterDisableRenderer() { platform::TypeRegistry::Get().Register<DisableRenderer>("DisableRenderer"); }

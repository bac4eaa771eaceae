#pragma once

namespace platform {
class Engine;
/// Registers the UI component types (RectTransform, Canvas, CanvasGroup, Image, Text, Button,
/// Toggle, InputField) and the sprite asset loaders (".png" files, "Sprite" JSON assets). Idempotent.
void RegisterUiTypes();
/// Adds the UI system (layout, pointer events, drawing over the scene) and registers the UI types.
/// Install it after the renderer. Idempotent per engine.
void InstallUi(Engine& engine);
}  // namespace platform

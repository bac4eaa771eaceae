/*
 * Makes the UI usable by an engine: component classes go into the type registry under the names
 * given here, loaders for sprites and string tables go into Content, and InstallUi then adds the
 * system that runs them.
 */
#include "platform/ui/UiModule.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Strings.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void RegisterUiTypes() {
    // RectTransform takes over Transform's fields, so those must be registered first.
    RegisterCoreTypes();
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Toggle>("Toggle");
    r.Register<InputField>("InputField");
    // Returning unique_ptr<Asset> hands the loaded sprite over as its base type.
    Content::RegisterJsonAsset("Sprite", [](const Json& j, LoadContext& ctx, const std::string& path) {
        return std::unique_ptr<Asset>(Sprite::FromJson(j, ctx, path));
    });
    Content::RegisterJsonAsset("Strings", &Strings::Load);
    Content::RegisterFileAsset(".png", [](const std::filesystem::path& file, std::string& error) {
        return std::unique_ptr<Asset>(Sprite::FromPng(file, error));
    });
}

// Declared here rather than in UiModule.h, so this signature must be kept in step with the
// definition by hand.
void RegisterUiAnimatedProperties();

void InstallUi(Engine& engine) {
    RegisterUiTypes();
    RegisterUiAnimatedProperties();
    // Binding a UiSystem takes the renderer's overlay callback, so a repeated install must not add
    // a second one.
    if (!engine.GetSystem<UiSystem>()) engine.AddSystem(std::make_unique<UiSystem>());
}

}  // namespace platform

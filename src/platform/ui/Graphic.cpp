#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(&transform()); }

// Showing or hiding a graphic (or anything above it) changes what its canvas draws.
void Graphic::OnEnable() { UiSystem::MarkChanged(); }

void Graphic::OnDisable() { UiSystem::MarkChanged(); }

}  // namespace platform

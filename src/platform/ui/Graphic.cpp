#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

}  // namespace platform

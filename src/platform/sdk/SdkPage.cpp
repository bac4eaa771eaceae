#include "platform/sdk/SdkPage.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace platform {
namespace {
// Window pixels of drag per paragraph: about a line of body text on a phone.
constexpr float kDragStep = 60.0f;
}  // namespace

void SdkPage::ScrollBy(int steps) {
    const int last = std::max(0, static_cast<int>(paragraphs.size()) - visible);
    first_ = std::clamp(first_ + steps, 0, last);
    Refresh();
}

void SdkPage::Refresh() {
    std::string text;
    const int end = std::min(static_cast<int>(paragraphs.size()), first_ + visible);
    for (int i = first_; i < end; ++i) text += (text.empty() ? "" : "\n\n") + paragraphs[static_cast<size_t>(i)];
    if (Text* b = body.get()) b->SetText(text);
    if (Text* p = position.get()) {
        const bool scrolls = static_cast<int>(paragraphs.size()) > visible;
        p->SetText(scrolls ? std::to_string(first_ + 1) + " / " + std::to_string(paragraphs.size()) : "");
    }
}

void SdkPage::Update() {
    const glm::vec2 at = Input::mousePosition();
    if (Input::GetMouseButtonDown()) {
        RectTransform* area = viewport.get();
        dragging_ = area && area->ContainsScreenPoint(at);
        dragFrom_ = at.y;
        return;
    }
    if (!dragging_) return;
    if (!Input::GetMouseButton()) {
        dragging_ = false;
        return;
    }
    // Window y grows upwards: pushing the page up brings later paragraphs in from below.
    const int steps = static_cast<int>((at.y - dragFrom_) / kDragStep);
    if (steps == 0) return;
    dragFrom_ += static_cast<float>(steps) * kDragStep;
    ScrollBy(steps);
}

}  // namespace platform

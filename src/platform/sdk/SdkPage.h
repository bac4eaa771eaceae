#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

/// A page of the SDK that scrolls by whole paragraphs: dragging the page up shows later ones, the
/// arrows step one at a time. Paragraphs are kept short in content so that a window of them fits.
class SdkPage : public Behaviour {
public:
    std::vector<std::string> paragraphs;
    /// How many paragraphs show at once.
    int visible = 4;
    Ref<Text> body;
    /// "3 / 12": where the window is.
    Ref<Text> position;
    /// The area a drag starts in.
    Ref<RectTransform> viewport;

    /// The first paragraph shown.
    int first() const { return first_; }
    /// Moves the window by `paragraphs` (positive: later ones), kept within the page.
    void ScrollBy(int steps);
    void Refresh();

    void Update() override;

private:
    int first_ = 0;
    bool dragging_ = false;
    float dragFrom_ = 0;
};

}  // namespace platform

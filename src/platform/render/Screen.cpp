#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
glm::ivec2& ScreenSize() {
    static glm::ivec2 s{540, 960};
    return s;
}
float& Scale() {
    static float s = 1;
    return s;
}
}  // namespace

int Screen::width() { return ScreenSize().x; }
int Screen::height() { return ScreenSize().y; }
glm::ivec2 Screen::size() { return ScreenSize(); }
void Screen::SetSize(glm::ivec2 pixels) { ScreenSize() = glm::max(pixels, glm::ivec2(1)); }

float RenderPipeline::renderScale() { return Scale(); }

void RenderPipeline::SetRenderScale(float scale) {
    // A NaN from a frame-rate average must not reach the frame buffer size.
    if (!std::isfinite(scale)) scale = kMaxRenderScale;
    Scale() = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

}  // namespace platform

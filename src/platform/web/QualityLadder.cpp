#include "platform/web/QualityLadder.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool QualityLadder::Observe(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return false;
    if (seconds > kHitchSeconds) {
        Restart();
        return false;
    }
    ++frames_;
    seconds_ += seconds;
    // Thirty sixtieths of a second add up to a hair under a half.
    if (seconds_ < kWindowSeconds - 1e-9) return false;
    return CloseWindow();
}

void QualityLadder::Restart() {
    frames_ = 0;
    seconds_ = 0;
}

bool QualityLadder::CloseWindow() {
    lastFps_ = static_cast<float>(frames_ / seconds_);
    Restart();
    if (settling_) {
        settling_ = false;
        return false;
    }
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (step_ < last && lastFps_ < step().leaveBelow) {
        if (onTrial_) patience_ = std::min(patience_ * 2, kMaxPatience);
        onTrial_ = false;
        ++step_;
        fastWindows_ = 0;
        settling_ = true;
        return true;
    }
    if (lastFps_ < kFastFps) {
        fastWindows_ = 0;
        return false;
    }
    // A step that holds the full rate for the whole wait has proved itself.
    if (++fastWindows_ < patience_) return false;
    fastWindows_ = 0;
    if (onTrial_) {
        onTrial_ = false;
        patience_ = kFirstPatience;
    }
    if (step_ == 0) return false;
    --step_;
    onTrial_ = true;
    settling_ = true;
    return true;
}

}  // namespace platform

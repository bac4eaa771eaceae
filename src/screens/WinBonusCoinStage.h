#pragma once
#include <cstdint>

class WinBonusController;

/// The win bonus screen's coin stage: the level's reward counts up, a pointer swings over the
/// multiplier dial, and the player takes the multiplied reward through a rewarded advertisement
/// ("level_win_mfzs") or the plain one; then the next level loads, once. Works on the screen's
/// fields; made for one call (it holds the screen by reference).
class WinBonusCoinStage {
public:
    explicit WinBonusCoinStage(WinBonusController& screen) : s_(screen) {}

    void Reset();
    void Show();
    void ShowRewardAndContinue();
    /// The pointer's swing over this frame, and the reward text when its zone changes.
    void UpdatePointer();
    void MultiplyReward();
    void ContinueGame();
    void GiveCoinReward(int32_t multiplier);
    /// The settled look of the counted reward with the dial and both buttons.
    void Preview();

private:
    void MultipliedRewardEarned();
    void LoadNextLevel();
    WinBonusController& s_;
};

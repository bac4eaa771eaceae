#pragma once
#include <functional>

class WinBonusController;

/// The win bonus screen's progress stage: the gauge fills by the level's share toward the next
/// weapon of the unlock queue; a rewarded advertisement ("fast_mfzs") fills it once more. A full
/// gauge hands over to the unlock stage, otherwise the stage closes into the coin stage. Works on
/// the screen's fields; made for one call (it holds the screen by reference).
class WinBonusProgressStage {
public:
    explicit WinBonusProgressStage(WinBonusController& screen) : s_(screen) {}

    /// The stage's starting look for the current target weapon; needs a non-empty queue.
    void Reset();
    void Show();
    void ShowExtraProgress();
    void GiveExtraProgress();
    void NoExtraProgress();
    /// Fades the offer out and unlocks.
    void HideExtraProgress();
    /// Fades the stage out and opens the coin stage.
    void Close();
    /// The gauge at `progress` (0 to 1), in the fill and the percentage.
    void ShowGauge(float progress);
    /// The settled look of a gauge filled by this level, with the offer shown.
    void Preview();

private:
    void ShowWeaponPictures();
    void FillGauge(float delay, float pitchBase, std::function<void()> done);
    void StoreProgress();
    void ExtraProgressEarned();
    WinBonusController& s_;
};

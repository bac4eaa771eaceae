#pragma once

class WinBonusController;

/// The win bonus screen's unlock stage: a full gauge with the turning shine becomes the target
/// weapon, claimed through a rewarded advertisement ("box_mfzs") or declined (the declined weapon
/// stays queued and the next becomes the target); either way it closes into the coin stage. Works
/// on the screen's fields; made for one call (it holds the screen by reference).
class WinBonusUnlockStage {
public:
    explicit WinBonusUnlockStage(WinBonusController& screen) : s_(screen) {}

    void ShowOptions();
    void GiveWeapon();
    void RemoveButtons();
    void NoUnlock();
    /// Unlocks the target weapon, once per screen, and closes after the screen's hold.
    void Unlock();
    /// Fades the stage out (with the claim buttons when `withButtons`) and opens the coin stage.
    void Close(bool withButtons);
    /// The shine's turn over this frame.
    void TurnShine();
    /// The settled look of a full gauge with the claim offer shown.
    void Preview();

private:
    void UnlockCurrent();
    WinBonusController& s_;
};

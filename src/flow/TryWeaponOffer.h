#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class GameController;

/// The try-weapon offer before a level: on the levels shown as 2, 5, 8, ... while a rewarded video
/// is ready and a weapon is still locked, a panel lends one locked weapon for that level. It sits
/// beside the game controller, which asks it before starting a level; the offer then starts the
/// level itself when the player accepts (after the video) or declines.
class TryWeaponOffer : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<TryWeaponOffer>& f);

    platform::Ref<platform::GameObject> tryPanel;
    platform::Ref<platform::Image> tryImage;
    platform::Ref<platform::Button> tryGet;
    /// The decline button; hidden when the panel opens and shown `kShowCancelDelay` seconds later.
    platform::Ref<platform::Button> tryCancel;
    /// Catalogue index offered last; kept across levels, so the next offer avoids repeating it.
    int32_t tryWeaponId = kNoTryWeapon;
    static constexpr int32_t kNoTryWeapon = -99;
    /// The rewarded-video position of the offer.
    static constexpr const char* kTryAdPosition = "item_mfzs";
    /// Seconds before the decline button shows.
    static constexpr float kShowCancelDelay = 2;

    /// Shows the offer when this level may have one; true when it is shown.
    bool OnCheckTry();
    /// Picks a locked weapon into tryWeaponId, never the one offered last when another is free.
    /// False (tryWeaponId unchanged) when no catalogue index is free.
    bool GetRandWeaponLock();
    void ShowCancel();
    /// The accept button: a rewarded video, then the level with the offered weapon.
    void GetTryWeapon();
    /// The decline button: the level with the saved weapon.
    void CancelTryWeapon();
    /// Closes the offer without starting anything, its decline button's timer included.
    void Withdraw();

private:
    /// The controller beside the offer; null (and said once by the controller) when there is none.
    GameController* Controller() const;
    int CatalogueCount() const;
    void ShowTryIcon();
    void PlayTriedWeapon();
    void Hide();
};

/// Registers TryWeaponOffer with the type registry (for content). Idempotent.
void RegisterTryWeaponOffer();

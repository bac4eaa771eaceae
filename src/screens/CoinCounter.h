#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Text.h"

/// A coin display. Every counter registers itself when first activated and stays registered until
/// it is destroyed (hiding it does not unregister it), so code that changes the coin total
/// refreshes every display with one call, and reward animations can show a passing value
/// without touching the saved total.
class CoinCounter : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CoinCounter>& f);
    static void RegisterMethods(platform::Methods<CoinCounter>& m);

    /// The label that shows the number.
    platform::Ref<platform::Text> coinText;

    /// Every registered counter shows GameData::coins.
    static void UpdateCoins();
    /// Every registered counter shows `value`; GameData::coins is left as it is.
    static void UpdateCoinsDirty(int32_t value);
    /// The registered counters that still exist, in registration order.
    static std::vector<platform::Ref<CoinCounter>> current();

    /// Shows GameData::coins.
    void UpdateText();
    /// Shows `value`: the plain decimal integer, a leading minus when negative, no separators.
    void DirtyUpdateText(int32_t value);

    void Awake() override;
    void OnDestroy() override;
};

/// Registers CoinCounter with the type registry (for content). Idempotent.
void RegisterCoinCounter();

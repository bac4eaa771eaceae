#pragma once

namespace platform {

/// The local publisher SDK's payment service: the channel's exit dialog and more-games page.
class PublisherPay {
public:
    /// Whether the channel supplies an exit dialog of its own ("payment"/"exitDialog" of the SDK
    /// configuration; false by default).
    static bool HasExitDialog();
    /// Opens the channel's exit dialog: a panel that quits the game or closes.
    static void OpenExitDialog();
    /// Opens the more-games page, an in-game scrollable panel.
    static void OpenMoreGames();
};

}  // namespace platform

#pragma once
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Camera;
class Engine;
}  // namespace platform

namespace devtools {

/// Shown level numbers the bot plays, both ends included (1 is the first level scene).
struct LevelRange {
    int first = 1;
    int last = 1;
};

/// Reads "A-B" or "A" (shown level numbers, 1 or more, A <= B); nullopt with `error` set otherwise.
std::optional<LevelRange> ParseLevelRange(std::string_view text, std::string& error);

/// Before the boot: makes the saved game start at shown level `shownLevel`, keeping everything else
/// of a save already in the data folder (a fresh game when there is none).
void PrepareStartLevel(int shownLevel);

/// The outcome of one level, as the bot prints it.
struct LevelReport {
    int level = 0;       ///< shown level number
    std::string result;  ///< "win", "lose" or "stuck"
    int shots = 0;
    int headshots = 0;
    int frames = 0;  ///< from the level scene's load to the next one's (a win's bonus screens included)
    int coins = 0;
    int hostagesAlive = 0;
    /// Hostages in the level, alive or not (not printed).
    int hostages = 0;

    /// One JSON object on one line.
    std::string ToJson() const;
};

struct AutoplayOptions {
    LevelRange levels;
    /// Take the optional rewarded videos instead of declining them.
    bool takeAds = false;
    /// Frames a second the bot plays at (each frame lasts 1/fps s); its own waits are in seconds.
    int fps = 60;
    /// A level that is neither won nor lost after this many frames (from its scene load, the win
    /// bonus included) is given up on.
    int maxFramesPerLevel = 60 * 150;
    /// Frames from the start of the run to the first level scene before the bot gives up.
    int maxBootFrames = 60 * 20;
};

/// Plays the game as a finger would: before each frame it looks at the scene (live enemies' heads,
/// hostages, barrels, UI controls by name) and feeds taps into the input, nothing else.
class Autoplay {
public:
    explicit Autoplay(AutoplayOptions options);

    /// Chooses and injects this frame's input; call right before the engine runs the frame.
    void BeforeFrame();
    /// Looks at how the frame ended (a level won or lost, a new level scene); call right after it.
    void AfterFrame();
    /// True once the last level is done, a level is lost, or the bot gave up.
    bool finished() const { return finished_; }
    /// True when every level asked for was won.
    bool succeeded() const;
    const std::vector<LevelReport>& reports() const { return reports_; }
    /// Where the bot would tap now to shoot (window pixels), or nothing: a released hazard, where
    /// the nail will meet it; else a barrel whose blast takes two enemies and no hostage; else the
    /// nearest live enemy's head (then its body), led to where a walking enemy will be when the
    /// nail gets there. Every line is clear of hostages and walls. Reads the scene only.
    std::optional<glm::vec2> ChooseShot() const;
    /// The shot the bot takes this frame: ChooseShot's, held back while the view turns so that the
    /// tap, read with the view turned on, would send the nail into a hostage. Remembers the view
    /// for the next frame's call, so it is called once a frame.
    std::optional<glm::vec2> NextShot();
    /// Called with each level's report as soon as it is known.
    std::function<void(const LevelReport&)> onReport;
    /// Called with the reason when the bot gives up.
    std::function<void(const std::string&)> onGiveUp;

private:
    enum class Phase { Booting, InLevel, AfterWin, Done };

    bool TapControls();
    bool TapSdkPanel();
    bool TapButton(const std::string& path);
    void PlayLevel();
    bool AimAndTap();
    /// Notes the camera's rotation once a frame.
    void WatchView();
    bool TurnCarriesIntoHostage(const platform::Camera& cam, glm::vec2 tap, const glm::quat& turn) const;
    void Tap(glm::vec2 screen, int settleFrames);
    void BeginLevel();
    void EndLevel(const std::string& result);
    void GiveUp(const std::string& why);
    /// Whole frames (at least one) that last about `seconds` at the bot's frame rate.
    int Frames(float seconds) const;

    AutoplayOptions options_;
    Phase phase_ = Phase::Booting;
    bool finished_ = false;
    int frame_ = 0;
    int levelFrames_ = 0;
    int sceneIndex_ = -1;
    int wait_ = 0;
    bool releasePending_ = false;
    glm::vec2 releaseAt_{0};
    int levelShown_ = 0;
    LevelReport pending_;
    bool havePending_ = false;
    std::vector<LevelReport> reports_;
    std::set<std::string> tappedOnce_;
    int offerWait_ = 0;
    glm::quat lastView_{1, 0, 0, 0};
    /// How far the camera turned over the last frame.
    glm::quat viewTurn_{1, 0, 0, 0};
    uint64_t viewFrame_ = 0;
    bool haveLastView_ = false;
};

/// Plays `engine` (booted into the boot scene, the start level prepared) with the bot until it is
/// done, at 1/fps s a frame: one JSON line per level on standard output, a line on standard error
/// when it gives up. Returns 0 when every level was won, 1 otherwise.
int RunAutoplay(platform::Engine& engine, const AutoplayOptions& options);

}  // namespace devtools

#pragma once
#include <filesystem>
#include <functional>

namespace platform {

/// The game as a page in a browser: the frame loop on the browser's animation frames and the data
/// folder kept in the browser's storage (IndexedDB). The page's script (page/pre.js) mounts that
/// storage and reads it back before main runs, draws the loading bar and suspends the sound while
/// the tab is hidden.
class Browser {
public:
    /// The folder the page keeps in the browser's storage.
    static std::filesystem::path DataFolder();

    /// From now on every completed file write is copied to the browser's storage. A copy is
    /// durable when the console says "storage: saved PATH"; a failed one (storage full, refused)
    /// is reported on the console and the page, and the game goes on.
    static void KeepFilesInStorage();

    /// Calls `frame` once per animation frame with the real seconds since the previous one,
    /// at most 0.1 s (a tab brought back does not leap ahead). While frames come slowly the scene
    /// is drawn smaller and then without shadows, and better again once they come fast
    /// (QualityLadder); each change is a console line "skewer: at F fps the scene is drawn at N %, ...". When `frame`
    /// returns false the loop stops, the pending writes reach the storage, and the page starts again from the
    /// beginning. Does not return to the caller: objects the frame uses must outlive main.
    static void RunFrames(std::function<bool(float)> frame);

    /// Tells the page that the game has drawn its first frame (the loading bar goes away).
    static void FirstFrameShown();
};

}  // namespace platform

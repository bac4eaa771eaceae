#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

class GameObject;

/// A loaded scene: its name, build index and root objects in order.
class Scene {
public:
    std::string name;
    int buildIndex = -1;  ///< -1 for scenes not in the build list (fixtures, the persistent scene)
    std::string path;     ///< the file it came from, if any
    bool isLoaded = false;

    const std::vector<GameObject*>& rootObjects() const { return roots_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::vector<GameObject*> roots_;
    // Templates sit in a scene that never activates anything.
    bool activatable_ = true;
    bool persistent_ = false;
};

/// Loading scenes by build index or by name; the load happens at the end of the frame.
class SceneManager {
public:
    /// Replaces the current scene (persistent objects stay) at the end of this frame.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& nameOrPath);
    static Scene& GetActiveScene();
    static int sceneCountInBuildSettings();

    using LoadedListener = std::function<void(Scene&)>;
    /// After the new scene's Awake and OnEnable, before its Start.
    static int AddSceneLoaded(LoadedListener fn);
    static void RemoveSceneLoaded(int id);
    /// Before the old scene's objects are destroyed.
    static int AddSceneUnloaded(LoadedListener fn);
    static void RemoveSceneUnloaded(int id);
};

}  // namespace platform

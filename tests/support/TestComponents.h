/*
 * Two components for engine tests: Recorder writes its lifecycle hooks to the shared Events list,
 * and Holder offers named fields and methods whose effects a test can read back. RegisterTestTypes
 * enters both in the type registry under their class names.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

/// Every hook appends "<object>.<hook>" here, so tests can read the order back.
std::vector<std::string>& Events();

class Recorder : public platform::Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Turning logUpdates off keeps the per-frame entries out of the list; onUpdate still runs,
        // after any entry is made.
        if (logUpdates) Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (logUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // An object named A that wakes gives A.Awake. Recorders share the list, so it shows the order
    // across objects too.
    void Note(const std::string& hook) { Events().push_back(gameObject().name + "." + hook); }

    bool logUpdates = true;
    // Lets a test run its own code in the middle of an update; while it is empty, Update skips it.
    std::function<void(Recorder&)> onUpdate;
};

/// A component with one field of each kind the content loader reads.
enum class Mood { Calm, Angry };

// Pairs the names with the enum's values, so a new Mood needs an entry here to have a name.
template <>
struct platform::EnumNames<Mood> {
    static std::vector<std::pair<const char*, Mood>> values() { return {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}}; }
};

struct Stat {
    std::string key;
    int value = 0;
    static void RegisterFields(platform::Fields<Stat>& f) {
        f.Add("key", &Stat::key);
        f.Add("value", &Stat::value);
    }
};

class Holder : public platform::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    glm::vec3 offset{0};
    // glm takes w first here, so this is the identity rotation.
    glm::quat turn{1, 0, 0, 0};
    platform::Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    std::vector<Stat> stats;
    platform::Ref<platform::GameObject> other;
    platform::Ref<Holder> peer;
    platform::Ref<platform::Transform> anchor;
    std::vector<platform::Ref<platform::GameObject>> list;
    platform::Ref<platform::GameObject> prefab;
    std::vector<platform::Binding> onPress;

    // These two are not registered as fields; they show what the methods did. Press followed by
    // PressWith(3) leaves pressed at 4.
    int pressed = 0;
    std::string lastText;
    void Press() { ++pressed; }
    void PressWith(int n) { pressed += n; }
    void Say(const std::string& s) { lastText = s; }

    static void RegisterFields(platform::Fields<Holder>& f);
    static void RegisterMethods(platform::Methods<Holder>& m);
};

/// Registers Recorder and Holder with the type registry.
void RegisterTestTypes();

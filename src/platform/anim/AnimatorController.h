#pragma once
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"

namespace platform {

enum class AnimatorParameterType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  ///< bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test of a transition: a trigger or bool that is set (If) or not (IfNot), or a number
/// compared with `threshold`.
struct AnimatorCondition {
    int parameter = 0;  ///< index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;  ///< may be empty: the state holds the pose
    float speed = 1;
};

/// From one state (or any state, `from` = -1) to another when every condition holds (and, with an
/// exit time, once the source state has played that far). Triggers it tests are consumed when it fires.
struct AnimatorTransition {
    int from = -1;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalised time of the source state (1 = the end of its clip).
    float exitTime = 1;
    /// Seconds of cross-fade.
    float duration = 0;
};

/// The state machine an Animator runs: parameters, states and transitions, shared by all users.
///   {"type": "AnimatorController", "name": "door",
///    "parameters": [{"name": "open", "type": "Trigger"}, {"name": "cType", "type": "Float", "default": 0}],
///    "states": [{"name": "Closed", "clip": "door-closed"}, {"name": "Open", "clip": "door-open", "speed": 1}],
///    "defaultState": "Closed",
///    "transitions": [{"from": "Closed", "to": "Open", "duration": 0.1,
///                     "conditions": [{"parameter": "open", "mode": "If"}]},
///                    {"from": "Any", "to": "Closed", "exitTime": 0.9, "conditions": []}]}
class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    /// -1 when there is none of that name.
    int ParameterIndex(const std::string& parameter) const;
    int StateIndex(const std::string& state) const;
};

/// Registers the "AnimatorController" content loader.
void RegisterAnimatorControllerLoader();

}  // namespace platform

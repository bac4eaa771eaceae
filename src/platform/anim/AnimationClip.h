#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/Asset.h"

namespace platform {

class GameObject;

/// Writes an animated property group ("alpha", "color") onto an object. `values` holds up to four
/// channels; only those whose bit is set in `mask` were animated. Returns false when the object has
/// nothing that takes the property (the clip then skips it quietly).
using AnimatedPropertySetter =
    std::function<bool(GameObject& target, const std::array<float, 4>& values, unsigned mask)>;
/// Reads the current value of a property group, for blending into it; false when there is none.
using AnimatedPropertyGetter = std::function<bool(GameObject& target, std::array<float, 4>& values)>;

/// Property groups that clips may animate besides the transform's own (localPosition,
/// localEulerAngles, localScale). Modules that own the targeted components register theirs (the UI
/// registers "alpha" and "color"), so animation needs to know no UI type.
class AnimatedProperties {
public:
    static void Register(const std::string& group, AnimatedPropertySetter set, AnimatedPropertyGetter get = {});
    /// Null when nobody registered the group.
    static const AnimatedPropertySetter* Setter(const std::string& group);
    static const AnimatedPropertyGetter* Getter(const std::string& group);
};

/// One animated channel: a curve for `group`.`channel` of the object at `path` below the animator.
struct ClipCurve {
    std::string path;   ///< "" for the animator's own object, else "Child/Grandchild"
    std::string group;  ///< "localPosition", "localEulerAngles", "localScale", or a registered group
    int channel = 0;    ///< 0..3: x y z w, or r g b a
    AnimationCurve curve;
};

/// Keyframed curves over `length` seconds, looping or held at the end.
///   {"type": "AnimationClip", "name": "door-open", "length": 1, "loop": false, "curves": [
///     {"path": "Hinge", "property": "localEulerAngles.y",
///      "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90, "inTangent": 0}]}]}
/// A key without a tangent gets the straight slope toward its neighbour on that side.
class AnimationClip : public Asset {
public:
    float length = 1;
    bool loop = false;
    std::vector<ClipCurve> curves;

    /// The clip's own time for `time` seconds played: wrapped when looping, else held in 0..length.
    float WrapTime(float time) const;
};

/// Registers the "AnimationClip" content loader.
void RegisterAnimationClipLoader();

}  // namespace platform

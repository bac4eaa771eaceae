/*
 * Turns a JSON description into an AnimatorController, replacing the names of parameters and
 * states with list indices. LoadController reads parameters, then states, then transitions, since
 * each transition refers to entries read before it. The readers record mistakes in the shared
 * LoadContext and go on where they can, so one load can report several. Any error recorded while
 * reading discards the whole controller. Clip references are collected along the way and resolved
 * last.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/content/Content.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
namespace {

// Finds the JSON string in a table of names and writes the matching enum value to `out`. On
// failure, which includes any JSON that is not a string, `out` is left as it was and the error
// lists the accepted names in table order.
template <class E>
bool Named(const Json& j, const std::vector<std::pair<const char*, E>>& names, E& out, LoadContext& ctx,
           const std::string& path) {
    std::string all;
    for (auto& [n, e] : names) {
        if (j.is_string() && j.get<std::string>() == n) {
            out = e;
            return true;
        }
        all += std::string(all.empty() ? "" : ", ") + n;
    }
    ctx.Error(path, "expected one of: " + all);
    return false;
}

// False means reading stopped early. A mistake that still leaves a usable entry is recorded and
// reading goes on, so true does not mean there were no errors; LoadController counts them.
bool ReadParameters(const Json& list, AnimatorController& c, LoadContext& ctx, const std::string& path) {
    if (!list.is_array()) {
        ctx.Error(path, "expected a list");
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        std::string pp = path + "/" + std::to_string(i);
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
            ctx.Error(pp, "expected {\"name\": ..., \"type\": ...}");
            return false;
        }
        OnlyKeys(p, {"name", "type", "default"}, ctx, pp);
        AnimatorParameter param;
        param.name = p["name"].get<std::string>();
        // Looked up before the parameter is added, otherwise it would find itself.
        if (c.ParameterIndex(param.name) >= 0)
            ctx.Error(pp + "/name", "the parameter \"" + param.name + "\" is declared twice");
        // A missing type arrives as JSON null, which Named rejects, so the type is required.
        if (!Named(p.value("type", Json()),
                   {{"Trigger", AnimatorParameterType::Trigger},
                    {"Bool", AnimatorParameterType::Bool},
                    {"Int", AnimatorParameterType::Int},
                    {"Float", AnimatorParameterType::Float}},
                   param.type, ctx, pp + "/type"))
            return false;
        if (p.contains("default")) {
            const Json& d = p["default"];
            // Values are floats for every parameter type, so true becomes 1 and false 0.
            if (d.is_boolean()) param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            else if (d.is_number()) param.defaultValue = d.get<float>();
            else ctx.Error(pp + "/default", "expected a number or true/false");
        }
        c.parameters.push_back(param);
    }
    return true;
}

// Appends exactly one entry to `clips` for each state, in the same order, so that entry i belongs
// to state i. A state without a clip adds a null for this reason.
bool ReadStates(const Json& list, AnimatorController& c, std::vector<std::pair<Json, std::string>>& clips,
                LoadContext& ctx, const std::string& path) {
    if (!list.is_array() || list.empty()) {
        ctx.Error(path, "expected a list of at least one state");
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& s = list[i];
        std::string sp = path + "/" + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            ctx.Error(sp, "expected {\"name\": ..., \"clip\": ...}");
            return false;
        }
        OnlyKeys(s, {"name", "clip", "speed"}, ctx, sp);
        std::string name = s["name"].get<std::string>();
        // "Any" is reserved because a transition uses it in "from" to mean every state. The test
        // runs before the state is added, so it does not match itself.
        if (name == "Any" || c.StateIndex(name) >= 0)
            ctx.Error(sp + "/name", "the state name \"" + name + "\" is taken");
        AnimatorState& state = c.states.emplace_back();
        state.name = name;
        if (s.contains("speed")) FieldCodec<float>::Load(s["speed"], state.speed, ctx, sp + "/speed");
        clips.emplace_back(s.value("clip", Json()), sp + "/clip");
    }
    return true;
}

// Needs the parameters already read, because the name becomes an index into them here.
bool ReadCondition(const Json& j, const AnimatorController& c, AnimatorCondition& out, LoadContext& ctx,
                   const std::string& path) {
    if (!j.is_object()) {
        ctx.Error(path, "expected {\"parameter\": ..., \"mode\": ...}");
        return false;
    }
    OnlyKeys(j, {"parameter", "mode", "threshold"}, ctx, path);
    std::string name = j.value("parameter", std::string());
    out.parameter = c.ParameterIndex(name);
    if (out.parameter < 0) {
        ctx.Error(path + "/parameter", "no parameter \"" + name + "\"");
        return false;
    }
    // The mode may be left out for triggers and bools, where If is the natural test. For a number
    // the default fails the check below, so a mode must be given.
    if (!Named(j.value("mode", Json("If")),
               {{"If", ConditionMode::If},
                {"IfNot", ConditionMode::IfNot},
                {"Greater", ConditionMode::Greater},
                {"Less", ConditionMode::Less},
                {"Equals", ConditionMode::Equals},
                {"NotEqual", ConditionMode::NotEqual}},
               out.mode, ctx, path + "/mode"))
        return false;
    AnimatorParameterType type = c.parameters[out.parameter].type;
    bool flag = type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
    bool test = out.mode == ConditionMode::If || out.mode == ConditionMode::IfNot;
    // Both are true for a flag tested as a flag, and both false for a number that is compared. A
    // Float with If gives false and true, a Bool with Greater gives true and false, and either
    // mismatch is rejected.
    if (flag != test) {
        ctx.Error(path + "/mode", flag ? "a trigger or bool is tested with If or IfNot"
                                       : "a number is tested with Greater, Less, Equals or NotEqual");
        return false;
    }
    if (j.contains("threshold")) FieldCodec<float>::Load(j["threshold"], out.threshold, ctx, path + "/threshold");
    return true;
}

// Needs the complete state list, since a transition may lead to a state declared later than its
// source.
bool ReadTransitions(const Json& list, AnimatorController& c, LoadContext& ctx, const std::string& path) {
    if (!list.is_array()) {
        ctx.Error(path, "expected a list");
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& t = list[i];
        std::string tp = path + "/" + std::to_string(i);
        if (!t.is_object()) {
            ctx.Error(tp, "expected an object");
            return false;
        }
        OnlyKeys(t, {"from", "to", "conditions", "exitTime", "duration"}, ctx, tp);
        AnimatorTransition tr;
        std::string from = t.value("from", std::string("Any")), to = t.value("to", std::string());
        // -1 stands for any state, but StateIndex also returns it for an unknown name. The check
        // below therefore looks at the name again, so that a misspelt source does not turn into
        // "any state".
        tr.from = from == "Any" ? -1 : c.StateIndex(from);
        tr.to = c.StateIndex(to);
        if (from != "Any" && tr.from < 0) ctx.Error(tp + "/from", "no state \"" + from + "\"");
        if (tr.to < 0) ctx.Error(tp + "/to", "no state \"" + to + "\"");
        if (t.contains("exitTime")) {
            // The presence of the key switches the exit time on, even when its value is 0.
            tr.hasExitTime = true;
            FieldCodec<float>::Load(t["exitTime"], tr.exitTime, ctx, tp + "/exitTime");
        }
        if (t.contains("duration")) FieldCodec<float>::Load(t["duration"], tr.duration, ctx, tp + "/duration");
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array()) ctx.Error(tp + "/conditions", "expected a list");
            else
                for (size_t k = 0; k < t["conditions"].size(); ++k) {
                    AnimatorCondition cond;
                    // A condition that fails to read is left out, but its error is already
                    // recorded, so the transition cannot go into use with a test missing.
                    if (ReadCondition(t["conditions"][k], c, cond, ctx, tp + "/conditions/" + std::to_string(k)))
                        tr.conditions.push_back(cond);
                }
        }
        // Without conditions or an exit time a transition would fire every frame.
        if (tr.conditions.empty() && !tr.hasExitTime) ctx.Error(tp, "a transition needs conditions or an exit time");
        c.transitions.push_back(tr);
    }
    return true;
}

// Returns null if reading the parameters, states or transitions recorded an error. Parameters,
// transitions and the default state are optional; without the last, the first state is used.
std::unique_ptr<Asset> LoadController(const Json& j, LoadContext& ctx, const std::string& path) {
    OnlyKeys(j, {"type", "name", "parameters", "states", "defaultState", "transitions"}, ctx, path);
    auto c = std::make_unique<AnimatorController>();
    // The context may already hold errors from elsewhere, so only growth from this point counts
    // against the controller.
    size_t before = ctx.errors.size();
    if (j.contains("parameters") && !ReadParameters(j["parameters"], *c, ctx, path + "/parameters")) return nullptr;
    std::vector<std::pair<Json, std::string>> clips;
    // Missing states are passed on as JSON null, which gets the same error as an empty list.
    if (!ReadStates(j.contains("states") ? j["states"] : Json(), *c, clips, ctx, path + "/states")) return nullptr;
    if (j.contains("defaultState")) {
        std::string name = j["defaultState"].is_string() ? j["defaultState"].get<std::string>() : "";
        c->defaultState = c->StateIndex(name);
        if (c->defaultState < 0) {
            ctx.Error(path + "/defaultState", "no state \"" + name + "\"");
            c->defaultState = 0;
        }
    }
    // The result can be ignored: each early return in ReadTransitions records an error first, and
    // the count below catches it.
    if (j.contains("transitions")) ReadTransitions(j["transitions"], *c, ctx, path + "/transitions");
    if (ctx.errors.size() != before) return nullptr;
    // Clip names resolve after the file is read, into the states: only once nothing can discard them.
    for (size_t i = 0; i < clips.size(); ++i)
        FieldCodec<Ref<AnimationClip>>::Load(clips[i].first, c->states[i].clip, ctx, clips[i].second);
    // Only ownership of the controller moves, so the states keep their addresses and clips can
    // still be filled in afterwards.
    return c;
}

}  // namespace

// A linear search for an exact, case-sensitive match. The loader also uses it to detect
// duplicates, and Animator to check names.
int AnimatorController::ParameterIndex(const std::string& parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return int(i);
    return -1;
}

// The index stays meaningful only while the order of `states` is unchanged, since transitions and
// running animators store it.
int AnimatorController::StateIndex(const std::string& state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return int(i);
    return -1;
}

// LoadController is local to this file, so content of this type can be read through it only after
// this call.
void RegisterAnimatorControllerLoader() { Content::RegisterJsonAsset("AnimatorController", LoadController); }

}  // namespace platform

/*
 * Loads, copies, saves and calls bindings that name a component's method in content. Loading only
 * records the target as a reference, with one callback to choose the component and another to
 * store it, since the target may not exist yet. Invoke looks the method up by name each time and
 * checks the argument again before calling.
 */
#include "platform/core/Binding.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

bool ArgFits(const MethodInfo& m, const BindingArg& a) { return static_cast<int>(a.index()) == m.argIndex; }

}  // namespace

bool Binding::Invoke() const {
    Component* c = target.get();
    if (!c) {
        Log::Error("Binding '" + method + "' has no target (it was destroyed or never set)");
        return false;
    }
    const TypeInfo* t = TypeRegistry::Get().Of(*c);
    const MethodInfo* m = t ? t->Method(method) : nullptr;
    if (!m || !ArgFits(*m, arg)) {
        Log::Error("Binding '" + method + "': " + c->typeName() + " has no such method with that argument");
        return false;
    }
    void* self = t->cast(c);
    // Guard logs what the method throws and returns normally, so the result is true even then. It
    // says that the call was made, not that it succeeded.
    Engine::Guard(method.c_str(), [&] { m->call(self, arg); });
    return true;
}

void FieldCodec<Binding>::Load(const Json& j, Binding& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string()) {
        ctx.Error(path, "expected a binding {\"target\": path, \"method\": name, \"arg\": value}");
        return;
    }
    // An unknown key is reported, but loading goes on so that further errors show up in the same
    // run.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "arg" && it.key() != "component")
            ctx.Error(path + "/" + it.key(), "unknown key of a binding");
    v.method = j["method"].get<std::string>();
    v.arg = {};
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        if (a.is_boolean()) v.arg = a.get<bool>();
        else if (a.is_number_integer()) v.arg = a.get<int>();
        else if (a.is_number_float()) v.arg = a.get<float>();
        else if (a.is_string()) v.arg = a.get<std::string>();
        else ctx.Error(path + "/arg", "expected a whole number, a number, true/false or a text");
    }
    std::string component = j.value("component", "");
    std::string method = v.method;
    BindingArg arg = v.arg;
    if (!j["target"].is_string()) {
        ctx.Error(path + "/target", "expected a path");
        return;
    }
    // The store callback keeps this raw pointer, so the binding must stay at the same address
    // until the references are resolved.
    Binding* slot = &v;
    ctx.references.push_back({j["target"].get<std::string>(), path + "/target", RefKind::Component,
                              (component.empty() ? std::string("a component") : component) + " with method " + method,
                              ctx.currentObject,
                              [component, method, arg](Object* o) -> Object* {
                                  auto* go = dynamic_cast<GameObject*>(o);
                                  if (!go) return nullptr;
                                  // The first component in order that has the method with a
                                  // fitting argument wins. When two on one object qualify, the
                                  // "component" key picks between them.
                                  for (auto& c : go->components()) {
                                      const TypeInfo* t = TypeRegistry::Get().Of(*c);
                                      if (!t || (!component.empty() && t->name != component)) continue;
                                      if (const MethodInfo* m = t->Method(method); m && ArgFits(*m, arg))
                                          return c.get();
                                  }
                                  return nullptr;
                              },
                              [slot](Object* o) { slot->target = Ref<Component>(dynamic_cast<Component*>(o)); }});
}

void FieldCodec<Binding>::Copy(const Binding& s, Binding& d, CloneContext& ctx) {
    d.method = s.method;
    d.arg = s.arg;
    // A target inside the cloned tree is swapped for its copy. One outside it has no mapping, so
    // original and clone share it.
    if (Object* m = ctx.Mapped(s.target.id())) d.target = Ref<Component>(dynamic_cast<Component*>(m));
    else d.target = s.target;
}

void FieldCodec<Binding>::Save(const Binding& v, Json& out) {
    out = Json::object();
    SaveReference(v.target.get(), out["target"]);
    if (const Component* c = v.target.get())
        if (const TypeInfo* t = TypeRegistry::Get().Of(*c)) out["component"] = t->name;
    out["method"] = v.method;
    std::visit(
        [&](const auto& a) {
            // An empty argument writes no "arg" key, which Load reads back as an empty argument.
            if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) out["arg"] = a;
        },
        v.arg);
}

}  // namespace platform

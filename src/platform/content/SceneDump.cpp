/*
 * Turns a live GameObject and the tree below it into JSON, depth first. DumpObject writes the
 * object's own keys, lets DumpFields save the transform and the components through their
 * registered fields, then calls itself for the children. An empty tag, layer 0 and empty lists are
 * left out, and a component whose type the registry does not know is dropped.
 */
#include "platform/content/SceneDump.h"

#include "platform/core/BuildSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

Json DumpFields(const Component& c, const TypeInfo& info) {
    Json out = Json::object();
    // The fields' own view of the component: the address the registry's accessors expect.
    void* self = info.cast(const_cast<Component*>(&c));
    for (const FieldInfo& f : info.fields)
        if (f.save) f.save(self, out[f.name]);
    return out;
}

}  // namespace

Json DumpObject(const GameObject& go) {
    Json out = Json::object();
    out["name"] = go.name;
    if (!go.tag.empty()) out["tag"] = go.tag;
    const auto& layers = BuildSettings::Current().layers;
    if (go.layer != 0) {
        // An index the layer list covers is written as its name, another as the bare number: with
        // three layers, 2 gives a name and 7 gives 7.
        if (go.layer >= 0 && go.layer < static_cast<int>(layers.size())) out["layer"] = layers[go.layer];
        else out["layer"] = go.layer;
    }
    out["active"] = go.activeSelf();
    if (const TypeInfo* t = TypeRegistry::Get().Of(go.transform())) {
        out["transform"] = DumpFields(go.transform(), *t);
        out["transform"]["type"] = t->name;
    }
    Json components = Json::array();
    for (const auto& c : go.components()) {
        // components() holds the transform as well, which was already written under its own key.
        if (c.get() == &go.transform()) continue;
        const TypeInfo* t = TypeRegistry::Get().Of(*c);
        if (!t) continue;
        Json entry = DumpFields(*c, *t);
        entry["type"] = t->name;
        entry["enabled"] = c->enabled();
        components.push_back(std::move(entry));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : go.transform().children()) children.push_back(DumpObject(child->gameObject()));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

}  // namespace platform

#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

/// Base of data that content refers to by name: meshes, materials, sprites, sounds, data assets.
class Asset : public Object {
public:
    ~Asset() override = default;
};

/// The typed registry of loaded assets. Names are unique per type.
class AssetRegistry {
public:
    static AssetRegistry& Get();

    /// Takes ownership; a later asset of the same name and (dynamic) type replaces the earlier one.
    template <class T>
    T* Add(std::string name, std::unique_ptr<T> asset) {
        T* raw = asset.get();
        std::type_index type = typeid(*raw);
        AddAsset(std::move(name), type, std::move(asset));
        return raw;
    }
    template <class T>
    T* Find(const std::string& name) const {
        return dynamic_cast<T*>(FindAny(name, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }));
    }
    /// First asset of that name whose type passes `accepts`.
    Asset* FindAny(const std::string& name, const std::function<bool(const Asset*)>& accepts) const;
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (auto& e : entries_)
            if (auto* p = dynamic_cast<T*>(e.asset.get())) out.push_back(p);
        return out;
    }
    /// The name `asset` was added under; empty when it is not registered.
    std::string NameOf(const Asset* asset) const;
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        std::type_index type;
        std::unique_ptr<Asset> asset;
    };
    void AddAsset(std::string name, std::type_index type, std::unique_ptr<Asset> asset);
    std::vector<Entry> entries_;
    std::unordered_multimap<std::string, size_t> byName_;
};

}  // namespace platform

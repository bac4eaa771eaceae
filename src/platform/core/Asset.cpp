/*
 * Owns the loaded assets in a list kept in the order they were added, with a multimap from name to
 * list index beside it. Adding and finding go through the index, then check the type, because
 * assets of different types may share a name. Entries are never removed singly, which keeps the
 * stored indices valid.
 */
#include "platform/core/Asset.h"

namespace platform {

AssetRegistry& AssetRegistry::Get() {
    static AssetRegistry r;
    return r;
}

void AssetRegistry::AddAsset(std::string name, std::type_index type, std::unique_ptr<Asset> asset) {
    asset->name = name;
    auto range = byName_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        if (entries_[it->second].type == type) {
            // The entry keeps its place, so order and size stay the same. The old asset is
            // destroyed here, and pointers to it dangle.
            entries_[it->second].asset = std::move(asset);
            return;
        }
    }
    // The size before the push is the index the new entry will get. The name is copied here and
    // moved only on the next line.
    byName_.emplace(name, entries_.size());
    entries_.push_back({std::move(name), type, std::move(asset)});
}

std::string AssetRegistry::NameOf(const Asset* asset) const {
    for (const Entry& e : entries_)
        if (e.asset.get() == asset) return e.name;
    return {};
}

Asset* AssetRegistry::FindAny(const std::string& name, const std::function<bool(const Asset*)>& accepts) const {
    auto range = byName_.equal_range(name);
    Asset* best = nullptr;
    size_t bestIndex = SIZE_MAX;
    for (auto it = range.first; it != range.second; ++it) {
        Asset* a = entries_[it->second].asset.get();
        // The multimap gives equal names in no set order, so the lowest index decides which asset
        // was added first.
        if (a && accepts(a) && it->second < bestIndex) {
            best = a;
            bestIndex = it->second;
        }
    }
    return best;
}

void AssetRegistry::Clear() {
    entries_.clear();
    byName_.clear();
}

}  // namespace platform

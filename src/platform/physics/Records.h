#pragma once
// Small helpers for the world's record lists, shared by the files that make up the world.
#include <algorithm>
#include <memory>
#include <vector>

namespace platform::detail {

template <class T>
void EraseOne(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}

template <class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& v, T* item) {
    auto it = std::find_if(v.begin(), v.end(), [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it != v.end()) v.erase(it);
}

}  // namespace platform::detail

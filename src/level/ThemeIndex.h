#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

/// Position in a list of `count` entries for theme `theme`: the remainder, made non-negative so a
/// bad theme number still lands inside the list. 0 for an empty list.
inline int ThemeIndex(int theme, int count) {
    if (count <= 0) return 0;
    int i = theme % count;
    return i < 0 ? i + count : i;
}

/// Reads the one list of a theme container ({"type", "name", `field`}); false after reporting when
/// the list is missing, not a list, or empty (a theme would have nothing to pick).
template <class T>
bool LoadThemeList(const platform::Json& j, const char* typeName, const char* field, std::vector<T>& out,
                   platform::LoadContext& ctx, const std::string& path) {
    platform::OnlyKeys(j, {"type", "name", field}, ctx, path);
    const std::string fieldPath = path + "/" + field;
    if (!j.contains(field)) {
        ctx.Error(fieldPath, std::string("expected the list of ") + typeName + " entries");
        return false;
    }
    if (j[field].is_array() && j[field].empty()) {
        ctx.Error(fieldPath, "the list is empty: every theme needs an entry");
        return false;
    }
    platform::FieldCodec<std::vector<T>>::Load(j[field], out, ctx, fieldPath);
    return true;
}

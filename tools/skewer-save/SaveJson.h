#pragma once
#include <optional>
#include <string>

#include "game/DataKS.h"

/// The save record as one JSON object: the 18 members as keys in file order, Int32 as whole
/// numbers, Single printed so that it reads back to the same 32-bit value (non-finite ones as the
/// texts "Infinity", "-Infinity", "NaN", or "NaN:0x7fc00001" for any other NaN pattern), a missing
/// text or list as null.
std::string ToJson(const DataKS& record);

/// The record from such an object, or nothing with `error` naming the JSON path and what was
/// expected. Every member must be present, no other key is allowed, and numbers must fit their
/// member's type.
std::optional<DataKS> FromJson(const std::string& text, std::string& error);

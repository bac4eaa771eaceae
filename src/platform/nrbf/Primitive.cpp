/*
 * Names, measures and converts the primitive values of a stream. A value is a type plus 64 raw
 * bits: the factories fill the bits, and the As functions give them back only when the type
 * matches, without converting between types. FixedSize also decides what can be carried at all,
 * since the reader refuses to read values of a type whose size is 0.
 */
#include "platform/nrbf/Primitive.h"

#include <cstring>

namespace platform::nrbf {

const char* ToString(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Null: return "Null";
        case PrimitiveType::String: return "String";
    }
    // Reached when a number outside the enum was cast to it. The switch has no default, so
    // compilers can warn about an enumerator left out.
    return "unknown";
}

// The codes run from 1 to 18 with a gap at 4, which the enum leaves out too.
bool IsPrimitiveType(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

size_t FixedSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
        case PrimitiveType::Null:
        case PrimitiveType::String: return 0;
    }
    return 0;
}

// Passing through uint32_t keeps the high half zero: -1 becomes 0xFFFFFFFF. Direct widening would
// extend the sign, and the value would no longer equal the same one read from a stream.
Primitive Primitive::Int32(int32_t value) { return {PrimitiveType::Int32, static_cast<uint32_t>(value)}; }

Primitive Primitive::Single(float value) {
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, not 1.
    std::memcpy(&bits, &value, sizeof bits);
    return {PrimitiveType::Single, bits};
}

Primitive Primitive::Boolean(bool value) { return {PrimitiveType::Boolean, value ? 1u : 0u}; }

Primitive Primitive::Of(PrimitiveType type, uint64_t bits) { return {type, bits}; }

std::optional<int32_t> Primitive::AsInt32() const {
    if (type != PrimitiveType::Int32) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

std::optional<float> Primitive::AsSingle() const {
    if (type != PrimitiveType::Single) return std::nullopt;
    // Narrowed first, because copying four bytes straight from the 64-bit field would take the
    // wrong half on a big-endian machine.
    const auto single = static_cast<uint32_t>(bits);
    float value = 0;
    std::memcpy(&value, &single, sizeof value);
    return value;
}

}  // namespace platform::nrbf

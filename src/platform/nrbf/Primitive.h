#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::nrbf {

/// The primitive types of MS-NRBF; the numbers are the ones written in streams.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// The type's name as the format spells it ("Int32"), or "unknown".
const char* ToString(PrimitiveType type);

/// Whether `code` names a primitive type of the format at all.
bool IsPrimitiveType(uint8_t code);

/// Bytes one value of `type` takes in a stream. 0 for the types this model does not carry as
/// values: Char and Decimal (variable length) and Null and String (never inline primitives).
size_t FixedSize(PrimitiveType type);

/// The `width` bytes at `p` as a little-endian number.
inline uint64_t LoadLittleEndian(const char* p, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    return v;
}

/// Appends the low `width` bytes of `v` to `out`, least significant first.
inline void AppendLittleEndian(std::string& out, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// One primitive value, kept as its little-endian bits so that every value, NaN payloads and
/// negative zero included, is written back exactly as it was read.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    uint64_t bits = 0;  ///< the value's bytes as a little-endian number; unused high bytes are 0

    static Primitive Int32(int32_t value);
    static Primitive Single(float value);
    static Primitive Boolean(bool value);
    /// Precondition: FixedSize(type) > 0 and `bits` fits in that many bytes.
    static Primitive Of(PrimitiveType type, uint64_t bits);

    /// The value when it is of that type, else nothing.
    std::optional<int32_t> AsInt32() const;
    std::optional<float> AsSingle() const;

    friend bool operator==(const Primitive&, const Primitive&) = default;
};

}  // namespace platform::nrbf

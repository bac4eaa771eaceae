/*
 * Maps each enumerator to its own spelling, for both record types and member types. The results
 * are string literals, so callers may keep the pointers for the program's lifetime and must not
 * free them.
 */
#include "platform/nrbf/Records.h"

namespace platform::nrbf {

// There is no default label, so a compiler that checks enum switches can point out an enumerator
// added without a case.
const char* ToString(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
        case RecordType::ClassWithId: return "ClassWithId";
        case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
        case RecordType::ClassWithMembers: return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString: return "BinaryObjectString";
        case RecordType::BinaryArray: return "BinaryArray";
        case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case RecordType::MemberReference: return "MemberReference";
        case RecordType::ObjectNull: return "ObjectNull";
        case RecordType::MessageEnd: return "MessageEnd";
        case RecordType::BinaryLibrary: return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject: return "ArraySingleObject";
        case RecordType::ArraySingleString: return "ArraySingleString";
        case RecordType::MethodCall: return "MethodCall";
        case RecordType::MethodReturn: return "MethodReturn";
    }
    // Reached when a byte that is no enumerator was cast to the type: 18, for one, falls in the
    // gap between ArraySingleString (17) and MethodCall (21).
    return "unknown";
}

const char* ToString(BinaryType type) {
    switch (type) {
        case BinaryType::Primitive: return "Primitive";
        case BinaryType::String: return "String";
        case BinaryType::Object: return "Object";
        case BinaryType::SystemClass: return "SystemClass";
        case BinaryType::Class: return "Class";
        case BinaryType::ObjectArray: return "ObjectArray";
        case BinaryType::StringArray: return "StringArray";
        case BinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    // The enum names only 0 to 7 but can hold any uint8_t, so a value cast from 8 or above ends
    // here.
    return "unknown";
}

}  // namespace platform::nrbf

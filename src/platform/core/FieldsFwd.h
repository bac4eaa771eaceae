#pragma once
// What a component's header needs to declare how it registers: the registry's templates,
// declared only. The .cpp that registers the type includes `TypeRegistry.h` (and `Methods.h`
// when it lists methods); `Fields.h` is for headers that specialise a codec.
#include <utility>
#include <vector>

namespace platform {

template <class T>
class Fields;
template <class T>
class Methods;
/// Specialise for every enum a field holds; see `Fields.h`.
template <class E>
struct EnumNames;
template <class T>
struct FieldCodec;

}  // namespace platform

#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/nrbf/Document.h"

namespace platform::nrbf {

/// What a hostile stream may make the reader hold. Every length and count is first checked
/// against the bytes that remain; these caps cover what takes no bytes of its own: runs of
/// nulls, reused class layouts and nesting.
struct ReadLimits {
    size_t maxValues = size_t{1} << 18;  ///< objects, member values and object-array elements in all
    size_t maxDepth = 64;                ///< objects written inside the members of other objects
};

/// The document, or why the bytes are not a stream this reader accepts.
struct ReadResult {
    std::optional<Document> document;
    std::string error;  ///< when there is no document: "at byte N: what was wrong"

    explicit operator bool() const { return document.has_value(); }
};

/// Reads one whole MS-NRBF stream: a header, objects and libraries, a message end and nothing
/// after it. Accepts the records of plain object graphs (classes with or without member types,
/// class reuse by id, strings, references, nulls and runs of nulls, single-dimension arrays of
/// primitives, objects and strings); refuses remoting records, Char and Decimal values and
/// multi-dimensional or offset arrays. The result is complete: every reference, class reuse and
/// library id resolves, and the root object exists.
ReadResult Read(std::string_view bytes, const ReadLimits& limits = {});

}  // namespace platform::nrbf

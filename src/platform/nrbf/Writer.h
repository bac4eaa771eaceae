#pragma once
#include <string>

#include "platform/nrbf/Document.h"

namespace platform::nrbf {

/// Writes `doc` as one MS-NRBF stream laid out the way .NET's BinaryFormatter lays it out: the
/// header; the root, then every object reachable from it, breadth first; a string where it is
/// first met and a reference after that; a library just before the first class that needs it; a
/// class met again as a ClassWithId record; runs of nulls in arrays as one record; the message end.
/// Ids are handed out in the order that writer hands them out (the root is 1), so the same graph
/// always gives the same bytes, whatever ids the document used. Objects the root cannot reach are
/// not written.
/// Precondition: `doc` is complete (every reference and library id resolves, every typed primitive
/// member holds a primitive of its declared type, no value is Char or Decimal); otherwise
/// std::invalid_argument is thrown naming what is wrong.
std::string Write(const Document& doc);

}  // namespace platform::nrbf

#pragma once

namespace platform {

// Where this checkout keeps its content, the build's generated assets and the test fixtures. The paths are
// compiled into one generated source file instead of every compile line, so that another checkout of the same
// code (CI's fresh clone) hits the compiler cache for everything else.
const char* CheckoutContentDir();
const char* CheckoutGeneratedDir();
const char* CheckoutFixturesDir();

}  // namespace platform

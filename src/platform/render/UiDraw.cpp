/*
 * Holds the one UiDraw pointer that Get returns and Set replaces, without owning it.
 */
#include "platform/render/UiDraw.h"

namespace platform {
namespace {
UiDraw*& CurrentDraw() {
    static UiDraw* d = nullptr;
    return d;
}
}  // namespace

UiDraw* UiDraw::Get() { return CurrentDraw(); }
void UiDraw::Set(UiDraw* draw) { CurrentDraw() = draw; }

}  // namespace platform

#include "platform/render/UiDraw.h"

namespace platform {
namespace {
UiDraw*& Current() {
    static UiDraw* d = nullptr;
    return d;
}
}  // namespace

UiDraw* UiDraw::Get() { return Current(); }
void UiDraw::Set(UiDraw* draw) { Current() = draw; }

}  // namespace platform

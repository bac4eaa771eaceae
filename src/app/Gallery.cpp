#include "app/Gallery.h"

#include "devtools/ScreenGallery.h"
#include "gametypes/GameTypes.h"

namespace app {

int RunGallery(const std::filesystem::path& dir, int width, int height) {
    RegisterGameTypes();
    GalleryOptions o;
    o.dir = dir;
    o.width = width;
    o.height = height;
    return RenderGallery(o);
}

}  // namespace app

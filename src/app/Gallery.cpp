/*
 * Turns a --gallery command line into one call of the screen renderer. The options are scanned
 * first, and one that the gallery does not take ends the run with exit code 2 before a type is
 * registered or a picture drawn. Otherwise the folder, the size and the content folder are handed
 * on, and the renderer's result becomes the exit code.
 */
#include "app/Gallery.h"

#include <cstdio>

#include "devtools/ScreenGallery.h"
#include "gametypes/GameTypes.h"

namespace app {

namespace {

// The options a gallery run takes besides its folder; anything else would be silently ignored.
std::string OtherOption(const RunOptions& o) {
    // The first match wins, so a command line with several such options has them named one run at
    // a time.
    if (o.headless) return "--headless";
    if (o.validate) return "--validate";
    if (!o.expand.empty()) return "--expand";
    if (o.fps) return "--fps";
    if (!o.scene.empty()) return "--scene";
    if (o.frames) return "--frames";
    if (!o.dataDir.empty()) return "--data-dir";
    if (o.seed) return "--seed";
    if (!o.channel.empty()) return "--channel";
    if (!o.screenshot.empty()) return "--screenshot";
    if (o.autoplay) return "--autoplay";
    if (!o.levels.empty()) return "--levels";
    if (!o.record.empty()) return "--record";
    if (!o.replay.empty()) return "--replay";
    if (!o.ads.empty()) return "--ads";
    if (!o.lang.empty()) return "--lang";  // every language is rendered
    if (!o.capture.empty()) return "--capture";
    return {};
}

}  // namespace

int RunGallery(const RunOptions& o) {
    if (std::string other = OtherOption(o); !other.empty()) {
        std::fprintf(stderr,
                     "skewer: --gallery %s: the gallery renders every screen on fresh games of its own and takes "
                     "only --width, --height and --content; drop %s\n",
                     o.gallery.c_str(), other.c_str());
        return 2;
    }
    RegisterGameTypes();
    GalleryOptions g;
    g.dir = o.gallery;
    g.width = o.width;
    g.height = o.height;
    g.contentDir = o.contentDir;
    return RenderGallery(g);
}

}  // namespace app

#pragma once
#include "platform/core/Ref.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace platform {

/// How an image covers its rectangle.
enum class ImageType {
    Simple,  ///< the sprite stretched over the rectangle
    Sliced,  ///< the sprite's borders kept at their size, the middle stretched
    Filled,  ///< only `fillAmount` of the rectangle shown, cut as `fillMethod` says
};

enum class FillMethod {
    Horizontal,  ///< fillOrigin 0 fills from the left, 1 from the right
    Vertical,    ///< fillOrigin 0 fills from the bottom, 1 from the top
    Radial360,   ///< fillOrigin 0 starts at the bottom, 1 right, 2 top, 3 left; turning clockwise or not
};

/// A sprite (or, without one, a plain colour) in the element's rectangle.
class Image : public Graphic {
public:
    static void RegisterFields(Fields<Image>& f);

    Ref<Sprite> sprite;
    /// Written "imageType" in content.
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    /// 0 shows nothing, 1 all; values outside are clamped.
    float fillAmount = 1;
    bool fillClockwise = true;
    /// Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect = false;

    void Draw(UiDrawContext& ctx) override;
    bool ChangedSinceDraw() const override;

private:
    // The settings the last Draw used.
    struct Drawn {
        ObjectId sprite;
        bool spriteAlive = false;
        ImageType type = ImageType::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        int fillOrigin = 0;
        float fillAmount = 1;
        bool fillClockwise = true;
        bool preserveAspect = false;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    Drawn Current() const;

    Drawn drawn_;
    UiRect DrawnRect() const;
    void DrawSliced(UiDrawContext& ctx, TextureId texture, const UiRect& r);
    void DrawFilled(UiDrawContext& ctx, TextureId texture, const UiRect& r);
    void DrawRadial(UiDrawContext& ctx, TextureId texture, const UiRect& r, float amount);
};

template <>
struct EnumNames<ImageType> {
    static std::vector<std::pair<const char*, ImageType>> values() {
        return {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
    }
};

template <>
struct EnumNames<FillMethod> {
    static std::vector<std::pair<const char*, FillMethod>> values() {
        return {{"Horizontal", FillMethod::Horizontal},
                {"Vertical", FillMethod::Vertical},
                {"Radial360", FillMethod::Radial360}};
    }
};

}  // namespace platform

/*
 * Builds the ad panels, the exit dialog and the scrolling text page as trees of UI elements. A
 * builder makes a root under the given parent, fills it with shapes, labels and buttons, and
 * returns in PanelParts the pieces its caller works with later. Callbacks are moved into the
 * buttons, and no builder calls them itself. Timing, swapping the countdown for the close button
 * and removing a panel are left to the caller; only the text page gets a component of its own,
 * which scrolls it.
 */
#include "platform/sdk/AdPanels.h"

#include "platform/sdk/SdkPage.h"
#include "platform/sdk/SdkTexts.h"
#include "platform/sdk/SdkWidgets.h"

namespace platform::sdkui {
namespace {

// The colours are functions rather than constants, so Palette is asked again whenever a panel is
// built.
Color Ink() { return Palette("ink", {0.106f, 0.141f, 0.251f, 1}); }
Color PanelColour() { return Palette("panel", {0.149f, 0.204f, 0.361f, 1}); }
Color PanelLight() { return Palette("panelLight", {0.227f, 0.31f, 0.525f, 1}); }
Color White() { return Palette("white", Color::white()); }
Color Muted() { return Palette("muted", {0.784f, 0.816f, 0.91f, 1}); }
Color Gold() { return Palette("gold", {1.0f, 0.827f, 0.302f, 1}); }
Color Go() { return Palette("go", {0.239f, 0.796f, 0.424f, 1}); }
Color AdOrange() { return Palette("ad", {1.0f, 0.541f, 0.239f, 1}); }
Color Sky() { return Palette("sky", {0.31f, 0.639f, 0.878f, 1}); }
Color Danger() { return Palette("danger", {0.898f, 0.282f, 0.302f, 1}); }

// Returns the object, not its text component; a caller that wants to change the alignment fetches
// the component, as NativeCard does.
GameObject* TextElement(Transform* parent, const std::string& name, const Place& place, const std::string& text,
                        int size, Color color, bool bold) {
    GameObject* go = Element(name, parent, place);
    Label(go, text, size, color, bold);
    return go;
}

/// The advertised "game": a bold picture made of shapes, the same on every panel so the ads
/// read as one campaign.
void Artwork(Transform* parent, const Place& place) {
    // The parts are placed by fractions of this element with no fixed sizes, so one picture fits
    // both the 900 by 900 and the 780 by 560 place it is given.
    GameObject* art = Element("Artwork", parent, place);
    Shape(art, "ui-rounded", Sky());
    Transform* a = &art->transform();
    Shape(Element("Sun", a, {{0.62f, 0.6f}, {0.9f, 0.88f}, {0, 0}, {0, 0}}), "ui-circle", Gold());
    Shape(Element("Ground", a, {{0.04f, 0.04f}, {0.96f, 0.24f}, {0, 0}, {0, 0}}), "ui-rounded", Go());
    // A tower of blocks about to topple, the advertised game in one picture.
    const Color blocks[] = {AdOrange(), Danger(), Gold()};
    for (int i = 0; i < 3; ++i) {
        // Each block shifts right by 0.03 and up by 0.16. Being 0.15 high, they leave a gap of
        // 0.01: the first spans 0.24 to 0.39, starting at the ground's top edge, and the second
        // starts at 0.40.
        const float x = 0.2f + 0.03f * static_cast<float>(i);
        const float y = 0.24f + 0.16f * static_cast<float>(i);
        Shape(Element("Block", a, {{x, y}, {x + 0.22f, y + 0.15f}, {0, 0}, {0, 0}}), "ui-rounded", blocks[i]);
    }
}

// The object is returned so that the builder can hand it out as `close` and, as RewardedPanel
// does, hide it at first.
GameObject* CloseControl(Transform* parent, const Place& place, std::function<void()> onClose) {
    GameObject* go = Element("Close", parent, place);
    PushButton(go, "ui-circle", WithAlpha(Ink(), 0.9f), "×", 80, std::move(onClose));
    return go;
}

GameObject* Badge(Transform* parent, const Place& place) {
    GameObject* go = Element("Badge", parent, place);
    Shape(go, "ui-pill", Gold());
    TextElement(&go->transform(), "Text", Place::Fill(), SdkTexts::Get("ad.badge"), 42, Ink(), true);
    return go;
}

}  // namespace

// Starts in the waiting state: an empty countdown is showing and the close button is inactive. The
// caller moves it on through `status`, `countdown` and `close`; until it activates `close`,
// nothing in this panel can call `onClose`.
PanelParts RewardedPanel(Transform* parent, const std::string& position, std::function<void()> onClose) {
    PanelParts parts;
    parts.root = Element("Rewarded " + position, parent, Place::Fill());
    Transform* root = &parts.root->transform();
    Blocker(root, 0.96f);
    Badge(root, Place::At({0, 1}, {110, -110}, {140, 70}));
    // Centred 180 above the middle and 900 high, the picture reaches down to -270. The title spans
    // -325 to -455 and the tagline begins right there, so changing one height means moving the
    // others.
    Artwork(root, Place::At({0.5f, 0.5f}, {0, 180}, {900, 900}));
    TextElement(root, "Title", Place::At({0.5f, 0.5f}, {0, -390}, {960, 130}), SdkTexts::Get("rewarded.title"), 96,
                Gold(), true);
    TextElement(root, "Tagline", Place::At({0.5f, 0.5f}, {0, -500}, {960, 90}), SdkTexts::Get("rewarded.tagline"), 52,
                Muted(), false);
    GameObject* action = Element("Action", root, Place::At({0.5f, 0}, {0, 260}, {620, 150}));
    // The handler is empty: a press neither closes the panel nor reaches `onClose`.
    PushButton(action, "ui-pill", Go(), SdkTexts::Get("rewarded.action"), 64, [] {});
    parts.status = Label(Element("Status", root, Place::At({0.5f, 1}, {0, -110}, {600, 90})),
                         SdkTexts::Get("rewarded.waiting"), 48, Muted(), true);
    GameObject* timer = Element("Countdown", root, Place::At({1, 1}, {-110, -110}, {130, 130}));
    Shape(timer, "ui-circle", WithAlpha(Ink(), 0.9f));
    parts.countdown = Label(Element("Seconds", &timer->transform(), Place::Fill()), "", 64, White(), true);
    // Same place and size as the countdown, so one takes the other's spot. Hide the countdown when
    // this is activated, or both show at once.
    parts.close = CloseControl(root, Place::At({1, 1}, {-110, -110}, {130, 130}), std::move(onClose));
    parts.close->SetActive(false);
    return parts;
}

// Unlike the rewarded panel, this one can be closed from the start, so it has no status or
// countdown and leaves those parts unset. The content hangs from the card rather than the root, so
// it moves with the card.
PanelParts PlaquePanel(Transform* parent, const std::string& position, std::function<void()> onClose) {
    PanelParts parts;
    parts.root = Element("Plaque " + position, parent, Place::Fill());
    Transform* root = &parts.root->transform();
    Blocker(root, 0.7f);
    GameObject* card = Element("Card", root, Place::At({0.5f, 0.5f}, {0, 0}, {900, 1180}));
    Shape(card, "ui-rounded", PanelColour(), true);
    Transform* c = &card->transform();
    Badge(c, Place::At({0, 1}, {110, -70}, {140, 70}));
    // Measured from the card's top, the picture spans 140 to 700. The title is measured from the
    // bottom, 365 to 475, which is 705 to 815 from the top of a card 1180 high. A shorter card
    // would push the two into each other.
    Artwork(c, Place::At({0.5f, 1}, {0, -420}, {780, 560}));
    TextElement(c, "Title", Place::At({0.5f, 0}, {0, 420}, {820, 110}), SdkTexts::Get("plaque.title"), 76, White(),
                true);
    TextElement(c, "Tagline", Place::At({0.5f, 0}, {0, 320}, {820, 90}), SdkTexts::Get("plaque.tagline"), 48, Muted(),
                false);
    GameObject* action = Element("Action", c, Place::At({0.5f, 0}, {0, 150}, {560, 140}));
    PushButton(action, "ui-pill", AdOrange(), SdkTexts::Get("plaque.action"), 60, [] {});
    // Centred 20 inside the corner and 120 wide, the button sticks out 40 beyond the card on both
    // sides.
    parts.close = CloseControl(c, Place::At({1, 1}, {-20, -20}, {120, 120}), std::move(onClose));
    return parts;
}

// Has no blocker and no close button, so it covers just its own strip and `close` stays unset;
// taking it down is up to the caller.
PanelParts BannerStrip(Transform* parent) {
    PanelParts parts;
    // Stretched along the parent's bottom edge: a centre 90 up and a height of 180 make it span 0
    // to 180.
    parts.root = Element("Banner", parent, {{0, 0}, {1, 0}, {0, 90}, {0, 180}});
    Shape(parts.root, "", PanelLight(), true);
    Transform* root = &parts.root->transform();
    Shape(Element("Icon", root, Place::At({0, 0.5f}, {100, 0}, {130, 130})), "ui-circle", Gold());
    Badge(root, Place::At({0, 1}, {80, -30}, {100, 50}));
    // In a parent 1080 wide the title spans 220 to 780, between the icon, which ends at 165, and
    // the action button, which starts at 780. A narrower parent makes the title and the button
    // overlap.
    TextElement(root, "Title", Place::At({0.5f, 0.5f}, {-40, 0}, {560, 120}), SdkTexts::Get("banner.title"), 48,
                White(), true);
    GameObject* action = Element("Action", root, Place::At({1, 0.5f}, {-170, 0}, {260, 110}));
    PushButton(action, "ui-pill", AdOrange(), SdkTexts::Get("banner.action"), 48, [] {});
    return parts;
}

// Fills the area the caller supplies and takes its size from it. It has no buttons, so `root` is
// the one part that is set.
PanelParts NativeCard(Transform* area, const std::string& position) {
    PanelParts parts;
    parts.root = Element("Native " + position, area, Place::Fill());
    Shape(parts.root, "ui-rounded", PanelLight(), true);
    Transform* root = &parts.root->transform();
    Shape(Element("Icon", root, {{0, 0.15f}, {0, 0.85f}, {110, 0}, {160, 0}}), "ui-circle", Gold());
    // The width is the parent's less 300, shifted right by 60, so the text runs from 210 to 90
    // short of the right edge. That clears the icon, which ends at 190.
    GameObject* title = TextElement(root, "Title", {{0, 0.53f}, {1, 1}, {60, 0}, {-300, 0}},
                                    SdkTexts::Get("native.title"), 48, White(), true);
    GameObject* caption = TextElement(root, "Caption", {{0, 0}, {1, 0.43f}, {60, 0}, {-300, 0}},
                                      SdkTexts::Get("native.caption"), 38, Muted(), false);
    // The title sits at the bottom of the upper band and the caption at the top of the lower one,
    // so the two lines stay together around the gap from 0.43 to 0.53 whatever the card's height.
    title->GetComponent<platform::Text>()->alignment = TextAnchor::LowerLeft;
    caption->GetComponent<platform::Text>()->alignment = TextAnchor::UpperLeft;
    Badge(root, Place::At({1, 1}, {-70, -35}, {100, 50}));
    return parts;
}

// The two callbacks are independent: quitting does not call `onCancel`, and neither button removes
// the dialog by itself. `close` is the cancel button, so code that closes panels through that part
// takes the harmless choice.
PanelParts ExitDialog(Transform* parent, std::function<void()> onQuit, std::function<void()> onCancel) {
    PanelParts parts;
    parts.root = Element("Exit dialog", parent, Place::Fill());
    Transform* root = &parts.root->transform();
    Blocker(root, 0.7f);
    GameObject* card = Element("Card", root, Place::At({0.5f, 0.5f}, {0, 0}, {860, 620}));
    Shape(card, "ui-rounded", PanelColour(), true);
    Transform* c = &card->transform();
    TextElement(c, "Title", Place::At({0.5f, 1}, {0, -150}, {780, 160}), SdkTexts::Get("exit.title"), 72, White(),
                true);
    TextElement(c, "Body", Place::At({0.5f, 1}, {0, -270}, {780, 100}), SdkTexts::Get("exit.body"), 48, Muted(), false);
    // Centred at -200 and 200 and 340 wide, the two buttons leave a gap of 60 between them.
    PushButton(Element("Quit", c, Place::At({0.5f, 0}, {-200, 150}, {340, 140})), "ui-pill", Danger(),
               SdkTexts::Get("exit.quit"), 60, std::move(onQuit));
    parts.close = Element("Cancel", c, Place::At({0.5f, 0}, {200, 150}, {340, 140}));
    PushButton(parts.close, "ui-pill", Go(), SdkTexts::Get("exit.cancel"), 60, std::move(onCancel));
    return parts;
}

// The root carries an SdkPage component that owns the scrolling; this function builds the labels
// and the viewport and connects them to it.
PanelParts PagePanel(Transform* parent, const std::string& page, std::function<void()> onClose) {
    const SdkPageText text = SdkTexts::Page(page);
    PanelParts parts;
    parts.root = Element("Page " + page, parent, Place::Fill());
    Transform* root = &parts.root->transform();
    Blocker(root, 0.8f);
    GameObject* card = Element("Card", root, Place::Fill(50));
    Shape(card, "ui-rounded", PanelColour(), true);
    Transform* c = &card->transform();
    TextElement(c, "Title", {{0, 1}, {1, 1}, {0, -110}, {-80, 140}}, text.title, 72, Gold(), true);
    // The insets leave 60 on the left and 160 on the right, where the arrow buttons take 35 to 145
    // from the edge. 200 at the top clears the title, which ends at 180, and 240 at the bottom
    // clears the close button, which ends at 175.
    GameObject* viewport = Element("Viewport", c, {{0, 0}, {1, 1}, {-50, 20}, {-220, -440}});
    platform::Text* body = Label(viewport, "", 48, White(), false);
    body->alignment = TextAnchor::UpperLeft;
    GameObject* where = TextElement(c, "Position", {{0, 0}, {1, 0}, {0, 250}, {-80, 60}}, "", 38, Muted(), false);
    SdkPage* scroller = parts.root->AddComponent<SdkPage>();
    scroller->paragraphs = text.paragraphs;
    scroller->body = Ref<platform::Text>(body);
    scroller->position = Ref<platform::Text>(where->GetComponent<platform::Text>());
    // The cast is unchecked, so Element has to give the viewport a RectTransform.
    scroller->viewport = Ref<RectTransform>(static_cast<RectTransform*>(&viewport->transform()));
    // The buttons hold this reference rather than the raw pointer, so a press after the component
    // is destroyed finds null and does nothing.
    Ref<SdkPage> page_(scroller);
    PushButton(Element("Up", c, Place::At({1, 1}, {-90, -260}, {110, 110})), "ui-circle", PanelLight(), "▲", 48,
               [page_] {
                   if (SdkPage* p = page_.get()) p->ScrollBy(-1);
               });
    PushButton(Element("Down", c, Place::At({1, 0}, {-90, 250}, {110, 110})), "ui-circle", PanelLight(), "▼", 48,
               [page_] {
                   if (SdkPage* p = page_.get()) p->ScrollBy(1);
               });
    parts.close = Element("Close", c, Place::At({0.5f, 0}, {0, 110}, {480, 130}));
    PushButton(parts.close, "ui-pill", Go(), SdkTexts::Get("page.close"), 60, std::move(onClose));
    // Comes last because the paragraphs, both labels and the viewport must be set first; the
    // labels were created empty.
    scroller->Refresh();
    return parts;
}

}  // namespace platform::sdkui

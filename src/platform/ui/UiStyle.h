#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"

namespace platform {

/// One look of the house style: what a styled image or text takes. Empty texts and a zero size
/// leave the element's own value.
struct StyleRole {
    /// A palette name or "#RRGGBB[AA]".
    std::string color;
    /// A sprite asset name (images only).
    std::string sprite;
    /// "Simple", "Sliced" or "Filled" (images only).
    std::string imageType;
    /// Em size in reference pixels (texts only).
    int fontSize = 0;
    /// "bold" or "regular" (texts only).
    std::string weight;

    static void RegisterFields(Fields<StyleRole>& f);
};

/// The game's one UI look, read from content/ui/style.json: a palette of named colours and the
/// roles (panel, primary button, title, ...) every screen's elements take.
class StyleSheet {
public:
    std::map<std::string, Color> palette;
    std::map<std::string, StyleRole> roles;

    /// The sheet of the content folder, read once; an empty sheet (after logging every error,
    /// with file and JSON path) when the file is missing or bad.
    static const StyleSheet& Current();
    /// Reads a sheet; every problem goes to `errors` as "file: /json/path: what".
    static StyleSheet Load(const std::filesystem::path& file, std::vector<std::string>& errors);
    /// Forgets the sheet read by Current() (content folder changes, process reset).
    static void Forget();

    /// A palette name or a "#RRGGBB[AA]" text; false when it is neither.
    bool ResolveColor(const std::string& text, Color& out) const;
};

/// Gives the image and the text on its object the look of a style role when it first wakes.
/// Only the red, green and blue of a role's colour are written outright; its alpha multiplies the
/// element's own, so a screen that has already faded an element keeps it faded.
///   {"type": "UiStyle", "role": "button.primary"}
class UiStyle : public Component {
public:
    static void RegisterFields(Fields<UiStyle>& f);

    std::string role;

    /// Applies `role` now; false (after logging the object and the role) when the sheet has no such role.
    bool Apply();
    void Awake() override;
};

/// Registers UiStyle with the type registry and the sheet with the process reset. Idempotent.
void RegisterUiStyle();

}  // namespace platform

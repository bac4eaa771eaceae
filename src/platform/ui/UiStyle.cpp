/*
 * Reads colours and roles from ui/style.json into one process-wide sheet and writes a role's look
 * onto the image and text of an object. Waking a UiStyle runs Apply, which asks Current for the
 * sheet; the first request parses the file and later ones reuse the result until Forget drops it.
 * Loading gathers errors instead of stopping, so one bad entry does not cost the others.
 */
#include "platform/ui/UiStyle.h"

#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// An empty optional means not read yet, which differs from a sheet that was read and came out
// empty.
std::optional<StyleSheet>& Cached() {
    static std::optional<StyleSheet> sheet;
    return sheet;
}

// Prepends each parent's name up to the root: "Label" under "Panel" under "Menu" gives
// "Menu/Panel/Label".
std::string ObjectPath(const GameObject& go) {
    std::string path = go.name;
    for (Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

void LoadPalette(const Json& j, StyleSheet& sheet, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("/palette", "expected an object of colour names");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        Color c;
        // The error count shows whether this one colour parsed; a bad one stays out of the
        // palette, so a role naming it is reported too.
        size_t before = ctx.errors.size();
        FieldCodec<Color>::Load(it.value(), c, ctx, "/palette/" + it.key());
        if (ctx.errors.size() == before) sheet.palette[it.key()] = c;
    }
}

void LoadRoles(const Json& j, StyleSheet& sheet, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("/roles", "expected an object of roles");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string path = "/roles/" + it.key();
        StyleRole role;
        FieldCodec<StyleRole>::Load(it.value(), role, ctx, path);
        // Only receives the result of the check; the role keeps its colour as text, resolved again
        // when applied.
        Color c;
        if (!role.color.empty() && !sheet.ResolveColor(role.color, c))
            ctx.Error(path + "/color", "\"" + role.color + "\" is neither a palette name nor a colour");
        if (!role.weight.empty() && role.weight != "bold" && role.weight != "regular")
            ctx.Error(path + "/weight", "expected \"bold\" or \"regular\"");
        if (!role.imageType.empty() && role.imageType != "Simple" && role.imageType != "Sliced" &&
            role.imageType != "Filled")
            ctx.Error(path + "/imageType", "expected \"Simple\", \"Sliced\" or \"Filled\"");
        // Stored even if a check above complained: a colour that does not resolve or an unknown
        // image type then leaves the element's own value.
        sheet.roles[it.key()] = role;
    }
}

void StyleImage(Image& image, const StyleRole& role, const StyleSheet& sheet, const GameObject& go) {
    if (!role.sprite.empty()) {
        Sprite* s = AssetRegistry::Get().Find<Sprite>(role.sprite);
        // A sprite that is not found leaves the image's current one, and the type and colour below
        // still apply.
        if (s) image.sprite = Ref<Sprite>(s);
        else Log::Error("UiStyle on '" + ObjectPath(go) + "': no sprite \"" + role.sprite + "\"");
    }
    if (role.imageType == "Simple") image.type = ImageType::Simple;
    if (role.imageType == "Sliced") image.type = ImageType::Sliced;
    if (role.imageType == "Filled") image.type = ImageType::Filled;
    Color c;
    // The alpha is multiplied on every call: a role alpha of 0.5 takes an image at 1 to 0.5, and a
    // second Apply takes it to 0.25.
    if (sheet.ResolveColor(role.color, c)) image.color = {c.r, c.g, c.b, c.a * image.color.a};
}

void StyleText(Text& text, const StyleRole& role, const StyleSheet& sheet) {
    if (role.fontSize > 0) text.fontSize = role.fontSize;
    if (!role.weight.empty()) text.bold = role.weight == "bold";
    Color c;
    if (sheet.ResolveColor(role.color, c)) text.color = {c.r, c.g, c.b, c.a * text.color.a};
}

}  // namespace

void StyleRole::RegisterFields(Fields<StyleRole>& f) {
    f.Add("color", &StyleRole::color);
    f.Add("sprite", &StyleRole::sprite);
    f.Add("imageType", &StyleRole::imageType);
    f.Add("fontSize", &StyleRole::fontSize);
    f.Add("weight", &StyleRole::weight);
}

StyleSheet StyleSheet::Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    StyleSheet sheet;
    LoadContext ctx;
    ctx.file = file.string();
    std::string readError;
    std::optional<Json> read = ReadJsonFile(file, readError, JsonRoot::Object, kMaxContentJsonBytes);
    if (!read) {
        errors.push_back(readError);
        return sheet;
    }
    const Json& doc = *read;
    OnlyKeys(doc, {"palette", "roles", "radii", "textSizes"}, ctx, "");
    // The palette must be filled before the roles, whose colour names are checked against it.
    if (doc.contains("palette")) LoadPalette(doc["palette"], sheet, ctx);
    if (doc.contains("roles")) LoadRoles(doc["roles"], sheet, ctx);
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return sheet;
}

const StyleSheet& StyleSheet::Current() {
    std::optional<StyleSheet>& cached = Cached();
    if (cached) return *cached;
    std::vector<std::string> errors;
    // A failed load is cached as well, so the file is not read again, nor its errors logged again,
    // for each styled element.
    cached = Load(Content::contentRoot() / "ui" / "style.json", errors);
    for (const std::string& e : errors) Log::Error(e);
    return *cached;
}

// Destroys the sheet that Current handed out by reference, so no such reference may be kept across
// this call.
void StyleSheet::Forget() { Cached().reset(); }

// The palette is searched first, so a name wins even if it starts with '#'. Without a match,
// "#FF8000" is parsed while "FF8000" gives false. On false, out is left untouched.
bool StyleSheet::ResolveColor(const std::string& text, Color& out) const {
    if (text.empty()) return false;
    if (auto it = palette.find(text); it != palette.end()) {
        out = it->second;
        return true;
    }
    if (text[0] != '#') return false;
    // Parse errors end in this throwaway context; callers learn of them only through the false
    // result.
    LoadContext scratch;
    Color c;
    FieldCodec<Color>::Load(Json(text), c, scratch, "");
    if (!scratch.errors.empty()) return false;
    out = c;
    return true;
}

void UiStyle::RegisterFields(Fields<UiStyle>& f) { f.Add("role", &UiStyle::role); }

bool UiStyle::Apply() {
    const StyleSheet& sheet = StyleSheet::Current();
    auto it = sheet.roles.find(role);
    if (it == sheet.roles.end()) {
        Log::Error("UiStyle on '" + ObjectPath(gameObject()) + "': no style role \"" + role + "\" in ui/style.json");
        return false;
    }
    // Either component may be absent; the result is true once the role exists, even if nothing was
    // styled.
    if (Image* image = gameObject().GetComponent<Image>()) StyleImage(*image, it->second, sheet, gameObject());
    if (Text* text = gameObject().GetComponent<Text>()) StyleText(*text, it->second, sheet);
    return true;
}

void UiStyle::Awake() { Apply(); }

void RegisterUiStyle() {
    static bool once = false;
    TypeRegistry::Get().Register<UiStyle>("UiStyle");
    // The flag guards only the reset hook, so repeated calls do not pile up callbacks.
    if (once) return;
    once = true;
    OnProcessReset([] { StyleSheet::Forget(); });
}

}  // namespace platform

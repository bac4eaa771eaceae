/*
 * Looks through a scene or template document for values that load but make no sense, and adds
 * warnings without changing the document. CheckValues hands the root nodes to Walk, which follows
 * "transform", "components" and "children" downwards; for each typed part, Walk::Fields runs the
 * rules that kChecks lists for its type. A rule sees the raw JSON and returns a complaint or an
 * empty text. Values of the wrong shape get no warning here.
 */
#include "platform/content/ValueChecks.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/content/Content.h"

namespace platform {
namespace {

// A rule returns what is wrong with a value, or nothing. `owner` is the object holding the
// field, for rules that depend on a neighbour (a size means something else on stretched anchors).
using Rule = std::string (*)(const Json& value, const Json& owner);

// One row ties a field of a type to its rule. Both names are compared with the JSON text exactly,
// case included.
struct Check {
    const char* type;
    const char* field;
    Rule rule;
};

// JSON has no number for infinity, so these two texts stand for it. Other texts give nothing
// rather than 0.
std::optional<double> Number(const Json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string() && j.get<std::string>() == "Infinity") return INFINITY;
    if (j.is_string() && j.get<std::string>() == "-Infinity") return -INFINITY;
    return std::nullopt;
}

// The numbers of a vector field; a lone number stands for itself. Wrong shapes are load errors.
std::vector<double> Numbers(const Json& j) {
    // Elements that are not numbers are skipped: [1, "x", 3] gives 1 and 3. An empty result passes
    // the rules, since their loops then have nothing to complain about.
    std::vector<double> out;
    if (auto n = Number(j)) return {*n};
    if (!j.is_array()) return out;
    for (const Json& e : j)
        if (auto n = Number(e)) out.push_back(*n);
    return out;
}

std::string NumberText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // %g keeps six significant digits, so 1000000 reads "1e+06" and 1234567 reads "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Beyond a float's range the value loads as infinity.
bool Finite(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

// Reports the first bad value. Rules that use it call it ahead of their own limits, so that an
// infinite value gets this message and not one about the range.
std::string NotFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!Finite(v))
            return "the value " + NumberText(v) + " is not a finite float (expected a number within ±3.4e38)";
    return {};
}

std::string Position(const Json& j, const Json&) {
    auto values = Numbers(j);
    if (auto e = NotFinite(values); !e.empty()) return e;
    // The limit itself passes: 1000000 gives no warning, 1000001 does, and the same holds on the
    // negative side.
    for (double v : values)
        if (std::fabs(v) > kMaxWorldCoordinate)
            return "a coordinate of " + NumberText(v) + " is far outside any level (expected within ±" +
                   NumberText(kMaxWorldCoordinate) + ")";
    return {};
}

std::string Finiteness(const Json& j, const Json&) { return NotFinite(Numbers(j)); }

// Negative scales are how mirrored levels are made; zero and huge ones are mistakes.
std::string Scale(const Json& j, const Json&) {
    auto values = Numbers(j);
    if (auto e = NotFinite(values); !e.empty()) return e;
    // Zero is tested on each axis, so [1, 0, 1] is reported too. Exactly 10000 or -10000 still
    // passes.
    for (double v : values) {
        if (v == 0) return "a scale of 0 makes the object vanish (a negative scale mirrors it)";
        if (std::fabs(v) > 1e4) return "a scale of " + NumberText(v) + " is far out (expected within ±10000)";
    }
    return {};
}

std::string AtLeastZero(const Json& j, const Json&) {
    auto values = Numbers(j);
    if (auto e = NotFinite(values); !e.empty()) return e;
    for (double v : values)
        if (v < 0) return "a negative value (" + NumberText(v) + ") makes no sense here (expected 0 or more)";
    return {};
}

std::string AboveZero(const Json& j, const Json&) {
    auto values = Numbers(j);
    if (auto e = NotFinite(values); !e.empty()) return e;
    for (double v : values)
        if (v <= 0) return "the value " + NumberText(v) + " makes no sense here (expected more than 0)";
    return {};
}

std::string FieldOfView(const Json& j, const Json&) {
    auto values = Numbers(j);
    if (auto e = NotFinite(values); !e.empty()) return e;
    // Both ends are refused: 0 and 180 give a warning, 179.9 does not.
    for (double v : values)
        if (v <= 0 || v >= 180)
            return "a field of view of " + NumberText(v) + " degrees shows nothing (expected between 0 and 180)";
    return {};
}

std::string FontSize(const Json& j, const Json&) {
    auto values = Numbers(j);
    // Infinite values need no test of their own here, as one is above 1024 and the other below 1.
    // The limits 1 and 1024 themselves pass.
    for (double v : values) {
        if (v < 1) return "a font size of " + NumberText(v) + " is drawn at 1 pixel (expected 1 or more)";
        if (v > 1024) return "a font size of " + NumberText(v) + " is drawn at 1024 at most";
    }
    return {};
}

std::string LongText(const Json& j, const Json&) {
    if (!j.is_string()) return {};
    const std::string& s = j.get_ref<const std::string&>();
    size_t characters = 0;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the others
    // counts characters. "é" is C3 A9: C3 counts, A9 does not, which makes one character from two
    // bytes.
    for (unsigned char c : s) characters += (c & 0xC0) != 0x80;
    if (characters <= kMaxTextCharacters) return {};
    return "a text of " + std::to_string(characters) + " characters is cut to " + std::to_string(kMaxTextCharacters) +
           " when drawn";
}

// With both anchors at one point the size is the element's size; stretched, it is an inset.
std::string FixedSize(const Json& j, const Json& owner) {
    // A missing anchor gives an empty list. With neither anchor written the two are equal and the
    // size is checked; with [0, 0] and [1, 0] they differ, and a negative inset is accepted.
    auto anchor = [&](const char* key) { return owner.contains(key) ? Numbers(owner[key]) : std::vector<double>{}; };
    if (anchor("anchorMin") != anchor("anchorMax")) return {};
    return AtLeastZero(j, owner);
}

// Fields goes through the whole table for each part, so a field may have several rows, each adding
// its own warning. Types without a row are not checked.
const Check kChecks[] = {
    {"Transform", "position", Position},
    {"Transform", "rotation", Finiteness},
    {"Transform", "scale", Scale},
    {"RectTransform", "anchoredPosition", Position},
    {"RectTransform", "sizeDelta", FixedSize},
    {"Text", "fontSize", FontSize},
    {"Text", "text", LongText},
    {"Camera", "fieldOfView", FieldOfView},
    {"Camera", "nearClipPlane", AboveZero},
    {"Camera", "farClipPlane", AboveZero},
    {"Rigidbody", "mass", AboveZero},
    {"Rigidbody", "drag", AtLeastZero},
    {"Rigidbody", "angularDrag", AtLeastZero},
    {"BoxCollider", "size", AtLeastZero},
    {"SphereCollider", "radius", AtLeastZero},
    {"CapsuleCollider", "radius", AtLeastZero},
    {"CapsuleCollider", "height", AtLeastZero},
    {"ParticleSystem", "startSize", AtLeastZero},
    {"ParticleSystem", "startLifetime", AtLeastZero},
    {"ParticleSystem", "maxParticles", AtLeastZero},
    {"TrailRenderer", "startWidth", AtLeastZero},
    {"TrailRenderer", "endWidth", AtLeastZero},
};

// Refers to the caller's file name and warning list, so it must not outlive the CheckValues call
// that makes it.
struct Walk {
    const std::string& file;
    std::vector<std::string>& warnings;

    void Fields(const std::string& type, const Json& owner, const std::string& path) {
        for (const Check& c : kChecks) {
            // A field the document does not write is passed over. That holds for template
            // instances too: the template's own values are not looked up.
            if (type != c.type || !owner.contains(c.field)) continue;
            std::string complaint = c.rule(owner[c.field], owner);
            if (!complaint.empty()) warnings.push_back(file + ": " + path + "/" + c.field + ": " + complaint);
        }
    }

    void Object(const Json& node, const std::string& path, int depth) {
        // Roots count as depth 1, as in BuildFile, so the walk reaches the levels the loader would
        // build and no deeper, which also bounds this recursion.
        if (!node.is_object() || depth > Content::kMaxObjectDepth) return;
        if (auto t = node.find("transform"); t != node.end() && t->is_object()) {
            // A rectangle is a transform too.
            Fields("Transform", *t, path + "/transform");
            Fields("RectTransform", *t, path + "/transform");
        }
        if (auto list = node.find("components"); list != node.end() && list->is_array())
            for (size_t i = 0; i < list->size(); ++i) {
                const Json& c = (*list)[i];
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    Fields(c["type"].get<std::string>(), c, path + "/components/" + std::to_string(i));
            }
        if (auto list = node.find("children"); list != node.end() && list->is_array())
            for (size_t i = 0; i < list->size(); ++i)
                Object((*list)[i], path + "/children/" + std::to_string(i), depth + 1);
    }
};

}  // namespace

void CheckValues(const Json& doc, const std::string& file, std::vector<std::string>& warnings) {
    Walk walk{file, warnings};
    if (!doc.is_object()) return;
    auto objects = doc.find("objects");
    // The path starts empty for a bare root, so a warning reads "/transform/scale" where a scene's
    // reads "/objects/0/transform/scale".
    if (objects == doc.end()) {
        walk.Object(doc, "", 1);  // a template written as its one root object
        return;
    }
    // An "objects" value that is no list gives no warning; BuildFile reports it as an error.
    if (!objects->is_array()) return;
    for (size_t i = 0; i < objects->size(); ++i) walk.Object((*objects)[i], "/objects/" + std::to_string(i), 1);
}

void CheckFileValues(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    std::string error;
    auto doc = ReadJsonFile(file, error, JsonRoot::Object, kMaxContentJsonBytes);
    if (doc) CheckValues(*doc, file.string(), warnings);
}

}  // namespace platform

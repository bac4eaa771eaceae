// Templates based on other templates: the copy says only what differs, by path into the base.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;
using platform::testing::HarnessOptions;
namespace fs = std::filesystem;

namespace {

// A crate: a collider on the root, a lid with a mesh, and a pinned instance of another template.
const char* kBase = R"({"name": "crate", "objects": [{"name": "Crate",
    "components": [{"type": "BoxCollider", "size": [2, 2, 2]}],
    "children": [
        {"name": "Lid", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "BoxCollider", "size": [2, 0.2, 2]}]},
        {"prefab": "label"}]}]})";
// An override path reaches the crate's instance of this template as "label", the template's name,
// while Find on the built tree uses the object's name, "Label".
const char* kLabel = R"({"name": "label", "objects": [{"name": "Label", "components": [{"type": "BoxCollider"}]}]})";

// Gives each test its own content folder holding the crate and label templates, with Content
// pointed at it. A test writes its further templates with Write and then asks Content::Template to
// build them.
class TemplateOverrides : public ::testing::Test {
protected:
    // The order matters: the harness comes first because its data folder holds the content, and
    // build.json is copied while contentRoot() still names the previous root. ForgetTemplates
    // comes last, so that a template built from other content is not served under the same name.
    void SetUp() override {
        HarnessOptions o;
        harness = std::make_unique<Harness>(o);
        root = harness->dataDir() / "content";
        fs::create_directories(root / "prefabs");
        fs::copy_file(Content::contentRoot() / "build.json", root / "build.json");
        Write("crate", kBase);
        Write("label", kLabel);
        Content::SetRoots(root, Content::generatedRoot());
        Content::ForgetTemplates();
    }
    void TearDown() override { harness.reset(); }
    // Takes the template's name without ".json" and replaces an earlier file of that name. The
    // prefabs folder must exist already, as SetUp sees to.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(root / "prefabs" / (name + ".json")) << text;
    }
    // Template gives back a pointer and puts its reasons in the log, so this clears the log, has
    // the template built anew and collects the entries of type Error. Without ForgetTemplates an
    // earlier attempt could be reused and nothing would be logged. Warnings are left out, and a
    // template that builds without errors gives an empty list.
    std::vector<std::string> ErrorsOf(const std::string& name) {
        Content::ForgetTemplates();
        harness->ClearLogs();
        Content::Template(name);
        std::vector<std::string> out;
        for (const auto& m : Log::History())
            if (m.type == LogType::Error) out.push_back(m.text);
        return out;
    }

    std::unique_ptr<Harness> harness;
    fs::path root;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST_F(TemplateOverrides, ACopyOverridesNestedFieldsAndKeepsTheRestOfItsBase) {
    // A path starts below the root object and goes through child names to a component or the
    // transform, then to a field, and may end in a list index. "Lid/BoxCollider/size/1" changes
    // just the second number, so [2, 0.2, 2] becomes [2, 0.5, 2], while "BoxCollider/size"
    // replaces the whole list on the root.
    Write("tall-crate", R"({"base": "crate", "override": {
        "Lid/transform/position": [0, 3, 0],
        "Lid/BoxCollider/size/1": 0.5,
        "BoxCollider/size": [2, 4, 2],
        "label/BoxCollider/size": [1, 1, 0.1],
        "Lid/active": false}})");
    GameObject* tall = Content::Template("tall-crate");
    // The streamed part is evaluated only when the assertion fails; ErrorsOf then builds the
    // template again to show why.
    ASSERT_NE(tall, nullptr) << Lines(ErrorsOf("tall-crate"));
    EXPECT_EQ(tall->GetComponent<BoxCollider>()->size(), glm::vec3(2, 4, 2));
    Transform* lid = tall->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->localPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(lid->gameObject().GetComponent<BoxCollider>()->size(), glm::vec3(2, 0.5f, 2));
    EXPECT_FALSE(lid->gameObject().activeSelf());
    ASSERT_NE(lid->gameObject().GetComponent<MeshFilter>(), nullptr) << "what the copy does not name stays";
    Transform* label = tall->transform().Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<BoxCollider>()->size(), glm::vec3(1, 1, 0.1f));

    // The base is fetched after the copy was built. Had the overrides been written into the crate
    // itself, its size would read (2, 4, 2) here and its lid would sit at height 3.
    GameObject* crate = Content::Template("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->size(), glm::vec3(2, 2, 2)) << "the base is left as it was";
    EXPECT_EQ(crate->transform().Find("Lid")->localPosition(), glm::vec3(0, 1, 0));
}

TEST_F(TemplateOverrides, ACopyAddsComponentsAndChildrenToAnObjectOfItsBase) {
    // The keys of "add" are object paths, here the lid's. The listed components and children join
    // those the object has from its base instead of replacing them.
    Write("crate-with-handle", R"({"base": "crate", "add": {"Lid": {
        "components": [{"type": "SphereCollider"}],
        "children": [{"name": "Handle", "transform": {"position": [0, 0.3, 0]}}]}}})");
    GameObject* t = Content::Template("crate-with-handle");
    ASSERT_NE(t, nullptr) << Lines(ErrorsOf("crate-with-handle"));
    Transform* lid = t->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_NE(lid->gameObject().GetComponent<SphereCollider>(), nullptr);
    EXPECT_NE(lid->gameObject().GetComponent<BoxCollider>(), nullptr) << "what the lid had stays";
    ASSERT_NE(lid->Find("Handle"), nullptr);
    EXPECT_EQ(lid->Find("Handle")->localPosition(), glm::vec3(0, 0.3f, 0));
}

TEST_F(TemplateOverrides, ACopyOfACopyTakesBothSetsOfOverrides) {
    // The second template does not mention the crate, yet its path "Lid/active" has to resolve, so
    // overrides apply to the finished result of the base, with all that the base took from its
    // own. The size then comes from the middle template and the inactive lid from the last.
    Write("tall-crate", R"({"base": "crate", "override": {"BoxCollider/size": [2, 4, 2]}})");
    Write("tall-lidless", R"({"base": "tall-crate", "override": {"Lid/active": false}})");
    GameObject* t = Content::Template("tall-lidless");
    ASSERT_NE(t, nullptr) << Lines(ErrorsOf("tall-lidless"));
    EXPECT_EQ(t->GetComponent<BoxCollider>()->size(), glm::vec3(2, 4, 2));
    EXPECT_FALSE(t->transform().Find("Lid")->gameObject().activeSelf());
}

TEST_F(TemplateOverrides, BadOverridesAreErrorsNamingTheFileAndThePath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The cases are written in turn to copy.json, which is why {"base": "copy"} is a template
    // based on itself. An index must lie within the list: size has 3 elements, so 7 is refused. A
    // path that stops at a component has no field to set, and its last part is then reported as a
    // missing child.
    const Case cases[] = {
        {R"({"base": "crate", "override": {"Lod/BoxCollider/size": [1, 1, 1]}})",
         R"(/override "Lod/BoxCollider/size": no child or component "Lod" on the root object (in the template "crate"))"},
        {R"({"base": "crate", "override": {"Lid/BoxCollider/sise": [1, 1, 1]}})",
         R"(/override "Lid/BoxCollider/sise": BoxCollider has no field "sise")"},
        {R"({"base": "crate", "override": {"Lid/Rigidbody/mass": 2}})",
         R"(/override "Lid/Rigidbody/mass": "Lid" has no Rigidbody component)"},
        {R"({"base": "crate", "override": {"Lid/BoxCollider/size/7": 2}})",
         R"(/override "Lid/BoxCollider/size/7": no element 7 in BoxCollider/size (it has 3))"},
        {R"({"base": "crate", "override": {"Lid/BoxCollider": 2}})",
         R"(/override "Lid/BoxCollider": "BoxCollider" is no child of "Lid")"},
        {R"({"base": "crate", "override": {"Lid/transform/scal": [1, 1, 1]}})",
         R"(/override "Lid/transform/scal": transform has no field "scal")"},
        {R"({"base": "barrel-that-is-not", "override": {}})", R"(/base: no template "barrel-that-is-not" to build on)"},
        {R"({"base": "copy"})", "/base: the template is based on itself"},
        {R"({"base": "crate", "overide": {}})", "/overide: unknown key of a template based on another"},
        {R"({"base": "crate", "add": {"Lid/Knob": {"children": []}}})", R"(/add "Lid/Knob": no object "Lid/Knob")"},
        {R"({"base": "crate", "add": {"Lid": {"name": "x"}}})",
         R"(/add "Lid": "name" cannot be added (components and children can))"},
    };
    for (const Case& c : cases) {
        Write("copy", c.text);
        auto errors = ErrorsOf("copy");
        // The error must begin with the full path of the template's file and then the place inside
        // it, so the fragment is put together from both.
        const std::string expected = (root / "prefabs" / "copy.json").string() + ": " + c.error;
        bool found = false;
        for (const auto& e : errors) found = found || e.find(expected) != std::string::npos;
        EXPECT_TRUE(found) << c.text << "\nexpected: " << expected << "\ngot:\n" << Lines(errors);
        // ErrorsOf has already asked for the template once. This second request must give null as
        // well, so a failed build may not leave a half-made template to be found.
        EXPECT_EQ(Content::Template("copy"), nullptr) << c.text;
    }
}

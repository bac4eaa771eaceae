// Presses: which control the pointer reaches, what blocks it, bindings from content with their
// arguments, switches and text fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

/// Runs a callback in every Update, to see what a behaviour sees at that point of the frame.
class UpdateProbe : public Behaviour {
public:
    // May be left empty, in which case Update does nothing. Whatever the callback captures by
    // reference must outlive the frames that are run.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Starts each test from the same scene file, laid out by one frame. Tests observe mostly through
// the Log text, which the scene's bindings overwrite rather than extend, so it shows the latest
// event only.
class UiEvents : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the lookups in the
        // tests do not run on a scene that failed to load.
        ASSERT_TRUE(engine->LoadSceneNow(std::string(platform::CheckoutFixturesDir()) + "/ui/ui-events.json"));
        Frame();
    }
    // Paths are relative to the canvas. A missing path gives null, which the callers dereference
    // without a check, so the names must match the scene file. Children are found through the
    // transform even while inactive, which lets a test switch one back on.
    GameObject* Find(const char* path) {
        Transform* t = GameObject::Find("Canvas")->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    std::string LogText() { return Find("Log")->GetComponent<Text>()->text; }
    /// The window point of an element's centre (the window is 540x960: half the reference).
    glm::vec2 CentreOf(const char* path) { return Rect(Find(path)).ScreenRect().center(); }
};

}  // namespace

TEST_F(UiEvents, ThePressGoesToTheTopmostControlThatTakesIt) {
    // Points are in reference pixels and are halved for the 540x960 window: (540, 960) becomes
    // (270, 480). An empty string means that no button reacted, which differs from "back", where
    // the press went through to the button behind.
    struct Case {
        const char* what;
        glm::vec2 referencePoint;
        const char* logged;
    } cases[] = {
        {"a label on a button passes the press to the button", {540, 960}, "front"},
        {"empty space reaches the full-screen button behind", {100, 100}, "back"},
        {"an inert button takes the press and does nothing", {540, 1460}, ""},
        {"a group that is not interactable blocks its buttons", {540, 460}, ""},
        {"a group that does not block lets the press through", {540, 1760}, "back"},
    };
    for (const Case& c : cases) {
        // Without clearing, a row that expects no click would read the previous row's text.
        Find("Log")->GetComponent<Text>()->text.clear();
        Tap(c.referencePoint * 0.5f);
        EXPECT_EQ(LogText(), c.logged) << c.what;
    }
}

TEST_F(UiEvents, TheClickRunsInTheFrameOfThePressAfterUpdate) {
    Input::InjectPointerDown(CentreOf("Front"));
    // The engine is stepped directly, with the pointer going down and not up, to show that one
    // frame is enough and that the click does not wait for the release.
    engine->RunFrame(1.0f / 60);
    EXPECT_EQ(LogText(), "front");
    EXPECT_TRUE(ui().lastPressTaken());
    // Held down: no second click.
    Find("Log")->GetComponent<Text>()->text.clear();
    engine->RunFrame(1.0f / 60);
    EXPECT_EQ(LogText(), "");
}

TEST_F(UiEvents, UpdateSeesATapThatPressesAButtonOnlyAsAPressAndItsClickOnlyTheNextFrame) {
    std::vector<std::pair<bool, std::string>> seen;  // pointer pressed this frame, clicks so far
    // The probe records what Update sees before the UI has handled that frame's press. It is added
    // between frames, so each of the two frames below adds one entry.
    Find("Log")->AddComponent<UpdateProbe>()->onUpdate = [&] {
        seen.push_back({Input::GetMouseButtonDown(0), LogText()});
    };
    Input::InjectPointerDown(CentreOf("Front"));
    engine->RunFrame(1.0f / 60);
    engine->RunFrame(1.0f / 60);
    // The frame of the tap: Update sees the press but not yet the click, which the UI delivers after
    // it; the next frame sees the click and no new press. So a start button's tap fires no nail.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(true, std::string()));
    EXPECT_EQ(seen[1], std::make_pair(false, std::string("front")));
}

TEST_F(UiEvents, APressedButtonShowsItsPressedTintUntilReleased) {
    auto* image = Find("Front")->GetComponent<Image>();
    auto* button = Find("Front")->GetComponent<Button>();
    Input::InjectPointerDown(CentreOf("Front"));
    Frame();
    // The tint is kept apart from the image's own colour, so the two do not overwrite each other.
    EXPECT_EQ(image->controlTint(), button->pressedColor);
    Input::InjectPointerUp(CentreOf("Front"));
    Frame();
    EXPECT_EQ(image->controlTint(), button->normalColor);
    // This is a plain field with no notification, so the tint can follow only when the next frame
    // looks at it.
    button->interactable = false;
    Frame();
    EXPECT_EQ(image->controlTint(), button->disabledColor);
}

TEST_F(UiEvents, MakingAButtonInertOrItsGroupNotInteractableStopsFurtherClicks) {
    int clicks = 0;
    auto* button = Find("Front")->GetComponent<Button>();
    // A listener added in code runs beside the scene's binding; the count catches repeated clicks
    // that the Log text, being overwritten with the same word, could not show.
    button->listeners.Add([&] { ++clicks; });
    Tap(CentreOf("Front"));
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    Tap(CentreOf("Front"));
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    // The group sits on the button's own object, so it is not only groups on parents that apply to
    // a control.
    auto* group = Find("Front")->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(CentreOf("Front"));
    EXPECT_EQ(clicks, 1);
    group->SetEnabled(false);  // a disabled group no longer applies
    Tap(CentreOf("Front"));
    EXPECT_EQ(clicks, 2);
    Find("Front")->SetActive(false);
    // The point can still be worked out for an inactive element. With the front button out of the
    // way, the press lands on the full-screen one behind, which is why the Log ends at "back".
    Tap(CentreOf("Front"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(LogText(), "back");
}

TEST_F(UiEvents, AListenerThatThrowsIsLoggedAndTheOthersStillRun) {
    int later = 0;
    auto* button = Find("Front")->GetComponent<Button>();
    // The throwing listener is added before the counting one on purpose: the count reaches 1 only
    // if the exception did not end the round of calls.
    button->listeners.Add([] { throw std::runtime_error("listener failed"); });
    button->listeners.Add([&] { ++later; });
    Tap(CentreOf("Front"));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(LogText(), "front");
    bool logged = false;
    // The history may hold other messages too, so both the type and the text have to match.
    for (auto& m : Log::History())
        logged = logged || (m.type == LogType::Exception && m.text.find("listener failed") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST_F(UiEvents, ASwitchFlipsAndHandsItsNewStateToItsBindings) {
    auto* sw = Find("Switch")->GetComponent<Toggle>();
    auto* mirror = Find("Mirror")->GetComponent<Toggle>();
    auto* check = Find("Switch/Check")->GetComponent<Image>();
    std::vector<bool> heard;
    sw->listeners.Add([&](bool on) { heard.push_back(on); });
    EXPECT_FALSE(sw->isOn());
    EXPECT_FALSE(check->enabled()) << "the check mark shows only while on";
    // One tap changes three things: the switch's state, its check mark and, through the scene's
    // binding, the mirror toggle. The second tap must undo all three, so the new state is passed
    // on and not a fixed value.
    Tap(CentreOf("Switch"));
    EXPECT_TRUE(sw->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_TRUE(mirror->isOn()) << "the binding's written argument is replaced by the new state";
    Tap(CentreOf("Switch"));
    EXPECT_FALSE(sw->isOn());
    EXPECT_FALSE(mirror->isOn());
    // Sets the state silently, so the following SetIsOn(true) finds nothing to change. The list
    // therefore holds just the two taps, true and then false.
    sw->SetIsOnWithoutNotify(true);
    sw->SetIsOn(true);  // no change, no notice
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UiEvents, ATextFieldTakesTypedTextAndReportsIt) {
    auto* field = Find("Field")->GetComponent<InputField>();
    auto* hint = Find("Field/Hint")->GetComponent<Text>();
    EXPECT_TRUE(hint->enabled());
    // Text typed without focus is dropped and not kept for later: the field's content after
    // focusing starts with "qx47".
    Input::InjectText("ignored");  // not focused yet
    Frame();
    EXPECT_EQ(field->text(), "");

    Tap(CentreOf("Field"));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ui().focusedField(), field);
    Input::InjectText("qx47");
    Frame();
    Input::InjectText("暴击");
    Frame();
    EXPECT_EQ(field->text(), "qx47暴击");
    EXPECT_EQ(Find("Field/FieldText")->GetComponent<Text>()->text, "qx47暴击");
    EXPECT_EQ(Find("Echo")->GetComponent<Text>()->text, "qx47暴击") << "value changes reach the bindings";
    EXPECT_FALSE(hint->enabled());

    // The key goes up again after the frame, so that a later press counts as new. The removed
    // character takes three bytes in UTF-8; cutting a single byte would leave a broken sequence.
    Input::InjectKeyDown(Key::Backspace);
    Frame();
    Input::InjectKeyUp(Key::Backspace);
    EXPECT_EQ(field->text(), "qx47暴") << "backspace removes one whole character";
    EXPECT_EQ(LogText(), "") << "the edit has not ended";

    // Value changes and the end of the edit are separate events: Echo followed each change, while
    // the Log stayed empty until now.
    Input::InjectKeyDown(Key::Return);
    Frame();
    Input::InjectKeyUp(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(LogText(), "qx47暴") << "the end of the edit reaches its binding with the text";
}

TEST_F(UiEvents, TextFieldsFilterAndLimitWhatIsTyped) {
    auto* field = Find("Field")->GetComponent<InputField>();
    // Limits count characters, not bytes: with 3, two Chinese characters and the space fit. For
    // integers, "-12a3" leaves "-123"; the minus of "-4" is refused because it is not at the
    // start, so "-1234" remains. A limit of 0 means no limit. The typed strings arrive in separate
    // frames, so the filter has to consider what is already in the field.
    struct Case {
        ContentType type;
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    } cases[] = {
        {ContentType::Standard, 8, {"abcdefghij"}, "abcdefgh"},
        {ContentType::Standard, 3, {"暴击 X3"}, "暴击 "},
        {ContentType::Standard, 0, {"a\nb\tc\x7f"}, "abc"},
        {ContentType::Standard, 0, {"ok\xff\xfe", "\xe6\x9a"}, "ok"},  // malformed bytes never get in
        {ContentType::IntegerNumber, 0, {"-12a3", "-4"}, "-1234"},
        {ContentType::Alphanumeric, 0, {"qx-47 rb!tm"}, "qx47rbtm"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // Clears the previous row's text, which would otherwise use up the limit and let no
        // leading minus in.
        field->SetText("");
        Tap(CentreOf("Field"));
        for (const std::string& t : c.typed) {
            Input::InjectText(t);
            Frame();
        }
        EXPECT_EQ(field->text(), c.expected) << c.typed[0];
        // Leaves the field unfocused, so that every row begins with its own tap.
        field->DeactivateInputField();
    }
}

TEST_F(UiEvents, APressElsewhereEndsTheEdit) {
    auto* field = Find("Field")->GetComponent<InputField>();
    std::vector<std::string> ended;
    field->endEditListeners.Add([&](const std::string& t) { ended.push_back(t); });
    Tap(CentreOf("Field"));
    Input::InjectText("77");
    Frame();
    // One press does both jobs. The end of the edit writes "77" to the Log and the click then
    // writes "front", so finding "front" shows that the edit ends before the click is delivered.
    Tap(CentreOf("Front"));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"77"});
    EXPECT_EQ(LogText(), "front");
    // Caret movement: typing goes in at the caret.
    Tap(CentreOf("Field"));
    Input::InjectKeyDown(Key::Left);
    Frame();
    Input::InjectKeyUp(Key::Left);
    Input::InjectText("5");
    Frame();
    EXPECT_EQ(field->text(), "757");
    // Deactivating the field's object ends the edit too.
    Find("Field")->SetActive(false);
    // No frame has run since the object was switched off, so the edit ends within SetActive
    // itself.
    EXPECT_EQ(ended.back(), "757");
    EXPECT_EQ(ui().focusedField(), nullptr);
    // Destroying a field being edited drops the edit quietly.
    Find("Field")->SetActive(true);
    Tap(CentreOf("Field"));
    ASSERT_TRUE(field->isFocused());
    size_t before = ended.size();
    // From here on the field pointer dangles, so only the list and the UI's focus are read. The
    // unchanged length shows that no listener is called during destruction.
    DestroyImmediate(GameObject::Find("Canvas"));
    EXPECT_EQ(ended.size(), before);
    EXPECT_EQ(ui().focusedField(), nullptr);
}

TEST_F(UiEvents, TheFocusedFieldShowsABlinkingCaretAfterItsText) {
    if (!Font::Available()) GTEST_SKIP() << "no UI font on this machine";
    auto* field = Find("Field")->GetComponent<InputField>();
    // Reads the last call of the frame, so at least one thing must have been drawn. A result of
    // exactly six vertices also shows that no other plain quad was batched in with the caret.
    auto caretQuads = [&] {
        // The caret is the one untextured quad drawn after everything else.
        const auto& last = draw.calls.back();
        return last.texture == 0 ? last.vertices : std::vector<UiVertex>{};
    };
    Tap(CentreOf("Field"));
    Input::InjectText("abc");
    Frame();
    ASSERT_TRUE(field->isFocused());
    auto caret = caretQuads();
    ASSERT_EQ(caret.size(), 6u);
    UiRect text = Rect(Find("Field/FieldText")).ScreenRect();
    float x = caret[0].position.x;
    // Both values are window pixels. The short "abc" must push the caret away from the left edge
    // without reaching the middle of the field.
    EXPECT_GT(x, text.min.x + 5) << "after the typed text, not at its start";
    EXPECT_LT(x, text.center().x);
    for (int i = 0; i < 30; ++i) Frame();  // half a second later it is off
    EXPECT_TRUE(caretQuads().empty());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(caretQuads().size(), 6u);
    // The caret was just seen in its visible phase, so its absence in the very next frame comes
    // from the end of the edit and not from the blinking.
    field->DeactivateInputField();
    Frame();
    EXPECT_TRUE(caretQuads().empty());
}

TEST_F(UiEvents, AControlAddedBeforeItsImageStillTintsIt) {
    // When the button is added there is no image on the object yet, so it cannot settle for what
    // it finds at that moment; it has to pick the image up later for the tint to arrive.
    GameObject* go = GameObject::CreateWith<RectTransform>("Late", &Find("Front")->transform());
    auto* button = go->AddComponent<Button>();
    auto* image = go->AddComponent<Image>();
    button->interactable = false;
    Frame();
    EXPECT_EQ(image->controlTint(), button->disabledColor);
}

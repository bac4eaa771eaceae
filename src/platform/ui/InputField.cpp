/*
 * Edits a line of UTF-8 text with a caret counted in code points, which become byte offsets only
 * where the string is cut or the caret is placed. Text typed or set from code passes through
 * Filter and the character limit, and is then shown by ShowText before any listener is told. A
 * press gives the field focus, and ProcessTyping does nothing without it. Return, a loss of
 * interactability or being disabled ends the edit and raises the end-edit event, except when the
 * object is being destroyed.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void InputField::RegisterFields(Fields<InputField>& f) {
    AddSelectableFields(f);
    f.Add("textComponent", &InputField::textComponent);
    f.Add("placeholder", &InputField::placeholder);
    f.Add("characterLimit", &InputField::characterLimit);
    f.Add("contentType", &InputField::contentType);
    // Goes through the setter that stays silent, so filling the field from content does not fire
    // its change event.
    f.Property<std::string>(
        "text", [](const InputField& i) { return i.text(); },
        [](InputField& i, const std::string& v) { i.SetTextWithoutNotify(v); });
    f.Add("onValueChanged", &InputField::onValueChanged);
    f.Add("onEndEdit", &InputField::onEndEdit);
}

void InputField::RegisterMethods(Methods<InputField>& m) { m.Add("SetText", &InputField::SetText); }

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The length of the well-formed sequence starting at `i`, or 0 when it is malformed.
size_t SequenceLength(const std::string& s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms of ASCII, so they count as
    // malformed, as does a sequence cut off by the end of the string.
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    return n;
}

// Ancestors are checked as well, because a field goes away with any parent that is destroyed.
bool BeingDestroyed(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().destroyQueued()) return true;
    return false;
}

bool IsAsciiDigit(const std::string& cp) { return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9'; }
bool IsAsciiLetter(const std::string& cp) {
    return cp.size() == 1 && ((cp[0] >= 'a' && cp[0] <= 'z') || (cp[0] >= 'A' && cp[0] <= 'Z'));
}

}  // namespace

size_t CodePointCount(const std::string& utf8) {
    size_t n = 0;
    // A malformed byte counts as one code point, which keeps the loop moving. ByteOffsetOf steps
    // the same way, so counts and offsets agree.
    for (size_t i = 0; i < utf8.size(); ++n) i += std::max<size_t>(1, SequenceLength(utf8, i));
    return n;
}

// For "aé", index 1 gives byte 1 and index 2 gives byte 3; an index past the end gives the size.
size_t ByteOffsetOf(const std::string& utf8, size_t index) {
    size_t i = 0;
    for (size_t k = 0; k < index && i < utf8.size(); ++k) i += std::max<size_t>(1, SequenceLength(utf8, i));
    return std::min(i, utf8.size());
}

std::string InputField::Filter(const std::string& utf8, size_t atCodePoint) const {
    std::string out;
    size_t position = atCodePoint;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = SequenceLength(utf8, i);
        if (n == 0) {  // malformed input never reaches the text
            ++i;
            continue;
        }
        std::string cp = utf8.substr(i, n);
        i += n;
        auto c0 = static_cast<unsigned char>(cp[0]);
        if (c0 < 0x20 || c0 == 0x7F) continue;
        bool ok = true;
        // The position advances only for accepted characters, so "x-5" inserted at 0 becomes "-5":
        // the x is dropped and the minus still stands first. A second minus is refused.
        if (contentType == ContentType::IntegerNumber)
            ok = IsAsciiDigit(cp) || (cp == "-" && position == 0 && (text_.empty() || text_[0] != '-'));
        else if (contentType == ContentType::Alphanumeric) ok = IsAsciiDigit(cp) || IsAsciiLetter(cp);
        if (!ok) continue;
        out += cp;
        ++position;
    }
    return out;
}

void InputField::SetText(const std::string& value) {
    // Compared after filtering and cutting, so a value that ends up as the same text raises no
    // event.
    std::string before = text_;
    SetTextWithoutNotify(value);
    if (text_ == before) return;
    NotifyValueChanged();
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_.clear();  // the filter reads the text for where a minus sign may go
    std::string filtered = Filter(value, 0);
    if (characterLimit > 0) filtered.resize(ByteOffsetOf(filtered, static_cast<size_t>(characterLimit)));
    text_ = filtered;
    // While focused the caret keeps its place, pulled back if the text got shorter; otherwise it
    // goes to the end.
    caret_ = std::min(caret_, CodePointCount(text_));
    if (!focused_) caret_ = CodePointCount(text_);
    ShowText();
}

void InputField::Insert(const std::string& typed) {
    // Filtered before the room is counted, so refused characters use none of it. With a limit of 5
    // and 3 present, room is 2 and "abc" adds "ab".
    std::string add = Filter(typed, caret_);
    if (characterLimit > 0) {
        size_t have = CodePointCount(text_);
        size_t room = have >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - have;
        add.resize(ByteOffsetOf(add, room));
    }
    if (add.empty()) return;
    text_.insert(ByteOffsetOf(text_, caret_), add);
    caret_ += CodePointCount(add);
    ShowText();
    // Comes last, when text, caret and label already agree, so a listener may call SetText without
    // its value being overwritten here.
    NotifyValueChanged();
}

void InputField::DeleteBack() {
    if (caret_ == 0) return;
    // Both ends are code point offsets, so a character of several bytes is removed whole.
    size_t from = ByteOffsetOf(text_, caret_ - 1);
    size_t to = ByteOffsetOf(text_, caret_);
    text_.erase(from, to - from);
    --caret_;
    ShowText();
    NotifyValueChanged();
}

void InputField::ProcessTyping() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Typed text goes in before the keys are handled, so characters that arrive in the same frame
    // as Return are still part of the text reported at the end.
    if (!Input::inputString().empty()) Insert(Input::inputString());
    if (Input::GetKeyDown(Key::Backspace)) DeleteBack();
    if (Input::GetKeyDown(Key::Left) && caret_ > 0) --caret_;
    if (Input::GetKeyDown(Key::Right)) caret_ = std::min(caret_ + 1, CodePointCount(text_));
    if (Input::GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::NotifyValueChanged() {
    InvokeBindings(onValueChanged, text_);
    valueListeners.Invoke(text_);
}

void InputField::ShowText() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    // Restarts the blink, so the caret is visible for the first half second of focus.
    focusTime_ = Time::realtimeSinceStartup();
    caret_ = CodePointCount(text_);
    if (UiSystem* ui = UiSystem::Find()) ui->SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before anything is called, so a listener that deactivates the field again returns at
    // once and the event is raised once per edit.
    focused_ = false;
    if (UiSystem* ui = UiSystem::Find()) ui->ClearFocus(this);
    InvokeBindings(onEndEdit, text_);
    endEditListeners.Invoke(text_);
}

bool InputField::CaretRect(UiRect& out) const {
    Text* t = textComponent.get();
    if (!focused_ || !t) return false;
    // Blinks on real time, so a paused game (time scale 0) still shows where typing goes.
    if (std::fmod(Time::realtimeSinceStartup() - focusTime_, 1.0) >= 0.5) return false;
    glm::vec2 p = t->CaretPoint(ByteOffsetOf(text_, caret_));
    // Falls back to the font size while the text has no line height yet.
    float h = t->lineHeight() > 0 ? t->lineHeight() : static_cast<float>(t->fontSize);
    // A sixteenth of the font size, but at least 2: size 64 gives 4, size 16 gives 2.
    float w = std::max(2.0f, t->fontSize / 16.0f);
    out = {{p.x - w * 0.5f, p.y}, {p.x + w * 0.5f, p.y + h}};
    return true;
}

void InputField::Awake() {
    Selectable::Awake();
    caret_ = CodePointCount(text_);
    ShowText();
}

void InputField::OnDisable() {
    if (BeingDestroyed(gameObject())) {
        // What the end-edit bindings point at may already be gone with the rest of the scene.
        focused_ = false;
        // Focus is still given up, so the UI system does not keep pointing at a field that is
        // about to go.
        if (UiSystem* ui = UiSystem::Find()) ui->ClearFocus(this);
    } else {
        DeactivateInputField();
    }
    Selectable::OnDisable();
}

void InputField::OnPress() { ActivateInputField(); }

}  // namespace platform

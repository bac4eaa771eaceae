#pragma once
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

/// Which characters a text field accepts.
enum class ContentType { Standard, IntegerNumber, Alphanumeric };

/// A one-line text field. A press focuses it (starting SDL text input, which brings up the
/// on-screen keyboard on a touch device); typed text goes in at the caret, Backspace deletes,
/// Left and Right move the caret, Return or a press elsewhere ends the edit, and so does hiding
/// the field (destroying it drops the edit without telling the end-edit bindings).
class InputField : public Selectable {
public:
    static void RegisterFields(Fields<InputField>& f);
    static void RegisterMethods(Methods<InputField>& m);

    /// The label that shows the text.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    /// Most code points the text may hold; 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    /// Run on every change of the text, and when an edit ends. A binding written with a text
    /// argument receives the field's text in its place.
    std::vector<Binding> onValueChanged;
    std::vector<Binding> onEndEdit;
    UiEvent<const std::string&> valueListeners;
    UiEvent<const std::string&> endEditListeners;

    const std::string& text() const { return text_; }
    /// Sets the text (filtered and cut to the limit); tells the value-changed bindings when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    /// Caret position in code points from the start.
    size_t caretPosition() const { return caret_; }

    bool isFocused() const { return focused_; }
    /// Starts editing (as a press does).
    void ActivateInputField();
    /// Ends editing and tells the end-edit bindings.
    void DeactivateInputField();

    /// For the UI system: this frame's typed text and editing keys.
    void ProcessTyping();
    /// The caret's rectangle in the text label's own space, or nothing when the caret is hidden.
    bool CaretRect(UiRect& out) const;

    void Awake() override;
    void OnDisable() override;
    void OnPress() override;

private:
    std::string Filter(const std::string& utf8, size_t atCodePoint) const;
    void Insert(const std::string& typed);
    void DeleteBack();
    void ShowText();
    /// Tells the content bindings and the code listeners that the text changed.
    void NotifyValueChanged();
    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
    double focusTime_ = 0;
};

template <>
struct EnumNames<ContentType> {
    static std::vector<std::pair<const char*, ContentType>> values() {
        return {{"Standard", ContentType::Standard},
                {"IntegerNumber", ContentType::IntegerNumber},
                {"Alphanumeric", ContentType::Alphanumeric}};
    }
};

/// Code points in UTF-8 text (malformed bytes count one each).
size_t CodePointCount(const std::string& utf8);
/// The byte offset of code point `index` (the size when past the end).
size_t ByteOffsetOf(const std::string& utf8, size_t index);

}  // namespace platform

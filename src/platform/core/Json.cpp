#include "platform/core/Json.h"

#include <vector>

#include "platform/core/Files.h"

namespace platform {
namespace {

// Builds the document while it is read, so that every fault can name the JSON path it sits at
// and so that nesting is bounded before anything recursive touches the document.
class DocumentBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;
    std::string fault;   // set when this builder stopped the parse
    size_t faultAt = 0;  // byte offset of the fault

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Put(v) != nullptr; }
    bool string(string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& k) {
        stack_.back().key = std::move(k);
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        // Point at the start of a bad number, where an editor's cursor should go.
        faultAt = ex.id == 406 && position >= token.size() ? position - token.size() : position;
        // 406: a number too large for a double; the parser names no place for it.
        if (ex.id == 406)
            fault = Path() + ": the number " + token + " is out of range (expected a number within ±1.8e308)";
        else fault = std::string("not valid JSON: ") + ex.what();
        return false;
    }

    std::string Path() const {
        // A path hundreds of levels deep is no help to read; its two ends are.
        constexpr size_t kEnds = 6;
        std::string p;
        for (size_t i = 0; i < stack_.size(); ++i) {
            if (stack_.size() > 2 * kEnds && i == kEnds) {
                p += "/...(" + std::to_string(stack_.size() - 2 * kEnds) + " levels)...";
                i = stack_.size() - kEnds - 1;
                continue;
            }
            const Frame& f = stack_[i];
            if (f.value->is_array()) {
                size_t n = f.value->size();
                // The deepest open list is between elements; an outer one is inside its last element.
                p += "/" + std::to_string(i + 1 == stack_.size() ? n : n - 1);
            } else {
                p += "/" + f.key;
            }
        }
        return p.empty() ? "/" : p;
    }

private:
    struct Frame {
        Json* value;
        std::string key;
    };

    Json* Put(Json v, bool container = false) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = stack_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        // A key given twice keeps its last value. A scalar's key moves into the object; a
        // container's stays with its frame too, as faults inside it name their path through it.
        auto& object = top.value->get_ref<Json::object_t&>();
        auto placed = container ? object.insert_or_assign(top.key, std::move(v))
                                : object.insert_or_assign(std::move(top.key), std::move(v));
        return &placed.first->second;
    }

    bool Open(Json container) {
        if (stack_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            fault = Path() + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            faultAt = kUnknown;
            return false;
        }
        Json* placed = Put(std::move(container), true);
        stack_.push_back({placed, {}});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

public:
    static constexpr size_t kUnknown = static_cast<size_t>(-1);

private:
    std::vector<Frame> stack_;
};

// "line 3, column 7" for a byte offset, as an editor shows it.
std::string Position(std::string_view text, size_t offset) {
    if (offset > text.size()) offset = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

const char* RootName(const Json& j) {
    if (j.is_array()) return "a list";
    if (j.is_string()) return "a text";
    if (j.is_number()) return "a number";
    if (j.is_boolean()) return "true or false";
    if (j.is_null()) return "null";
    return "something else";
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, const std::string& where, std::string& error, JsonRoot root) {
    DocumentBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        error = where + ": cannot be read: " + e.what();
        return std::nullopt;
    }
    if (!ok) {
        if (builder.fault.empty()) builder.fault = "not valid JSON";
        error = where + ": " + builder.fault;
        // Syntax errors carry their own position.
        if (builder.fault.rfind("not valid JSON", 0) != 0 && builder.faultAt != DocumentBuilder::kUnknown)
            error += " (" + Position(text, builder.faultAt) + ")";
        return std::nullopt;
    }
    if (root == JsonRoot::Object && !builder.root.is_object()) {
        error = where + ": /: expected an object at the top, found " + RootName(builder.root);
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error, JsonRoot root,
                                 std::uintmax_t maxBytes) {
    auto text = ReadFile(file, &error, maxBytes);
    if (!text) return std::nullopt;
    return ParseJson(*text, file.string(), error, root);
}

}  // namespace platform

/*
 * Converts a save record to JSON text and back, both directions driven by the table from
 * DataKS::Members(). ToJson visits each member pointer to pick the text form for its type;
 * FromJson visits the same pointers with MemberParser, which checks the JSON value and stores it
 * in the record. The texts that FloatText makes are the ones SingleOf and NonFinite take back, so
 * a change on one side needs the other. Reading stops at the first problem and gives no partial
 * record.
 */
#include "SaveJson.h"

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Json.h"

namespace {

using Json = nlohmann::json;

constexpr uint32_t kQuietNaN = 0x7fc00000;

// JSON has no infinities or NaN, so those become quoted texts. For the rest, nine significant
// digits tell any two 32-bit floats apart: 0.1f becomes 0.100000001, which reads back to the same
// bits.
std::string FloatText(float f) {
    if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    if (std::isnan(f)) {
        uint32_t bits = std::bit_cast<uint32_t>(f);
        if (bits == kQuietNaN) return "\"NaN\"";
        char text[32];
        std::snprintf(text, sizeof text, "\"NaN:0x%08" PRIx32 "\"", bits);
        return text;
    }
    // "-0" would read back as the whole number 0 and lose its sign.
    if (f == 0 && std::signbit(f)) return "-0.0";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return text;
}

std::string ValueText(const DataKS& r, const DataKS::Field& field) {
    struct Visitor {
        const DataKS& r;
        std::string operator()(int32_t DataKS::*f) const { return std::to_string(r.*f); }
        std::string operator()(float DataKS::*f) const { return FloatText(r.*f); }
        std::string operator()(std::optional<std::string> DataKS::*f) const {
            // Invalid UTF-8 is replaced, where dump would otherwise throw. Missing and empty texts
            // stay apart, as null and a pair of quotes.
            return r.*f ? Json(*(r.*f)).dump(-1, ' ', false, Json::error_handler_t::replace) : "null";
        }
        std::string operator()(std::optional<std::vector<int32_t>> DataKS::*f) const {
            if (!(r.*f)) return "null";
            std::string out = "[";
            for (size_t i = 0; i < (r.*f)->size(); ++i) out += (i ? ", " : "") + std::to_string((*(r.*f))[i]);
            return out + "]";
        }
    };
    return std::visit(Visitor{r}, field);
}

std::optional<int32_t> Int32Of(const Json& j) {
    // Taken first because the parser stores non-negative whole numbers as unsigned:
    // 18446744073709551615 read as int64_t would wrap to -1 and pass the range check.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(v);
        return std::nullopt;
    }
    // A number written with a fraction or exponent, even 5.0, is a float to the parser and is
    // refused.
    if (!j.is_number_integer()) return std::nullopt;
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<float> NonFinite(const std::string& text) {
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    if (text == "NaN") return std::bit_cast<float>(kQuietNaN);
    unsigned bits = 0;
    int used = 0;
    // The prefix and eight digits make 14 characters. %n confirms that the scan reached the end:
    // "NaN:0x7fc0zzzz" also converts one value but stops at 10.
    if (text.size() == 14 && std::sscanf(text.c_str(), "NaN:0x%8x%n", &bits, &used) == 1 && used == 14) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        // Keeps an ordinary number from coming in this way, such as 0x3f800000, the pattern of
        // 1.0.
        if (std::isnan(f)) return f;
    }
    return std::nullopt;
}

std::optional<float> SingleOf(const Json& j) {
    if (j.is_string()) return NonFinite(j.get<std::string>());
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    // Anything from FLT_MAX plus half a step on would round to infinity: not a value one meant.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    // The limit itself is refused too, because a tie at that point rounds to infinity.
    if (!std::isfinite(d) || std::fabs(d) >= limit) return std::nullopt;
    return static_cast<float>(d);
}

// Visitor that puts one JSON value into one member, with the overload chosen by the member's type.
// It holds only references, so it must not outlive what it was built from. When it returns false,
// the error is set and the member keeps its earlier value.
class MemberParser {
public:
    MemberParser(DataKS& r, const Json& j, std::string& error, const std::string& path)
        : r_(r), j_(j), error_(error), path_(path) {}

    bool operator()(int32_t DataKS::*f) const {
        auto v = Int32Of(j_);
        if (!v) return Fail("a whole number from -2147483648 to 2147483647");
        r_.*f = *v;
        return true;
    }
    bool operator()(float DataKS::*f) const {
        auto v = SingleOf(j_);
        if (!v) return Fail("a number within the 32-bit float range, or \"Infinity\", \"-Infinity\", \"NaN\"");
        r_.*f = *v;
        return true;
    }
    bool operator()(std::optional<std::string> DataKS::*f) const {
        if (j_.is_null()) return (r_.*f).reset(), true;
        if (!j_.is_string()) return Fail("a text or null");
        r_.*f = j_.get<std::string>();
        return true;
    }
    bool operator()(std::optional<std::vector<int32_t>> DataKS::*f) const {
        if (j_.is_null()) return (r_.*f).reset(), true;
        if (!j_.is_array()) return Fail("a list of whole numbers or null");
        std::vector<int32_t> list;
        for (size_t i = 0; i < j_.size(); ++i) {
            auto v = Int32Of(j_[i]);
            if (!v) return Fail("a whole number from -2147483648 to 2147483647", "/" + std::to_string(i));
            list.push_back(*v);
        }
        r_.*f = std::move(list);
        return true;
    }

private:
    // The suffix points inside a member: a bad fourth entry of a list adds "/3" to the path.
    bool Fail(const std::string& expected, const std::string& suffix = {}) const {
        error_ = path_ + suffix + ": expected " + expected;
        return false;
    }
    DataKS& r_;
    const Json& j_;
    std::string& error_;
    const std::string& path_;
};

}  // namespace

std::string ToJson(const DataKS& record) {
    std::string out = "{";
    bool first = true;
    for (const DataKS::Member& m : DataKS::Members()) {
        out += first ? "\n  \"" : ",\n  \"";
        // Written unescaped, so a member name must need no JSON escaping.
        out += m.name;
        out += "\": " + ValueText(record, m.field);
        first = false;
    }
    return out + "\n}\n";
}

std::optional<DataKS> FromJson(const std::string& text, std::string& error) {
    auto doc = platform::ParseJson(text, "", error);
    if (!doc) {
        // The caller names the file; drop the empty "where" of the message.
        if (error.rfind(": ", 0) == 0) error.erase(0, 2);
        return std::nullopt;
    }
    const Json& j = *doc;
    if (!j.is_object()) {
        error = "/: expected an object with the save record's members";
        return std::nullopt;
    }
    std::set<std::string> known;
    DataKS record;
    for (const DataKS::Member& m : DataKS::Members()) {
        known.insert(m.name);
        std::string path = std::string("/") + m.name;
        auto it = j.find(m.name);
        // An absent key is an error, unlike null, which text and list members accept.
        if (it == j.end()) {
            error = path + ": missing";
            return std::nullopt;
        }
        if (!std::visit(MemberParser(record, *it, error, path), m.field)) return std::nullopt;
    }
    // Must follow the member loop, which fills known; earlier, valid keys would be refused as
    // well.
    for (const auto& [key, value] : j.items()) {
        if (!known.count(key)) {
            error = "/" + key + ": not a member of the save record";
            return std::nullopt;
        }
    }
    return record;
}

/*
 * Turns a DataKS record into a .NET binary stream and back. Members() is the one table behind both
 * ways: Serialize walks it to build the class layout and the values, then hands the document to
 * nrbf::Write; Deserialize parses with nrbf::Read, lets CheckRoot vet the root's class and
 * library, and walks the table again with a MemberReader for each member. The static type of a
 * member pointer picks the encoding and the check. Failures in reading travel as text, where an
 * empty string means success.
 */
#include "game/DataKS.h"

#include <memory>

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

namespace nrbf = platform::nrbf;

namespace {

// Object ids of the record's own document; the writer renumbers them as .NET would.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
// One fixed id each is enough because the record has a single text member and a single list;
// another of either kind would need ids of its own.
constexpr int32_t kWeaponId = 3;
constexpr int32_t kListId = 4;
constexpr int32_t kItemsId = 5;

// Joins several lambdas into one visitor, so std::visit picks the one matching the member
// pointer's type. A new alternative in DataKS::Field does not compile until each visitor built
// this way handles it.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Only the type of the member pointer matters here, so the lambdas leave their parameter unnamed
// and no record is needed.
nrbf::MemberInfo DeclaredType(const DataKS::Member& m) {
    nrbf::MemberInfo info;
    info.name = m.name;
    std::visit(Overload{
                   [&](int32_t DataKS::*) {
                       info.type = nrbf::BinaryType::Primitive;
                       info.primitive = nrbf::PrimitiveType::Int32;
                   },
                   [&](float DataKS::*) {
                       info.type = nrbf::BinaryType::Primitive;
                       info.primitive = nrbf::PrimitiveType::Single;
                   },
                   [&](std::optional<std::string> DataKS::*) { info.type = nrbf::BinaryType::String; },
                   [&](std::optional<std::vector<int32_t>> DataKS::*) {
                       info.type = nrbf::BinaryType::SystemClass;
                       info.className = DataKS::kListTypeName;
                   },
               },
               m.field);
    return info;
}

std::shared_ptr<const nrbf::ClassLayout> RecordLayout() {
    // Built on the first call and then shared, read-only, by every document written.
    static const auto layout = [] {
        auto l = std::make_shared<nrbf::ClassLayout>();
        l->name = "DataKS";
        l->libraryId = kLibraryId;
        for (const DataKS::Member& m : DataKS::Members()) l->members.push_back(DeclaredType(m));
        return l;
    }();
    return layout;
}

// Sets no libraryId, unlike RecordLayout, because the list is a class of the core library. The
// member order here has to match the order of the values in AddList.
std::shared_ptr<const nrbf::ClassLayout> ListLayout() {
    static const auto layout = [] {
        auto l = std::make_shared<nrbf::ClassLayout>();
        l->name = DataKS::kListTypeName;
        nrbf::MemberInfo items{"_items", nrbf::BinaryType::PrimitiveArray, nrbf::PrimitiveType::Int32, {}, 0};
        nrbf::MemberInfo size{"_size", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0};
        nrbf::MemberInfo version{"_version", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0};
        l->members = {items, size, version};
        return l;
    }();
    return layout;
}

// The entries go into an array object of their own, which the list refers to by id. The list {0,
// 3} gives _items = [0, 3], _size = 2 and _version = 2.
void AddList(nrbf::Document& doc, const std::vector<int32_t>& list) {
    auto size = static_cast<int32_t>(list.size());
    doc.objects.emplace(kListId, nrbf::ClassObject{ListLayout(),
                                                   {nrbf::ObjectRef{kItemsId}, nrbf::Primitive::Int32(size),
                                                    nrbf::Primitive::Int32(size)}});
    doc.objects.emplace(kItemsId, nrbf::PrimitiveArray::OfInt32(list));
}

// Leaves open which core library and version the entry type names, so a list written by another
// runtime is taken too. The comma after Int32 ends the type name, so a longer name that merely
// starts the same does not match.
bool IsIntListType(std::string_view name) {
    constexpr std::string_view prefix = "System.Collections.Generic.List`1[[System.Int32,";
    return name.starts_with(prefix) && name.ends_with("]]");
}

// Reads one member into `out`; an empty result means it fitted.
class MemberReader {
public:
    // Keeps references to the document and the value, so a reader must not outlive them;
    // Deserialize uses each one within a single expression.
    MemberReader(const nrbf::Document& doc, const nrbf::Value& value, const char* name)
        : doc_(doc), value_(value), name_(name) {}

    std::string operator()(int32_t& out) const {
        const auto* p = std::get_if<nrbf::Primitive>(&value_);
        // A null, a reference or a primitive that yields no Int32 is refused, and the target keeps
        // its old value.
        if (!p || !p->AsInt32()) return Mismatch("an Int32");
        out = *p->AsInt32();
        return {};
    }
    std::string operator()(float& out) const {
        const auto* p = std::get_if<nrbf::Primitive>(&value_);
        if (!p || !p->AsSingle()) return Mismatch("a Single");
        out = *p->AsSingle();
        return {};
    }
    std::string operator()(std::optional<std::string>& out) const {
        // A null in the stream becomes an empty optional, which stays distinct from an empty text:
        // Serialize writes null for the one and a string object for the other.
        if (std::holds_alternative<std::monostate>(value_)) return out.reset(), std::string();
        const auto* s = doc_.Get<nrbf::StringObject>(value_);
        if (!s) return Mismatch("a string or null");
        out = s->value;
        return {};
    }
    std::string operator()(std::optional<std::vector<int32_t>>& out) const {
        if (std::holds_alternative<std::monostate>(value_)) return out.reset(), std::string();
        const auto* list = doc_.Get<nrbf::ClassObject>(value_);
        if (!list || !IsIntListType(list->layout->name)) return Mismatch("a list of Int32 or null");
        return ListEntries(*list, out);
    }

private:
    std::string Mismatch(const char* expected) const {
        return std::string("member ") + name_ + " holds " + nrbf::Describe(doc_, value_) + ", expected " + expected;
    }

    // Takes the entries from _items and their number from _size; _version is not looked at. With
    // _items = [0, 3, 5, 0] and _size = 3 the result is {0, 3, 5}.
    std::string ListEntries(const nrbf::ClassObject& list, std::optional<std::vector<int32_t>>& out) const {
        const nrbf::Value* itemsValue = list.Member("_items");
        const nrbf::Value* sizeValue = list.Member("_size");
        const auto* items = itemsValue ? doc_.Get<nrbf::PrimitiveArray>(*itemsValue) : nullptr;
        auto all = items ? items->Int32s() : std::nullopt;
        if (!all) return std::string("the list of member ") + name_ + " has no Int32 array in _items";
        const auto* size = sizeValue ? std::get_if<nrbf::Primitive>(sizeValue) : nullptr;
        if (!size || !size->AsInt32()) return std::string("the list of member ") + name_ + " has no Int32 _size";
        int32_t n = *size->AsInt32();
        // Checked before the resize, which would otherwise fill a too large count up with zeros. A
        // size of 5 over 4 stored entries is refused; 4 over 4 is fine.
        if (n < 0 || static_cast<size_t>(n) > all->size())
            return std::string("the list of member ") + name_ + " claims " + std::to_string(n) + " entries but holds " +
                   std::to_string(all->size());
        all->resize(static_cast<size_t>(n));
        out = std::move(*all);
        return {};
    }

    const nrbf::Document& doc_;
    const nrbf::Value& value_;
    const char* name_;
};

// Returns an empty string when the root fits, otherwise the first reason it does not.
std::string CheckRoot(const nrbf::Document& doc, std::string_view librarySimpleName) {
    const auto* root = doc.Get<nrbf::ClassObject>(doc.rootId);
    if (!root) return "the root object is " + nrbf::Describe(*doc.Find(doc.rootId)) + ", not a DataKS record";
    if (root->layout->name != "DataKS") return "the root object is of class " + root->layout->name + ", not DataKS";
    // Has to come before the lookup below: id 0 stands for the core library, and at() throws for
    // an id that is not in the table.
    if (root->layout->libraryId == 0) return "the root class DataKS claims to be a class of the core library";
    std::string_view library = nrbf::SimpleName(doc.libraries.at(root->layout->libraryId));
    if (library != librarySimpleName)
        return "the root class DataKS comes from the library " + std::string(library) + ", not " +
               std::string(librarySimpleName);
    return {};
}

}  // namespace

// The order here is the order written to the file, while reading goes by name. Renaming or adding
// an entry makes earlier saves unreadable, since Deserialize refuses a stream that lacks a listed
// member. Change the count together with the entries: a list that is too short still compiles and
// leaves entries with a null name.
const std::array<DataKS::Member, 18>& DataKS::Members() {
    static const std::array<Member, 18> members = {{
        {"build", &DataKS::build},
        {"gifNumber", &DataKS::gifNumber},
        {"screenshotNumber", &DataKS::screenshotNumber},
        {"screenshotResolution", &DataKS::screenshotResolution},
        {"screenShake", &DataKS::screenShake},
        {"musicVolume", &DataKS::musicVolume},
        {"sfxVolume", &DataKS::sfxVolume},
        {"playTime", &DataKS::playTime},
        {"level", &DataKS::level},
        {"coins", &DataKS::coins},
        {"weapon", &DataKS::weapon},
        {"weaponProgression", &DataKS::weaponProgression},
        {"unlockWeapon", &DataKS::unlockWeapon},
        {"upgradePower", &DataKS::upgradePower},
        {"upgradeFireRate", &DataKS::upgradeFireRate},
        {"upgradeOffline", &DataKS::upgradeOffline},
        {"earningsTime", &DataKS::earningsTime},
        {"weaponsUnlocked", &DataKS::weaponsUnlocked},
    }};
    return members;
}

std::string DataKS::LibraryDisplayName(std::string_view simpleName) {
    return std::string(simpleName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::string DataKS::Serialize(std::string_view librarySimpleName) const {
    nrbf::Document doc;
    doc.rootId = kRootId;
    doc.libraries.emplace(kLibraryId, LibraryDisplayName(librarySimpleName));
    nrbf::ClassObject root{RecordLayout(), {}};
    for (const Member& m : Members()) {
        // Values are matched to the layout by position alone, which works because RecordLayout
        // walks the same table in the same order.
        root.values.push_back(
            std::visit(Overload{
                           [&](int32_t DataKS::*f) -> nrbf::Value { return nrbf::Primitive::Int32(this->*f); },
                           [&](float DataKS::*f) -> nrbf::Value { return nrbf::Primitive::Single(this->*f); },
                           [&](std::optional<std::string> DataKS::*f) -> nrbf::Value {
                               // An absent text adds no object to the document, so nothing is left
                               // there unreferenced.
                               if (!(this->*f)) return std::monostate{};
                               doc.objects.emplace(kWeaponId, nrbf::StringObject{*(this->*f)});
                               return nrbf::ObjectRef{kWeaponId};
                           },
                           [&](std::optional<std::vector<int32_t>> DataKS::*f) -> nrbf::Value {
                               if (!(this->*f)) return std::monostate{};
                               AddList(doc, *(this->*f));
                               return nrbf::ObjectRef{kListId};
                           },
                       },
                       m.field));
    }
    doc.objects.emplace(kRootId, std::move(root));
    return nrbf::Write(doc);
}

std::optional<DataKS> DataKS::Deserialize(std::string_view bytes, std::string_view librarySimpleName,
                                          std::string* error) {
    // Writes the error only on failure; after a success the caller's string still holds what it
    // held before.
    auto refuse = [error](std::string why) -> std::optional<DataKS> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    nrbf::ReadResult read = nrbf::Read(bytes);
    if (!read) return refuse("not a valid stream: " + read.error);
    const nrbf::Document& doc = *read.document;
    if (std::string why = CheckRoot(doc, librarySimpleName); !why.empty()) return refuse(why);
    // CheckRoot has confirmed that the root exists and is a class object, so neither the
    // dereference nor std::get can fail here.
    const auto& root = std::get<nrbf::ClassObject>(*doc.Find(doc.rootId));
    // Filled member by member but returned only once all have fitted, so a caller never sees a
    // half-read record.
    DataKS record;
    for (const Member& m : Members()) {
        const nrbf::Value* value = root.Member(m.name);
        // A missing member is refused for every type, unlike a member that is present but null,
        // which the text and the list accept.
        if (!value) return refuse(std::string("member ") + m.name + " is missing");
        std::string why =
            std::visit([&](auto field) { return MemberReader(doc, *value, m.name)(record.*field); }, m.field);
        if (!why.empty()) return refuse(why);
    }
    return record;
}

/*
 * Checks that a DataKS record survives being written and read in the .NET binary format, matches
 * the bytes Mono writes, and is refused with a telling error when the stream has another shape.
 * Typical() is the reference record the tests share. Most faulty streams are made by serialising
 * it, parsing the bytes into an nrbf::Document, editing the object graph and writing it out again,
 * so the stream stays well formed and only the check of the record itself can refuse it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <limits>

#include "SaveTestSupport.h"
#include "game/DataKS.h"
#include "platform/core/BuildPaths.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

namespace nrbf = platform::nrbf;

namespace {

// The name is written into the stream and compared on reading, so both directions have to be given
// the same one.
const char* kLibrary = "Assembly-CSharp";

// These values are the ones in the Mono-written fixture files, so a change here breaks the tests
// that compare with those files. The error cases also count on the list having three entries.
DataKS Typical() {
    DataKS r;
    r.build = 1;
    r.gifNumber = 3;
    r.screenshotNumber = 4;
    r.screenshotResolution = 2;
    r.screenShake = 10;
    r.musicVolume = 5;
    r.sfxVolume = 6;
    r.playTime = 400.0f;
    r.level = 7;
    r.coins = 1234;
    r.weapon = "default";
    r.weaponProgression = 0.5f;
    r.unlockWeapon = 2;
    r.upgradePower = 3;
    r.upgradeFireRate = 1;
    r.upgradeOffline = 4;
    r.earningsTime = 1766470000;
    r.weaponsUnlocked = std::vector<int32_t>{0, 1, 3};
    return r;
}

// Equal members, floats compared by their bits so that NaN payloads count too.
void ExpectSame(const DataKS& a, const DataKS& b, const std::string& what) {
    // Comparing the serialised bytes covers the members that have no check of their own below.
    EXPECT_EQ(a.Serialize(kLibrary), b.Serialize(kLibrary)) << what;
    // With == a lost minus sign would pass, since -0.0f equals 0.0f, and a correctly kept NaN
    // would fail, since it never equals itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(a.playTime), std::bit_cast<uint32_t>(b.playTime)) << what;
    EXPECT_EQ(a.weapon, b.weapon) << what;
    EXPECT_EQ(a.weaponsUnlocked, b.weaponsUnlocked) << what;
}

nrbf::Document DocumentOf(const DataKS& r) {
    nrbf::ReadResult read = nrbf::Read(r.Serialize(kLibrary));
    EXPECT_TRUE(read) << read.error;
    return *read.document;
}

// The reference points into d and must not outlive it. std::get throws if the root is anything but
// a class object.
nrbf::ClassObject& Root(nrbf::Document& d) { return std::get<nrbf::ClassObject>(d.objects.at(d.rootId)); }

// The index serves both layout->members and values, which run in parallel. An unknown name gives
// the member count, one past the last index, and the callers index with the result at once, so
// they must pass names that exist.
size_t MemberIndex(const nrbf::ClassObject& c, const std::string& name) {
    for (size_t i = 0; i < c.layout->members.size(); ++i)
        if (c.layout->members[i].name == name) return i;
    return c.layout->members.size();
}

}  // namespace

TEST(DataKSRecord, EveryMemberSurvivesARoundTrip) {
    DataKS extremes = Typical();
    extremes.build = std::numeric_limits<int32_t>::min();
    extremes.coins = std::numeric_limits<int32_t>::max();
    extremes.earningsTime = -1;
    extremes.playTime = -0.0f;
    // A NaN with an extra payload bit, which comes back intact only if the float is carried over
    // bit by bit.
    extremes.weaponProgression = std::bit_cast<float>(0x7fc00001u);
    // These characters take several bytes each in UTF-8, so a length counted in characters instead
    // of bytes would cut the text short.
    extremes.weapon = "暴击 ★";
    // The record keeps repeats and negative numbers as they are; dropping repeated weapons happens
    // later, when GameData loads it.
    extremes.weaponsUnlocked = std::vector<int32_t>{0, 0, 5, -1, 0x7fffffff};
    DataKS empty = Typical();
    empty.weapon = "";
    empty.weaponsUnlocked = std::vector<int32_t>{};
    DataKS tiny = Typical();
    // The smallest denormal float, which would become zero if denormals were flushed anywhere on
    // the way.
    tiny.playTime = FLT_TRUE_MIN;
    tiny.weaponProgression = FLT_MAX;
    const std::vector<std::pair<const char*, DataKS>> cases = {{"a fresh record", DataKS{}},
                                                               {"a typical game", Typical()},
                                                               {"extreme values", extremes},
                                                               {"empty text and list", empty},
                                                               {"the smallest and largest floats", tiny}};
    for (const auto& [name, record] : cases) {
        std::string error;
        auto back = DataKS::Deserialize(record.Serialize(kLibrary), kLibrary, &error);
        ASSERT_TRUE(back) << name << ": " << error;
        ExpectSame(*back, record, name);
    }
    EXPECT_FALSE(DataKS::Deserialize(DataKS{}.Serialize(kLibrary), kLibrary)->weapon)
        << "no text stays no text, not the empty text";
}

TEST(DataKSRecord, WritesTheVeryBytesMonoWritesForTheSameRecord) {
    // Written by Mono's BinaryFormatter from Typical(), its list filled after being sized for it.
    std::string mono = savetest::ReadBytes(std::string(platform::CheckoutFixturesDir()) + "/save/mono-exact.dat");
    ASSERT_FALSE(mono.empty());
    // This catches what a round trip cannot: a writer and a reader that agree with each other on a
    // wrong format.
    EXPECT_EQ(Typical().Serialize(kLibrary), mono);
}

TEST(DataKSRecord, ReadsAMonoFileWhoseListHasSpareCapacity) {
    std::string mono = savetest::ReadBytes(std::string(platform::CheckoutFixturesDir()) + "/save/mono-typical.dat");
    std::string error;
    // The stored array has eight slots and _size says three, so the reader must stop after three
    // entries and not take the spare slots for weapons.
    auto record = DataKS::Deserialize(mono, kLibrary, &error);
    ASSERT_TRUE(record) << error;
    ExpectSame(*record, Typical(), "a list of capacity 8 holding 3 entries");
}

TEST(DataKSRecord, RefusesStreamsOfAnotherShapeNamingWhatIsWrong) {
    using Change = std::function<void(nrbf::Document&)>;
    auto setMember = [](const char* name, nrbf::Value v) -> Change {
        // Name and value are captured by copy because the change runs later, when setMember has
        // long returned.
        return [name, v](nrbf::Document& d) {
            auto& root = Root(d);
            // The layout is held through a shared pointer, so a modified copy replaces it instead
            // of an edit in place.
            auto layout = std::make_shared<nrbf::ClassLayout>(*root.layout);
            size_t i = MemberIndex(root, name);
            // Declare it as an object so that the writer accepts any value there.
            layout->members[i].type = nrbf::BinaryType::Object;
            root.layout = layout;
            root.values[i] = v;
        };
    };
    auto listMember = [](const char* name, nrbf::Value v) -> Change {
        return [name, v](nrbf::Document& d) {
            // The list is an object of its own that the root only refers to, so it has to be found
            // by its class name among all objects.
            for (auto& [id, o] : d.objects)
                if (auto* c = std::get_if<nrbf::ClassObject>(&o); c && c->layout->name == DataKS::kListTypeName)
                    c->values[MemberIndex(*c, name)] = v;
        };
    };
    struct Case {
        const char* name;
        Change change;
        const char* error;
    };
    // The list holds three numbers, so a _size of 4 is the smallest claim that goes beyond its
    // array. ObjectRef{3} leads to a text object, hence "holds a string" in the expected error.
    const std::vector<Case> cases = {
        {"another root class",
         [](nrbf::Document& d) {
             auto layout = std::make_shared<nrbf::ClassLayout>(*Root(d).layout);
             layout->name = "PlayerPrefs";
             Root(d).layout = layout;
         },
         "the root object is of class PlayerPrefs, not DataKS"},
        {"another library",
         [](nrbf::Document& d) { d.libraries.begin()->second = DataKS::LibraryDisplayName("Cheats"); },
         "comes from the library Cheats, not Assembly-CSharp"},
        {"a string at the root",
         [](nrbf::Document& d) {
             d.objects[77] = nrbf::StringObject{"hello"};
             d.rootId = 77;
         },
         "the root object is a string, not a DataKS record"},
        {"a member missing",
         [](nrbf::Document& d) {
             auto& root = Root(d);
             auto layout = std::make_shared<nrbf::ClassLayout>(*root.layout);
             size_t i = MemberIndex(root, "coins");
             // The name and its value must go together; removing only one would pair each later
             // member with its neighbour's value.
             layout->members.erase(layout->members.begin() + i);
             root.values.erase(root.values.begin() + i);
             root.layout = layout;
         },
         "member coins is missing"},
        {"a float where an Int32 belongs", setMember("coins", nrbf::Primitive::Single(1.0f)),
         "member coins holds a Single, expected an Int32"},
        {"a null where a float belongs", setMember("playTime", std::monostate{}),
         "member playTime holds null, expected a Single"},
        {"a number where a text belongs", setMember("weapon", nrbf::Primitive::Int32(3)),
         "member weapon holds an Int32, expected a string or null"},
        {"a text where the list belongs", setMember("weaponsUnlocked", nrbf::ObjectRef{3}),
         "member weaponsUnlocked holds a string, expected a list of Int32 or null"},
        {"a list longer than its array", listMember("_size", nrbf::Primitive::Int32(4)),
         "claims 4 entries but holds 3"},
        {"a list of negative size", listMember("_size", nrbf::Primitive::Int32(-1)), "claims -1 entries"},
        {"a list without its array", listMember("_items", std::monostate{}), "has no Int32 array in _items"},
    };
    for (const Case& c : cases) {
        // Each case edits a freshly parsed document, so no change carries over to the next.
        nrbf::Document d = DocumentOf(Typical());
        c.change(d);
        std::string error;
        EXPECT_FALSE(DataKS::Deserialize(nrbf::Write(d), kLibrary, &error)) << c.name;
        // The expected text is only a part of the message, so the wording around it may vary.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(DataKS::Deserialize("garbage", kLibrary, &error));
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(error.rfind("not a valid stream: at byte 0", 0), 0u) << error;
}

TEST(DataKSRecord, IgnoresMembersItDoesNotKnow) {
    nrbf::Document d = DocumentOf(Typical());
    auto& root = Root(d);
    auto layout = std::make_shared<nrbf::ClassLayout>(*root.layout);
    // The new member goes last in the layout and its value last in values, so the existing pairs
    // keep their positions.
    layout->members.push_back({"addedLater", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0});
    root.layout = layout;
    root.values.push_back(nrbf::Primitive::Int32(5));
    std::string error;
    auto record = DataKS::Deserialize(nrbf::Write(d), kLibrary, &error);
    ASSERT_TRUE(record) << error;
    ExpectSame(*record, Typical(), "an extra member");
}

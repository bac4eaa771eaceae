// The type registry refuses what would silently go wrong: a taken name, base fields lost to the
// order of registration, enum numbers that name no value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

using namespace platform;

namespace {

// The gaps between the numbers matter: 3 lies between Off and Dim, so a plain range check would
// let it through. Only 0, 5 and 9 stand for a value.
enum class Light { Off = 0, Dim = 5, Bright = 9 };

class Lamp : public Behaviour {
public:
    Light light = Light::Off;
    int watts = 0;
    static void RegisterFields(Fields<Lamp>& f) {
        f.Add("light", &Lamp::light);
        f.Add("watts", &Lamp::watts);
    }
};

class OtherLamp : public Behaviour {};

// A base with fields of its own, and a type derived from it that registers first.
class Vehicle : public Behaviour {
public:
    float speed = 0;
    static void RegisterFields(Fields<Vehicle>& f) { f.Add("speed", &Vehicle::speed); }
};

class Truck : public Vehicle {
public:
    int wheels = 4;
    static void RegisterFields(Fields<Truck>& f) {
        f.Inherit<Vehicle>();
        f.Add("wheels", &Truck::wheels);
    }
};

class DumpTruck : public Truck {
public:
    bool tipped = false;
    static void RegisterFields(Fields<DumpTruck>& f) {
        f.Inherit<Truck>();
        f.Add("tipped", &DumpTruck::tipped);
    }
};

// Runs one field's loader with a fresh context and returns the errors it collected, none on
// success. obj must come from the same type's cast, since it travels on as a bare void pointer.
// For an unknown field the list is empty too, so the failed expectation here is what reports it.
std::vector<std::string> LoadField(const TypeInfo& type, void* obj, const std::string& field, const Json& value) {
    LoadContext ctx;
    ctx.file = "case.json";
    const FieldInfo* f = type.Field(field);
    EXPECT_NE(f, nullptr) << field;
    if (f) f->load(obj, value, ctx, "/" + field);
    return ctx.errors;
}

}  // namespace

// The refusal messages list the entries in this order, so reordering them changes the texts the
// enum test expects.
template <>
struct platform::EnumNames<Light> {
    static std::vector<std::pair<const char*, Light>> values() {
        return {{"Off", Light::Off}, {"Dim", Light::Dim}, {"Bright", Light::Bright}};
    }
};

TEST(TypeRegistry, ASecondTypeUnderATakenNameIsRefusedNamingBoth) {
    auto& reg = TypeRegistry::Get();
    reg.Register<Lamp>("RegistryLamp");
    EXPECT_NO_THROW(reg.Register<Lamp>("RegistryLamp")) << "registering the same type again is harmless";
    try {
        reg.Register<OtherLamp>("RegistryLamp");
        FAIL() << "a second type under a taken name must be refused";
    } catch (const std::logic_error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("RegistryLamp"), std::string::npos) << what;
        EXPECT_NE(what.find("Lamp"), std::string::npos) << what;
        EXPECT_NE(what.find("OtherLamp"), std::string::npos) << what;
    }
    EXPECT_EQ(reg.Find("RegistryLamp")->type, std::type_index(typeid(Lamp))) << "the first type keeps the name";
}

TEST(TypeRegistry, BaseFieldsReachDerivedTypesWhateverTheOrderOfRegistration) {
    auto& reg = TypeRegistry::Get();
    // Most derived first, the base last: the order a module's registrations may well come in.
    reg.Register<DumpTruck>("RegistryDumpTruck");
    reg.Register<Truck>("RegistryTruck");
    // Truck is known by now but Vehicle is not, and speed can reach DumpTruck only by way of both.
    // Registering Vehicle next therefore has to complete types that were registered before it.
    EXPECT_EQ(reg.Find("RegistryDumpTruck")->Field("speed"), nullptr) << "the base is not known yet";
    reg.Register<Vehicle>("RegistryVehicle");

    const TypeInfo& dump = *reg.Find("RegistryDumpTruck");
    for (const char* name : {"speed", "wheels", "tipped"}) EXPECT_NE(dump.Field(name), nullptr) << name;

    DumpTruck t;
    // Loaders and copiers take untyped pointers, so an object goes through its type's own cast
    // first.
    void* self = dump.cast(&t);
    EXPECT_TRUE(LoadField(dump, self, "speed", 12.5).empty());
    EXPECT_TRUE(LoadField(dump, self, "wheels", 6).empty());
    EXPECT_TRUE(LoadField(dump, self, "tipped", true).empty());
    EXPECT_FLOAT_EQ(t.speed, 12.5f);
    EXPECT_EQ(t.wheels, 6);
    EXPECT_TRUE(t.tipped);

    // A copy through the registry carries the inherited fields too.
    DumpTruck copy;
    CloneContext ctx;
    for (const FieldInfo& f : dump.fields) f.copy(dump.cast(&t), dump.cast(&copy), ctx);
    EXPECT_FLOAT_EQ(copy.speed, 12.5f);
    EXPECT_EQ(copy.wheels, 6);
}

TEST(TypeRegistry, AnEnumFieldAcceptsOnlyTheValuesOfItsEnum) {
    auto& reg = TypeRegistry::Get();
    // The registry outlives each test, so this name may already be taken by the first one.
    // Repeating the same type is accepted and returns its entry, which lets the tests run in
    // either order.
    const TypeInfo& lamp = reg.Register<Lamp>("RegistryLamp");
    struct Case {
        Json value;
        bool ok;
        Light expected;
        const char* errorPart;
    };
    // Dim is given by name, 9 and 0 by number. The refused values are a number in a gap, a
    // negative one, 2 to the power 63, which is too large for a signed 64-bit integer, a name in
    // the wrong case and a fraction.
    const Case cases[] = {
        {"Dim", true, Light::Dim, nullptr},
        {9, true, Light::Bright, nullptr},
        {0, true, Light::Off, nullptr},
        {3, false, Light::Off, "no value of the enum has the number 3 (expected one of: Off = 0, Dim = 5, Bright = 9)"},
        {-1, false, Light::Off, "number -1"},
        {Json(uint64_t(1) << 63), false, Light::Off, "expected one of"},
        {"dim", false, Light::Off, "unknown value \"dim\" (expected one of: Off, Dim, Bright)"},
        {2.5, false, Light::Off, "expected an enum name or number, got a number"},
    };
    for (const Case& c : cases) {
        // A new lamp for each case starts at Off, so a refused 9 or 5 left over from an earlier
        // case cannot hide here.
        Lamp l;
        auto errors = LoadField(lamp, lamp.cast(&l), "light", c.value);
        if (c.ok) {
            EXPECT_TRUE(errors.empty()) << c.value.dump();
            EXPECT_EQ(l.light, c.expected) << c.value.dump();
            continue;
        }
        // An ASSERT, because the lines below read errors[0], which an empty list does not have.
        ASSERT_EQ(errors.size(), 1u) << c.value.dump();
        EXPECT_NE(errors[0].find(c.errorPart), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("case.json: /light"), std::string::npos) << "names the file and the field";
        EXPECT_EQ(l.light, Light::Off) << "a refused value leaves the field as it was";
    }
}

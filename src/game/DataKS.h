#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The save record: the 18 members of the save file, in the order the file holds them.
/// A freshly made record holds zeros, no text and no list.
struct DataKS {
    int32_t build = 0;
    int32_t gifNumber = 0;
    int32_t screenshotNumber = 0;
    int32_t screenshotResolution = 0;
    int32_t screenShake = 0;
    int32_t musicVolume = 0;
    int32_t sfxVolume = 0;
    float playTime = 0;
    int32_t level = 0;
    int32_t coins = 0;
    std::optional<std::string> weapon;
    float weaponProgression = 0;
    int32_t unlockWeapon = 0;
    int32_t upgradePower = 0;
    int32_t upgradeFireRate = 0;
    int32_t upgradeOffline = 0;
    int32_t earningsTime = 0;
    std::optional<std::vector<int32_t>> weaponsUnlocked;

    /// One member of the record: its name in the file and where it lives in the struct.
    using Field = std::variant<int32_t DataKS::*, float DataKS::*, std::optional<std::string> DataKS::*,
                               std::optional<std::vector<int32_t>> DataKS::*>;
    struct Member {
        const char* name;
        Field field;
    };
    /// Every member in file order; drives the codec and the save tool alike.
    static const std::array<Member, 18>& Members();

    /// The class name of the list member as .NET writes a List<int> of the core library.
    static constexpr const char* kListTypeName =
        "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";

    /// The display name of the library defining DataKS: "NAME, Version=0.0.0.0, Culture=neutral,
    /// PublicKeyToken=null".
    static std::string LibraryDisplayName(std::string_view simpleName);

    /// The whole save stream for this record, laid out as .NET's BinaryFormatter writes it, with
    /// `librarySimpleName` naming the defining library. The list goes out with its capacity equal to
    /// its size and a modification count equal to its size, as a list filled one entry at a time
    /// after being sized for them would.
    std::string Serialize(std::string_view librarySimpleName) const;

    /// Reads a save stream whose root must be a DataKS of the library `librarySimpleName`, with
    /// every member present and of its type (members unknown to this build are ignored). A list's
    /// spare capacity is dropped; only its first "_size" entries count. Nothing, with `error` set
    /// to what is wrong and where, when the bytes are not such a stream.
    static std::optional<DataKS> Deserialize(std::string_view bytes, std::string_view librarySimpleName,
                                             std::string* error = nullptr);

    friend bool operator==(const DataKS&, const DataKS&) = default;
};

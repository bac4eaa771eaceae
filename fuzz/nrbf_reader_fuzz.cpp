// libFuzzer target for the save-file reader. Besides not crashing, whatever the reader accepts
// must write back and read again to the very same bytes, and a decoded save must survive a save.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/DataKS.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

namespace {

void CheckStream(std::string_view bytes) {
    platform::nrbf::ReadResult read = platform::nrbf::Read(bytes);
    if (!read) {
        if (read.error.empty()) std::abort();
        return;
    }
    std::string once = platform::nrbf::Write(*read.document);
    platform::nrbf::ReadResult again = platform::nrbf::Read(once);
    if (!again) std::abort();
    if (platform::nrbf::Write(*again.document) != once) std::abort();
}

void CheckRecord(std::string_view bytes) {
    std::string error;
    auto record = DataKS::Deserialize(bytes, "Assembly-CSharp", &error);
    if (!record) {
        if (error.empty()) std::abort();
        return;
    }
    std::string saved = record->Serialize("Assembly-CSharp");
    auto back = DataKS::Deserialize(saved, "Assembly-CSharp", &error);
    if (!back || back->Serialize("Assembly-CSharp") != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckStream(bytes);
    CheckRecord(bytes);
    return 0;
}

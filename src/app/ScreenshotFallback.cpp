#include <filesystem>
#include <string>

// Stands in until the renderer provides screenshots.
namespace platform {
__attribute__((weak)) bool SaveScreenshot(const std::filesystem::path&, std::string& error) {
    error = "this build has no renderer that can take screenshots";
    return false;
}
}  // namespace platform

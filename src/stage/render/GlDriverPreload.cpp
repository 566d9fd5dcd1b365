#include "stage/render/GlDriverPreload.h"

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace stage {
namespace {

// Mesa's software driver; in its single-file build every driver name is a link to this one file.
constexpr const char* kDriverFile = "swrast_dri.so";

// Handles are never closed: the driver leaks a little each time it is unloaded.
void* openLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

std::optional<std::filesystem::path> folderOf(void* handle) {
    std::array<char, PATH_MAX> origin{};
    if (!handle || dlinfo(handle, RTLD_DI_ORIGIN, origin.data()) != 0) return std::nullopt;
    return std::filesystem::path(origin.data());
}

}  // namespace

// The window's GL library and the vendor library it dispatches to, or EGL's vendor library; then
// the driver.
void loadGlDriverLibraries(GlApi api) {
    void* vendor = nullptr;
    if (api == GlApi::Glx) {
        openLibrary("libGL.so.1");
        vendor = openLibrary("libGLX_mesa.so.0");
    } else {
        vendor = openLibrary("libEGL_mesa.so.0");
    }
    if (auto folder = glDriverFolder(std::getenv("LIBGL_DRIVERS_PATH"), folderOf(vendor))) {
        openLibrary((*folder / kDriverFile).c_str());
    }
}

std::optional<std::filesystem::path> glDriverFolder(const char* driversPath,
                                                    const std::optional<std::filesystem::path>& vendorFolder) {
    const std::string_view paths = driversPath ? driversPath : "";
    const std::string_view first = paths.substr(0, paths.find(':'));
    if (!first.empty()) return std::filesystem::path(first);
    if (!vendorFolder) return std::nullopt;
    return *vendorFolder / "dri";
}

}  // namespace stage

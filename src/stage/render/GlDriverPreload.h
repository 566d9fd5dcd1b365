#pragma once
// The GL driver's shared libraries loaded ahead of the GL library, so that their dynamic linking
// (Mesa's driver pulls in LLVM: tens of milliseconds of relocations) can run on another thread. The
// libraries stay loaded for the life of the process, as the GL library does; one that is missing is
// skipped, and the GL library's own load then finds its driver as it always does.

#include <filesystem>
#include <optional>

namespace stage {

enum class GlApi { Glx, Egl };

void loadGlDriverLibraries(GlApi api);

// Where Mesa looks for its drivers: the first folder of driversPath (LIBGL_DRIVERS_PATH) when given,
// else the folder "dri" beside the vendor library.
std::optional<std::filesystem::path> glDriverFolder(const char* driversPath,
                                                    const std::optional<std::filesystem::path>& vendorFolder);

}  // namespace stage

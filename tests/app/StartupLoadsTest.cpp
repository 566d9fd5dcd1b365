/*
 * Checks which shared libraries StartupLoads brings into the process, by asking the dynamic linker
 * for the list of loaded objects. A headless start with EGL runs first, then a window start with
 * GLX and audio.
 */
#include "stage/app/StartupLoads.h"

#include <gtest/gtest.h>
#include <link.h>

#include <string_view>

namespace stage {
namespace {

bool libraryLoaded(std::string_view fileName) {
    // A non-zero return stops dl_iterate_phdr and becomes its result, so 1 means found.
    auto visit = [](dl_phdr_info* info, size_t, void* wanted) -> int {
        const std::string_view name(info->dlpi_name);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        const std::string_view file = name.substr(name.rfind('/') + 1);
        return file == *static_cast<std::string_view*>(wanted) ? 1 : 0;
    };
    return dl_iterate_phdr(visit, &fileName) == 1;
}

// The audio library is not linked: only a window's start-up loads it.
TEST(StartupLoads, FinishesWithTheDriverLoadedAndTheAudioLibraryOnlyWhenAsked) {
    StartupLoads headless(GlApi::Egl, false);
    headless.finish();
    EXPECT_TRUE(libraryLoaded("swrast_dri.so"));
    // Must be checked before the window start below, which loads this library into the same
    // process.
    EXPECT_FALSE(libraryLoaded("libSDL2_mixer-2.0.so.0"));

    StartupLoads window(GlApi::Glx, true);
    window.waitForGlDriver();
    EXPECT_TRUE(libraryLoaded("libGLX_mesa.so.0"));
    window.finish();
    window.finish();
    EXPECT_TRUE(libraryLoaded("libSDL2_mixer-2.0.so.0"));
}

}  // namespace
}  // namespace stage

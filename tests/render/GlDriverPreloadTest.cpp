/*
 * Checks how the driver folder is chosen from a search path and a vendor folder, both passed in as
 * arguments, and that the loading call leaves a driver library mapped in the process.
 */
#include <gtest/gtest.h>
#include <link.h>

#include <string_view>

#include "stage/render/GlDriverPreload.h"

namespace stage {
namespace {

TEST(GlDriverPreload, LooksForTheDriverWhereMesaDoes) {
    const std::filesystem::path vendor = "/usr/lib/x86_64-linux-gnu";
    struct Case {
        const char* driversPath;
        std::optional<std::filesystem::path> vendorFolder;
        std::optional<std::filesystem::path> expected;
    };
    // Only the first entry of a colon-separated path counts; when it is empty, as in
    // ":/usr/lib/dri", the vendor folder's dri is used.
    const Case cases[] = {
        {nullptr, vendor, vendor / "dri"},
        {"", vendor, vendor / "dri"},
        {"/opt/mesa/dri", vendor, "/opt/mesa/dri"},
        {"/opt/mesa/dri:/usr/lib/dri", vendor, "/opt/mesa/dri"},
        {":/usr/lib/dri", vendor, vendor / "dri"},
        {"/opt/mesa/dri", std::nullopt, "/opt/mesa/dri"},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glDriverFolder(c.driversPath, c.vendorFolder), c.expected)
            << (c.driversPath ? c.driversPath : "(unset)");
    }
}

bool driverLoaded() {
    auto visit = [](dl_phdr_info* info, size_t, void*) -> int {
        return std::string_view(info->dlpi_name).ends_with("/swrast_dri.so") ? 1 : 0;
    };
    // A nonzero return from the callback ends the walk and becomes its result, so 1 means a match.
    return dl_iterate_phdr(visit, nullptr) == 1;
}

TEST(GlDriverPreload, LeavesTheDriverLoaded) {
    loadGlDriverLibraries(GlApi::Egl);
    EXPECT_TRUE(driverLoaded());
}

}  // namespace
}  // namespace stage

/*
 * Opens libraries and binds functions at run time, checking that a failure's message names the
 * library or function that wasn't found.
 */
#include "stage/sys/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace stage {
namespace {

TEST(SharedLibrary, FindsFunctionsAndNamesWhatIsMissing) {
    std::string error;
    EXPECT_FALSE(SharedLibrary::open("libzelmor-no-such-library.so", error));
    EXPECT_NE(error.find("libzelmor-no-such-library.so"), std::string::npos) << error;

    const std::optional<SharedLibrary> libc = SharedLibrary::open("libc.so.6", error);
    ASSERT_TRUE(libc) << error;
    // The pointer's type must match the real strlen, since a symbol looked up by name carries no
    // type to check.
    size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc->bind(length, "strlen", error)) << error;
    EXPECT_EQ(length("zelmor"), 6u);

    int (*missing)() = nullptr;
    EXPECT_FALSE(libc->bind(missing, "zelmor_no_such_function", error));
    // A failed bind leaves the pointer null, so a caller can test it.
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(error.find("zelmor_no_such_function"), std::string::npos) << error;
}

}  // namespace
}  // namespace stage

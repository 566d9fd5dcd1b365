/*
 * Packs small pictures into a library file and checks how they come back by class name. A test
 * writes its pictures first, then calls pack, which runs the packer and opens the result, and then
 * requests copies. The later tests follow the cache behind those requests: its byte budget, which
 * picture it drops, how copies stay independent and how it uses pixels that a copy has parked
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "LibPack.h"
#include "stage/media/ImageLibrary.h"
#include "tools/PictureFolder.h"

namespace stage {
namespace {

using testing_support::PictureFolder;

class ImageLibraryTest : public testing::Test {
protected:
    // Naming the folder after the running test keeps the tests' files apart. The test info is
    // available because gtest constructs the fixture while that test is current.
    ImageLibraryTest() : folder_(testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    // Call it after the pictures are written, since it packs the folder as it stands. A small
    // budget makes evictions easy to provoke.
    ImageLibrary pack(size_t cacheBudget = ImageLibrary::kDefaultCacheBudget) {
        libpack::PackOutcome outcome = libpack::packFolder(folder_.library(), folder_.pictures());
        EXPECT_TRUE(outcome.ok()) << outcome.error;
        std::optional<ImageLibrary> library = ImageLibrary::openFile(folder_.library(), cacheBudget);
        EXPECT_TRUE(library);
        // The dereferenced optional is an lvalue, so without the move the return would ask for a
        // copy of the library.
        return std::move(*library);
    }

    PictureFolder folder_;
};

TEST_F(ImageLibraryTest, FindsClassesByName) {
    folder_.writePng("char_g_n_01.png", 3, 2, 0xFF112233);
    folder_.writeJpeg("back_01.jpg", 16, 8, 0xFF808080);
    ImageLibrary library = pack();
    // A class is "c_", the file's stem and a letter for its type, so back_01.jpg becomes
    // c_back_01_j. Neither the other type's letter nor the archive member's extension matches.
    EXPECT_TRUE(library.hasClass("c_back_01_j"));
    EXPECT_TRUE(library.hasClass("c_char_g_n_01_p"));
    EXPECT_FALSE(library.hasClass("c_back_01_p"));
    EXPECT_FALSE(library.hasClass("c_back_01_j.jpg"));

    std::shared_ptr<Picture> png = library.newPicture("c_char_g_n_01_p");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 3);
    // PNG keeps pixels exactly, so a colour can be compared; for the lossy JPEG only the size is.
    EXPECT_EQ(png->pixel(2, 1), 0xFF112233u);
    std::shared_ptr<Picture> jpeg = library.newPicture("c_back_01_j");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width(), 16);
    EXPECT_EQ(jpeg->height(), 8);
}

TEST_F(ImageLibraryTest, MissingClassIsNull) {
    folder_.writePng("a.png", 1, 1, 0xFFFFFFFF);
    ImageLibrary library = pack();
    EXPECT_FALSE(library.newPicture("c_b_p"));
    EXPECT_FALSE(library.newPicture(""));
}

TEST_F(ImageLibraryTest, EveryRequestGetsAFreshCopy) {
    folder_.writePng("a.png", 4, 4, 0xFF0000FF);
    ImageLibrary library = pack();
    std::shared_ptr<Picture> first = library.newPicture("c_a_p");
    ASSERT_TRUE(first);
    // Paints over the first copy. The second must still show the blue from the file, so the paint
    // can't have reached the cached pixels.
    first->fillRect(first->rect(), 0xFFFF0000);
    std::shared_ptr<Picture> second = library.newPicture("c_a_p");
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->pixel(1, 1), 0xFF0000FFu);
}

TEST_F(ImageLibraryTest, RefusesPicturesOverTheSideLimitAndDamagedMembers) {
    // The limit itself is allowed: a side of kMaxSide loads and one pixel more is refused. Packing
    // accepts all three files, and the refusals come when a picture is requested.
    folder_.writePng("wide.png", ImageLibrary::kMaxSide + 1, 1, 0xFFFFFFFF);
    folder_.writePng("edge.png", ImageLibrary::kMaxSide, 1, 0xFFFFFFFF);
    folder_.write("broken.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x01});
    ImageLibrary library = pack();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(library.newPicture("c_wide_p"));
    EXPECT_FALSE(library.newPicture("c_broken_j"));
    std::string trace = testing::internal::GetCapturedStderr();
    // Each refusal writes a single line to stderr, so two refusals give two line ends.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2) << trace;
    EXPECT_NE(trace.find("c_wide_p"), std::string::npos);
    EXPECT_TRUE(library.newPicture("c_edge_p"));
}

TEST_F(ImageLibraryTest, CacheStaysWithinItsBudgetAndClears) {
    folder_.writePng("a.png", 10, 10, 0xFF000001);  // 400 bytes decoded
    folder_.writePng("b.png", 10, 10, 0xFF000002);
    folder_.writePng("c.png", 10, 10, 0xFF000003);
    folder_.writePng("big.png", 20, 20, 0xFF000004);  // 1600 bytes: more than the whole budget
    // Two small pictures take 800 of the 1000 bytes; a third would make 1200, so one has to go.
    ImageLibrary library = pack(1000);
    ASSERT_TRUE(library.newPicture("c_a_p"));
    std::shared_ptr<Picture> inUse = library.newPicture("c_b_p");
    ASSERT_TRUE(inUse);
    EXPECT_EQ(library.cachedBytes(), 800u);
    ASSERT_TRUE(library.newPicture("c_a_p"));  // a is now the most recent
    ASSERT_TRUE(library.newPicture("c_c_p"));  // evicts b
    EXPECT_EQ(library.cachedBytes(), 800u);
    EXPECT_EQ(inUse->pixel(9, 9), 0xFF000002u) << "a picture in use outlives its eviction";
    std::shared_ptr<Picture> big = library.newPicture("c_big_p");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixel(0, 0), 0xFF000004u);
    // The big picture is delivered but not kept, and it pushes out neither of the two already
    // cached.
    EXPECT_EQ(library.cachedBytes(), 800u);
    std::shared_ptr<Picture> b = library.newPicture("c_b_p");  // decoded again after eviction
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixel(0, 0), 0xFF000002u);
    library.clearCache();
    EXPECT_EQ(library.cachedBytes(), 0u);
    EXPECT_TRUE(library.newPicture("c_a_p"));
}

// Stands in for a renderer's texture: keeps what it was handed.
struct HeldPixels : PixelStore {
    // Copies the pixels, so the store stays valid whatever happens to the picture it was made
    // from.
    explicit HeldPixels(const Picture& p) : kept(p.pixels().begin(), p.pixels().end()) {}
    std::vector<uint32_t> read() const override { return kept; }
    std::vector<uint32_t> kept;
};

TEST_F(ImageLibraryTest, AKeptPictureParkedUnchangedIsReadFromWhereItWasParked) {
    folder_.writePng("a.png", 2, 2, 0xFF000001);
    ImageLibrary library = pack();
    std::shared_ptr<Picture> shown = library.newPicture("c_a_p");
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->pixel(0, 0), 0xFF000001u);
    auto held = std::make_shared<HeldPixels>(*shown);
    // The copy wasn't painted on, so its parked pixels still equal the cached ones and the library
    // can serve later copies from there.
    shown->park(held);

    std::shared_ptr<Picture> again = library.newPicture("c_a_p");
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->parked());
    EXPECT_EQ(again->store()->forwarded(), held);
    held->kept[0] = 0xFF0000FF;  // proves where the next copy reads from
    EXPECT_EQ(again->pixel(0, 0), 0xFF0000FFu);

    // A copy painted on before it was parked is its own picture: the cache does not follow it.
    library.clearCache();
    std::shared_ptr<Picture> painted = library.newPicture("c_a_p");
    painted->setPixel(1, 1, 0xFFFFFFFF);
    painted->park(std::make_shared<HeldPixels>(*painted));
    std::shared_ptr<Picture> plain = library.newPicture("c_a_p");
    EXPECT_EQ(plain->store()->forwarded(), nullptr);
    EXPECT_EQ(plain->pixel(1, 1), 0xFF000001u);
    EXPECT_EQ(painted->pixel(1, 1), 0xFFFFFFFFu);
}

TEST(ImageLibrary, DamagedOrMissingLibrariesDoNotOpen) {
    // Bytes that aren't a zip, no bytes at all and a missing path each give an empty result.
    EXPECT_FALSE(ImageLibrary::openBytes({'n', 'o', 'p', 'e'}));
    EXPECT_FALSE(ImageLibrary::openBytes({}));
    EXPECT_FALSE(ImageLibrary::openFile("/nonexistent/zelmor/sheep.kqi"));
}

}  // namespace
}  // namespace stage

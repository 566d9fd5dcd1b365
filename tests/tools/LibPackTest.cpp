/*
 * Packs a folder of pictures into a library archive and checks the member names, the stored bytes
 * and the refusals. Two tests try the naming rules alone. The others fill a picture folder, run
 * packFolder and judge its outcome: a picture count on success, an error text on failure. The
 * finished library is read back through ZipArchive, and through libzip itself where the
 * compression method matters.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <iterator>

#include "LibPack.h"
#include "stage/media/ZipArchive.h"
#include "tools/PictureFolder.h"

namespace stage {
namespace {

using testing_support::PictureFolder;

std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LibPack, NamesMembersByClass) {
    struct Case {
        const char* file;
        std::optional<std::string> member;
    };
    // The type letter goes into the name and the extension stays: back_01.jpg gives
    // c_back_01_j.jpg. A name with nothing before the dot has no member, and neither does .jpeg,
    // which isn't treated as .jpg.
    const Case cases[] = {
        {"back_01.jpg", "c_back_01_j.jpg"},
        {"char_g_n_01.png", "c_char_g_n_01_p.png"},
        {"notes.txt", std::nullopt},
        {".png", std::nullopt},
        {"photo.jpeg", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(libpack::memberNameFor(c.file), c.member) << c.file;
}

TEST(LibPack, PlainComponents) {
    // Spaces and UTF-8 bytes outside ASCII are allowed; both kinds of slash, control characters
    // and the dot names are not.
    for (const char* good : {"back_01.jpg", "a b.png", "\xED\x95\x9C.png"}) EXPECT_TRUE(libpack::isPlainComponent(good));
    for (const char* bad : {"", ".", "..", "a/b.png", "a\\b.png", "tab\there.png"})
        EXPECT_FALSE(libpack::isPlainComponent(bad)) << bad;
}

TEST(LibPack, PacksPicturesStoredSortedAndIdenticalToTheFiles) {
    PictureFolder folder("roundtrip");
    folder.writePng("char_g_n_01.png", 3, 2, 0xFF112233);
    folder.writeJpeg("back_01.jpg", 8, 8, 0xFF808080);
    // This file and the picture in the subfolder must be left out, which keeps the count at 2.
    folder.write("readme.txt", {'x'});
    std::filesystem::create_directories(folder.pictures() / "sub");
    folder.writePng("sub/deep.png", 1, 1, 0xFFFFFFFF);

    libpack::PackOutcome outcome = libpack::packFolder(folder.library(), folder.pictures());
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.pictures, 2u);

    auto bytes = std::make_shared<const std::vector<uint8_t>>(readAll(folder.library()));
    auto archive = ZipArchive::open(bytes);
    ASSERT_TRUE(archive);
    // The names come sorted, although char_g_n_01.png was written first.
    EXPECT_EQ(archive->names(), (std::vector<std::string>{"c_back_01_j.jpg", "c_char_g_n_01_p.png"}));
    EXPECT_EQ(archive->member("c_char_g_n_01_p.png"), readAll(folder.pictures() / "char_g_n_01.png"));
    EXPECT_EQ(archive->member("c_back_01_j.jpg"), readAll(folder.pictures() / "back_01.jpg"));

    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller, so bytes has to outlive the archive opened on it.
    zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(raw, nullptr);
    for (zip_uint64_t i = 0; i < 2; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(raw, i, 0, &stat), 0);
        EXPECT_EQ(stat.comp_method, ZIP_CM_STORE) << stat.name;
    }
    // Closes without writing and also frees the source, which the archive took over when it
    // opened.
    zip_discard(raw);
    zip_error_fini(&error);
}

TEST(LibPack, SameFolderGivesSameBytes) {
    PictureFolder folder("determinism");
    folder.writePng("a.png", 2, 2, 0xFF000000);
    folder.writeJpeg("b.jpg", 8, 8, 0xFFFFFFFF);
    ASSERT_TRUE(libpack::packFolder(folder.library(), folder.pictures()).ok());
    std::vector<uint8_t> first = readAll(folder.library());
    // Moves one file's time back by 48 hours. Equal bytes then show that file times don't enter
    // the library.
    std::filesystem::last_write_time(folder.pictures() / "a.png",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(libpack::packFolder(folder.library(), folder.pictures()).ok());
    EXPECT_EQ(readAll(folder.library()), first);
}

TEST(LibPack, RefusesBadNamesEmptyAndMissingFolders) {
    PictureFolder folder("refusals");
    // Has to come before the first picture is written, while the folder is still empty.
    EXPECT_FALSE(libpack::packFolder(folder.library(), folder.pictures()).ok());  // no pictures
    EXPECT_FALSE(libpack::packFolder(folder.library(), folder.pictures() / "absent").ok());
    folder.writePng("good.png", 1, 1, 0xFFFFFFFF);
    // On Linux a backslash is an ordinary character in a file name, so this file can be created.
    // It makes the whole folder fail despite the good picture, and no library is left behind.
    folder.writePng("bad\\name.png", 1, 1, 0xFFFFFFFF);
    libpack::PackOutcome outcome = libpack::packFolder(folder.library(), folder.pictures());
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error.find("bad\\name.png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.library()));
}

}  // namespace
}  // namespace stage

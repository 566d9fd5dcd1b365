#include <gtest/gtest.h>

#include <fstream>

#include "BackgroundFixture.h"
#include "file/ZmCatalogue.h"
#include "file/ZmFile.h"
#include "support/TempFolder.h"

namespace {

class ImageCatalogueTest : public BackgroundFixture {
protected:
    ZmFile& startWithLibrary() {
        ZmPlayer& p = startWith(kScript);
        setLibrary(p, {{"c_blank_p", plain(4, 4, 0xFF000010)},
                       {"c_back_01_j", plain(4, 4, 0xFF000020)},
                       {"c_black_j", plain(4, 4, 0xFF000030)},
                       {"c_back_77_j", plain(4, 4, 0xFF000040)},
                       {"c_char_g_l_01_p", plain(4, 4, 0xFF000050)},
                       {"c_char_g_l_02_p", plain(2, 2, 0xFF000060)},
                       {"c_staff_00_j", plain(4, 4, 0xFF000070)}});
        return *p.m_pQvn;
    }
};

TEST_F(ImageCatalogueTest, LooksNamesUpAsWholeCaseSensitiveText) {
    ZmFile& file = startWithLibrary();
    struct Case {
        const char* name;
        uint32_t argb;  // 0: nothing
    } const cases[] = {
        {"blank.png", 0xFF000010},      {"blank[1].png", 0xFF000010}, {"blank[2].png", 0xFF000010},
        {"back_01.jpg", 0xFF000020},    {"black.jpg", 0},             {"back_77.jpg", 0},
        {"Back_01.jpg", 0},             {"BACK_01.JPG", 0},           {"bg/back_01.jpg", 0},
        {"back_01.jpg ", 0},            {"c_back_01_j", 0},           {"", 0},
        {"back_02.jpg", 0},  // listed, but this library lacks its class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = file.getBitmapdata(c.name);
        if (c.argb == 0) {
            EXPECT_EQ(picture, nullptr);
        } else {
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->pixel(0, 0), c.argb);
        }
        EXPECT_TRUE(file.getBitmapCheck(c.name));
    }
}

TEST_F(ImageCatalogueTest, PartialPicturesGiveTheirBaseAndOffsetOthersNothing) {
    ZmFile& file = startWithLibrary();
    const auto base = file.getBitmapbase("char_g_l_02.png");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->pixel(0, 0), 0xFF000050u);
    EXPECT_EQ(file.getBitmapdataX("char_g_l_02.png"), 248);
    EXPECT_EQ(file.getBitmapdataY("char_g_l_02.png"), 116);
    EXPECT_EQ(file.getBitmapdataX("staff_01.jpg"), 523);
    EXPECT_EQ(file.getBitmapdataY("staff_01.jpg"), 287);
    for (const char* name : {"char_g_l_01.png", "back_01.jpg", "black.jpg", "Char_g_l_02.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(file.getBitmapbase(name), nullptr);
        EXPECT_EQ(file.getBitmapdataX(name), 0);
        EXPECT_EQ(file.getBitmapdataY(name), 0);
    }
}

TEST_F(ImageCatalogueTest, EveryBaseRequestIsAFreshCopy) {
    ZmFile& file = startWithLibrary();
    file.m_pCatalogue = std::make_shared<ZmCatalogue>(
        ZmCatalogue::parse("staff_00.jpg##c_staff_00_j\nstaff_05.jpg##c_staff_05_j##staff_00.jpg##10##20\n"));
    const auto first = file.getBitmapbase("staff_05.jpg");
    const auto second = file.getBitmapbase("staff_05.jpg");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    first->fillRect({0, 0, 4, 4}, 0);
    EXPECT_EQ(second->pixel(1, 1), 0xFF000070u);
    EXPECT_EQ(file.getBitmapbase("staff_05.jpg")->pixel(1, 1), 0xFF000070u);
}

TEST_F(ImageCatalogueTest, NothingBeforeTheLibraryIsLoaded) {
    ZmPlayer& p = startWith(kScript);
    p.m_pPakClass = nullptr;
    EXPECT_EQ(p.m_pQvn->getBitmapdata("back_01.jpg"), nullptr);
    EXPECT_EQ(p.m_pQvn->getBitmapbase("char_g_l_02.png"), nullptr);
    EXPECT_EQ(p.m_pQvn->getClass("c_back_01_j"), nullptr);
    EXPECT_EQ(p.m_pQvn->getBitmapdataX("char_g_l_02.png"), 248);
}

TEST_F(ImageCatalogueTest, LookupsAreTraced) {
    ZmFile& file = startWithLibrary();
    traces.clear();
    file.getBitmapdata("back_01.jpg");
    file.getBitmapbase("staff_01.jpg");
    EXPECT_NE(std::find(traces.begin(), traces.end(), "back_01.jpg"), traces.end());
    EXPECT_NE(std::find(traces.begin(), traces.end(), "b:staff_01.jpg"), traces.end());
}

TEST(ImageCatalogueTable, ShippedFileHoldsTheCompiledInRows) {
    const ZmCatalogue shipped = ZmCatalogue::load(ZELMOR_SOURCE_DIR "/res/tables");
    const ZmCatalogue built = ZmCatalogue::builtIn();
    EXPECT_EQ(shipped.m_pClass, built.m_pClass);
    ASSERT_EQ(shipped.m_pPartial.size(), built.m_pPartial.size());
    for (const auto& [name, part] : built.m_pPartial) {
        SCOPED_TRACE(name);
        ASSERT_NE(shipped.partial(name), nullptr);
        EXPECT_EQ(shipped.partial(name)->strBase, part.strBase);
        EXPECT_EQ(shipped.partial(name)->iX, part.iX);
        EXPECT_EQ(shipped.partial(name)->iY, part.iY);
    }
    EXPECT_EQ(built.classFor("blank[1].png"), "c_blank_p");
    EXPECT_EQ(built.classFor("back_06_07.jpg"), "c_back_06_07_j");
}

TEST(ImageCatalogueTable, AGameFileReplacesTheRowsAndBadRowsAreSkipped) {
    TempFolder folder;
    std::ofstream(folder.path() / "catalogue.txt")
        << "a.png##c_a_p\r\nb.png##c_b_p##a.png##3##4\n\nc.png\nd.png##c_d_p##a.png##x##4\n"
           "e.png##c_e_p##b.png##1##1\nf.png##c_f_p##nowhere.png##1##1\n";
    const ZmCatalogue catalogue = ZmCatalogue::load(folder.path());
    EXPECT_EQ(catalogue.classFor("a.png"), "c_a_p");
    EXPECT_EQ(catalogue.classFor("back_01.jpg"), std::nullopt);
    EXPECT_EQ(catalogue.classFor("c.png"), std::nullopt);
    EXPECT_EQ(catalogue.classFor("d.png"), std::nullopt);
    ASSERT_NE(catalogue.partial("b.png"), nullptr);
    EXPECT_EQ(catalogue.partial("b.png")->iX, 3);
    EXPECT_EQ(catalogue.partial("e.png"), nullptr);  // its base is itself partial
    EXPECT_EQ(catalogue.partial("f.png"), nullptr);
    EXPECT_EQ(ZmCatalogue::load(folder.path() / "missing").m_pClass.size(), ZmCatalogue::builtIn().m_pClass.size());
}

}  // namespace

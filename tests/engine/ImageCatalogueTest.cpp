/*
 * Tests how the name of a picture file leads to a picture: a catalogue maps the name to a library
 * class and, for partial pictures, to a base picture and an offset, and a library then supplies
 * the picture of that class. The fixture tests run on a started player whose library holds a few
 * small single-coloured pictures, so one pixel tells which class was found. The table tests use
 * the catalogue alone, checking the compiled-in rows and how rows from a file are laid over them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "BackgroundFixture.h"
#include "file/ZmCatalogue.h"
#include "file/ZmFile.h"
#include "support/TempFolder.h"

namespace {

class ImageCatalogueTest : public BackgroundFixture {
protected:
    // The player has to be started before its library can be set. Each class gets its own colour,
    // and c_char_g_l_02_p is 2 by 2 where its base is 4 by 4. The classes c_black_j and
    // c_back_77_j are here although the lookups of black.jpg and back_77.jpg must find nothing: a
    // class in the library is not enough without a catalogue row.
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
        // Every library colour has alpha 0xFF, so 0 cannot be mistaken for a real pixel.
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
        // The check answers true even for names that give no picture, so it cannot be used to find
        // out whether one exists.
        EXPECT_TRUE(file.getBitmapCheck(c.name));
    }
}

// The base is asked for by the name of the part: char_g_l_02.png returns the colour of
// c_char_g_l_01_p. Offsets come from the catalogue, so staff_01.jpg has one although this library
// holds no class for it.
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
        // An offset of 0 also means that the name has no partial row, so a caller has to tell the
        // two apart by the null base.
        EXPECT_EQ(file.getBitmapdataX(name), 0);
        EXPECT_EQ(file.getBitmapdataY(name), 0);
    }
}

TEST_F(ImageCatalogueTest, EveryBaseRequestIsAFreshCopy) {
    ZmFile& file = startWithLibrary();
    const auto first = file.getBitmapbase("staff_05.jpg");
    const auto second = file.getBitmapbase("staff_05.jpg");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Wiping the first copy must change neither the second nor a later request. A caller can
    // therefore paint a part into its base without spoiling the picture held by the library.
    first->fillRect({0, 0, 4, 4}, 0);
    EXPECT_EQ(second->pixel(1, 1), 0xFF000070u);
    EXPECT_EQ(file.getBitmapbase("staff_05.jpg")->pixel(1, 1), 0xFF000070u);
}

TEST_F(ImageCatalogueTest, NothingBeforeTheLibraryIsLoaded) {
    ZmPlayer& p = startWith(kScript);
    // Without the library, picture and class lookups return null, while the offset is still found
    // because it needs the catalogue alone.
    p.m_pPakClass = nullptr;
    EXPECT_EQ(p.m_pQvn->getBitmapdata("back_01.jpg"), nullptr);
    EXPECT_EQ(p.m_pQvn->getBitmapbase("char_g_l_02.png"), nullptr);
    EXPECT_EQ(p.m_pQvn->getClass("c_back_01_j"), nullptr);
    EXPECT_EQ(p.m_pQvn->getBitmapdataX("char_g_l_02.png"), 248);
}

TEST_F(ImageCatalogueTest, LookupsAreTraced) {
    ZmFile& file = startWithLibrary();
    // Drops what start-up has traced, so that the entries found below come from these two calls.
    // The b: prefix tells a base request from a plain one.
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
    // Equal sizes together with a lookup of each compiled-in name rule out both missing and extra
    // rows. Going row by row also names the row that differs.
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

TEST(ImageCatalogueTable, TheCompiledInTableHoldsEveryPictureOfTheGame) {
    const ZmCatalogue built = ZmCatalogue::builtIn();
    ASSERT_EQ(built.m_pClass.size(), 241u);
    int jpg = 0, png = 0, characters = 0, staff = 0;
    for (const auto& [name, libraryClass] : built.m_pClass) {
        SCOPED_TRACE(name);
        const bool isJpg = name.ends_with(".jpg");
        jpg += isJpg;
        png += name.ends_with(".png");
        characters += name.starts_with("char_");
        // The class is c_, the name without its four-character extension, then _j or _p, as
        // back_01.jpg gives c_back_01_j. The two numbered blanks break this rule because they
        // share the class of blank.png.
        if (name != "blank[1].png" && name != "blank[2].png") {
            EXPECT_EQ(libraryClass, "c_" + name.substr(0, name.size() - 4) + (isJpg ? "_j" : "_p"));
        }
    }
    // 79 and 162 add up to the 241 rows, so no name has another extension.
    EXPECT_EQ(jpg, 79);
    EXPECT_EQ(png, 162);
    EXPECT_EQ(characters, 128);
    EXPECT_EQ(built.classFor("blank[2].png"), "c_blank_p");

    ASSERT_EQ(built.m_pPartial.size(), 120u);
    std::set<std::string> characterBases;
    int characterParts = 0;
    for (const auto& [name, part] : built.m_pPartial) {
        SCOPED_TRACE(name);
        // A base needs a class row of its own, or its picture could not be looked up. Since it is
        // never partial itself, one paste completes a picture.
        EXPECT_TRUE(built.m_pClass.contains(part.strBase));
        EXPECT_FALSE(built.m_pPartial.contains(part.strBase)) << "a base is never partial";
        staff += name.starts_with("staff_");
        if (name.starts_with("staff_")) {
            EXPECT_EQ(part.strBase, "staff_00.jpg");
        }
        if (name.starts_with("char_")) {
            ++characterParts;
            characterBases.insert(part.strBase);
        }
    }
    EXPECT_EQ(staff, 20);
    EXPECT_EQ(characterParts, 96);
    // 96 parts share 25 bases, as char_g_l_04.png and char_g_l_18.png both do with
    // char_g_l_03.png.
    EXPECT_EQ(characterBases.size(), 25u);

    const struct {
        const char* name;
        const char* base;
        double x, y;
    } rows[] = {{"char_g_l_02.png", "char_g_l_01.png", 248, 116}, {"char_g_l_04.png", "char_g_l_03.png", 192, 80},
                {"char_g_l_18.png", "char_g_l_03.png", 123, 1},   {"char_g2_n_02.png", "char_g2_n_01.png", 167, 72},
                {"staff_01.jpg", "staff_00.jpg", 523, 287},       {"staff_13.jpg", "staff_00.jpg", 242, 290},
                {"ecg_03_03.jpg", "ecg_03_02.jpg", 318, 36},      {"ecg_05_04.jpg", "ecg_05.jpg", 546, 152}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ZmCatalogue::Partial* part = built.partial(row.name);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->strBase, row.base);
        EXPECT_EQ(part->iX, row.x);
        EXPECT_EQ(part->iY, row.y);
    }
}

TEST(ImageCatalogueTable, AGameFileAddsAndReplacesRowsButNeverTakesTheTableAway) {
    TempFolder folder;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // load reads it. Fields are split by ## into name, class, base, x and y. The rows mix both
    // line endings with a blank line, a name without a class, an offset that is no number, a base
    // that is itself partial and a base without a row.
    std::ofstream(folder.path() / "catalogue.txt")
        << "a.png##c_a_p\r\nb.png##c_b_p##a.png##3##4\n\nc.png\nd.png##c_d_p##a.png##x##4\n"
           "e.png##c_e_p##b.png##1##1\nf.png##c_f_p##nowhere.png##1##1\n"
           "back_01.jpg##c_other_j\nstaff_05.jpg##c_staff_05_j\nstaff_06.jpg##c_staff_06_j##staff_00.jpg##7##8\n";
    const ZmCatalogue catalogue = ZmCatalogue::load(folder.path());
    EXPECT_EQ(catalogue.classFor("a.png"), "c_a_p");
    EXPECT_EQ(catalogue.classFor("c.png"), std::nullopt);
    // The unreadable x drops the whole row, class included, not just its partial half.
    EXPECT_EQ(catalogue.classFor("d.png"), std::nullopt);
    ASSERT_NE(catalogue.partial("b.png"), nullptr);
    EXPECT_EQ(catalogue.partial("b.png")->iX, 3);
    EXPECT_EQ(catalogue.partial("e.png"), nullptr);  // its base is itself partial
    EXPECT_EQ(catalogue.partial("f.png"), nullptr);
    EXPECT_EQ(catalogue.classFor("back_01.jpg"), "c_other_j") << "replaced";
    // A later row replaces everything known under its name, so a row without a base also removes
    // the old base and offset.
    EXPECT_EQ(catalogue.partial("staff_05.jpg"), nullptr) << "replaced by a plain row";
    ASSERT_NE(catalogue.partial("staff_06.jpg"), nullptr);
    EXPECT_EQ(catalogue.partial("staff_06.jpg")->iX, 7);
    EXPECT_EQ(catalogue.classFor("title_01.jpg"), "c_title_01_j") << "kept";
    EXPECT_EQ(catalogue.m_pPartial.size(), 120u) << "staff_05.jpg went plain, b.png came";

    const size_t all = ZmCatalogue::builtIn().m_pClass.size();
    for (const char* text : {"", "\n\n", "x"}) {
        // Opening the stream empties the file first, so each round reads this text alone. None of
        // the three holds a usable row, which leaves the compiled-in table as it was.
        std::ofstream(folder.path() / "catalogue.txt") << text;
        EXPECT_EQ(ZmCatalogue::load(folder.path()).m_pClass.size(), all) << '"' << text << '"';
    }
    EXPECT_EQ(ZmCatalogue::load(folder.path() / "missing").m_pClass.size(), all);
}

}  // namespace

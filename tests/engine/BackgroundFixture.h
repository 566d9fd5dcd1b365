#pragma once
// A started player with an image library made in the test: each class a plain picture of one colour.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "SceneFixture.h"
#include "stage/media/ImageLibrary.h"
#include "stage/picture/Codec.h"
#include "stage/picture/Picture.h"

class BackgroundFixture : public SceneFixture {
protected:
    static stage::Picture plain(int width, int height, uint32_t argb) {
        return *stage::Picture::create(width, height, argb);
    }

    // Classes of the library by name; ".png" members keep their alpha.
    void setLibrary(ZmPlayer& p, const std::map<std::string, stage::Picture>& classes) {
        ZipMembers members;
        for (const auto& [name, picture] : classes) members.emplace_back(name + ".png", stage::encodePng(picture));
        const auto file = harness.folder() / "library.kqi";
        writeStoredZip(file, members);
        auto library = stage::ImageLibrary::openFile(file);
        ASSERT_TRUE(library);
        p.completePak(std::make_shared<stage::ImageLibrary>(std::move(*library)));
    }
};

#include "ZelmorPreload.h"

#include "stage/net/CurlLibrary.h"
#include "stage/text/TextLayout.h"

ZelmorPreload ZelmorPreload::read(const stage::Folders& folders, const std::filesystem::path& resourceFolder,
                                  stage::ClipTrace clipTrace) {
    ZelmorPreload preload{std::make_shared<ZmFile>(1), {}, stage::ClipLibrary(std::move(clipTrace))};
    stage::loadFontConfiguration();
    // The application folder's package is the same file as a URL and as a path: one attempt.
    const std::filesystem::path inApplication = folders.application / "test.zm";
    const std::filesystem::path inDocuments = folders.documents / "Zelmor" / "temp" / "test.zm";
    ZmFile& file = *preload.file;
    if (!file.loadQvn(inApplication.string(), 0) && !file.loadQvn(inDocuments.string(), 1)) {
        preload.missing = "no resource package: searched " + inApplication.string() + " (as URL), " +
                          inApplication.string() + " (as path) and " + inDocuments.string();
        return preload;
    }
    preload.clips.loadFolder(resourceFolder / "clips");
    // The installer's first request needs curl.
    stage::curlLibrary();
    return preload;
}

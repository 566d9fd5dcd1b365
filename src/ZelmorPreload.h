#pragma once
// What the entry class reads before it is shown and that needs no window, no GL and no display tree:
// the resource package's index and the clip library; it also opens curl for the installer. Start-up
// reads it on a thread of its own while the window and the GL library load, together with the
// system's font configuration.

#include <filesystem>
#include <memory>
#include <string>

#include "file/ZmFile.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/sys/Folders.h"

struct ZelmorPreload {
    // Safe on any thread: it touches no display node, and of the text module only the font
    // configuration. The clip library's warnings go to clipTrace.
    static ZelmorPreload read(const stage::Folders& folders, const std::filesystem::path& resourceFolder,
                              stage::ClipTrace clipTrace);

    std::shared_ptr<ZmFile> file;  // the package
    std::string missing;           // when it did not open, where it was looked for
    stage::ClipLibrary clips;      // loaded only with a package
};

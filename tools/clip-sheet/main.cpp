// clip-sheet OUT.png [RES_CLIPS_DIR]: renders every symbol of a clip folder (every frame, every
// button state) through the stage renderer into one labelled PNG sheet for review.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "SheetCells.h"
#include "SheetRender.h"
#include "stage/picture/Codec.h"
#include "stage/render/GlContext.h"

namespace {

// Returns the exit code 1, so main can report and leave in one statement; wrong usage exits with 2
// instead.
int fail(const std::string& message) {
    std::cerr << "clip-sheet: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: clip-sheet OUT.png [RES_CLIPS_DIR]\n";
        return 2;
    }
    const std::string out = argv[1];
    const std::string folder = argc == 3 ? argv[2] : ZELMOR_CLIPS_DIR;
    // The final 0 keeps a driver already set in the environment. It has to come before the context
    // is created, because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    stage::ClipLibrary library;
    if (library.loadFolder(folder) == 0) return fail("no symbols in " + folder);

    // Created before the renderer and, as locals are destroyed in reverse order, still alive when
    // the renderer goes.
    auto gl = stage::GlContext::create("clip-sheet", 1280, 720, false, false);
    if (!gl.context) return fail("no GL context: " + gl.error);
    auto renderer = stage::Renderer::create(1280, 720);
    if (!renderer) return fail("the renderer did not start");

    const auto cells = sheetCells(library);
    const auto sheet = renderSheet(*renderer, cells);
    if (!sheet) return fail("the sheet is too large for one picture");
    const auto png = stage::encodePng(*sheet);
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // One check covers an empty encoding and a file that did not open, since a stream that failed
    // to open stays failed through write.
    if (png.empty() || !file) return fail("cannot write " + out);
    std::cout << "clip-sheet: " << cells.size() << " cells from " << library.symbolNames().size() << " symbols -> "
              << out << '\n';
    return 0;
}

#pragma once
// The clip library: the application's editor-drawn clips, kept as data (res/clips/*.xml, format in
// res/clips/README.md), made into display nodes by symbol name. Loading never fails as a whole: a bad
// file or value gives a trace line and the rest loads.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/clips/ClipDefinition.h"
#include "stage/display/Node.h"

namespace stage {

class ClipLibrary {
public:
    // Trace lines go to the sink, or to stderr when it is empty.
    explicit ClipLibrary(ClipTrace trace = {});

    // Loads every *.xml file of a folder, in name order; a symbol defined again replaces the earlier
    // one. Returns the number of symbols loaded.
    int loadFolder(const std::filesystem::path& folder);

    bool hasSymbol(std::string_view name) const;
    std::vector<std::string> symbolNames() const;  // sorted
    const SymbolDef* symbol(std::string_view name) const;

    // A new Clip (clip symbols) or Button (button symbols); null for a missing symbol, which is
    // recorded with one trace line.
    NodePtr make(std::string_view name);
    const std::vector<std::string>& misses() const { return misses_; }

    // What sits at a path of child names ("MySystem.MyLog"), looking through instances and symbols
    // defined in place; an empty path is the symbol itself.
    struct Resolved {
        const ItemDef* item = nullptr;      // null for the symbol itself
        const SymbolDef* symbol = nullptr;  // the symbol there, null for shapes, texts and pictures
    };
    std::optional<Resolved> resolve(std::string_view symbol, std::string_view path) const;

private:
    void trace(const std::string& line) const;
    void checkInstances(const SymbolDef& symbol) const;
    const SymbolDef* symbolOf(const ItemDef& item) const;
    std::optional<Resolved> resolveIn(const SymbolDef& in, std::string_view path) const;

    ClipTrace trace_;
    std::map<std::string, SymbolDefPtr, std::less<>> symbols_;
    std::vector<std::string> misses_;
};

}  // namespace stage

/*
 * Keeps parsed symbols by name and answers three kinds of question about them: what a name stands
 * for, what node it makes, and what sits at a dotted path. loadFolder() fills symbols_ and then
 * checks the references between symbols; make() hands a definition to a ClipBuilder that looks up
 * further names here. Path lookups walk the definitions alone and create no nodes.
 */
#include "stage/clips/ClipLibrary.h"

#include <algorithm>
#include <iostream>

#include "stage/clips/ClipBuilder.h"
#include "stage/clips/ClipParser.h"

namespace stage {

namespace {

std::vector<std::filesystem::path> xmlFiles(const std::filesystem::path& folder, std::error_code& ec) {
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Failing to query one entry skips that entry; a separate code keeps it from ending the
        // whole listing through ec.
        std::error_code kind;
        if (it->is_regular_file(kind) && it->path().extension() == ".xml") files.push_back(it->path());
    }
    // Directory order is unspecified, and loading order decides which of two definitions of a name
    // survives.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ClipLibrary::ClipLibrary(ClipTrace trace) : trace_(std::move(trace)) {}

void ClipLibrary::trace(const std::string& line) const {
    if (trace_) trace_(line);
    else std::cerr << line << '\n';
}

int ClipLibrary::loadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto files = xmlFiles(folder, ec);
    // An error part-way through the listing also lands here, and the files found up to then are
    // not loaded.
    if (ec) {
        trace("clips: cannot read the folder " + folder.string() + ": " + ec.message());
        return 0;
    }
    const ClipTrace sink = [this](const std::string& line) { trace(line); };
    int loaded = 0;
    for (const auto& file : files) {
        auto symbols = parseClipFile(file, sink);
        if (!symbols) continue;
        for (auto& symbol : *symbols) {
            if (auto old = symbols_.find(symbol->name); old != symbols_.end()) {
                trace("clips: " + symbol->file + ": symbol " + symbol->name + " replaces the one from " +
                      old->second->file);
            }
            // std::move is only a cast, so the key is still read from the symbol before the
            // assignment empties the pointer. Replacing an entry drops the library's hold on the
            // old definition, so pointers from symbol() must not be kept across a load.
            symbols_[symbol->name] = std::move(symbol);
            // Replacements count too: two files that both define one name add 2 here but leave one
            // entry.
            ++loaded;
        }
    }
    // Done after the last file because a symbol may place one from a later file. It covers the
    // whole library, so a reference still unresolved from an earlier folder is reported again.
    for (const auto& [name, symbol] : symbols_) checkInstances(*symbol);
    return loaded;
}

void ClipLibrary::checkInstances(const SymbolDef& symbol) const {
    for (const auto& item : symbol.items) {
        if (const auto* use = std::get_if<InstanceDef>(&item.content); use && !hasSymbol(use->symbol)) {
            trace("clips: " + symbol.file + ": symbol " + symbol.name + " places the unknown symbol " +
                  use->symbol);
        } else if (const auto* inner = std::get_if<SymbolDefPtr>(&item.content)) {
            // Symbols defined in place are not in symbols_, so they are reached through their
            // owner.
            checkInstances(**inner);
        }
    }
}

bool ClipLibrary::hasSymbol(std::string_view name) const { return symbols_.find(name) != symbols_.end(); }

std::vector<std::string> ClipLibrary::symbolNames() const {
    std::vector<std::string> names;
    names.reserve(symbols_.size());
    for (const auto& [name, symbol] : symbols_) names.push_back(name);
    return names;
}

const SymbolDef* ClipLibrary::symbol(std::string_view name) const {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second.get();
}

NodePtr ClipLibrary::make(std::string_view name) {
    const SymbolDef* def = symbol(name);
    if (!def) {
        // One entry per failed call, repeats included. Missing symbols met deeper, inside the
        // builder, are traced but not added here.
        misses_.emplace_back(name);
        trace("clips: no symbol " + std::string(name));
        return nullptr;
    }
    ClipBuilder builder([this](std::string_view n) { return symbol(n); },
                        [this](const std::string& line) { trace(line); });
    return builder.build(*def);
}

const SymbolDef* ClipLibrary::symbolOf(const ItemDef& item) const {
    if (const auto* use = std::get_if<InstanceDef>(&item.content)) return symbol(use->symbol);
    if (const auto* inner = std::get_if<SymbolDefPtr>(&item.content)) return inner->get();
    return nullptr;
}

std::optional<ClipLibrary::Resolved> ClipLibrary::resolveIn(const SymbolDef& in, std::string_view path) const {
    // Shapes, texts and pictures have no children; a button's children are its states.
    if (in.kind == SymbolKind::Button) return std::nullopt;
    // "MySystem.MyLog" splits into name "MySystem" and rest "MyLog"; without a dot, rest is empty
    // and the search ends at this level.
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    const std::string_view rest = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    // The same name may stand on different frames for different things; any of them will do.
    for (const auto& item : in.items) {
        if (item.place.name != name) continue;
        const SymbolDef* inner = symbolOf(item);
        if (rest.empty()) return Resolved{&item, inner};
        if (!inner) continue;
        // A failed search below one item moves on to the next item of the same name. Each
        // recursion uses up one name of the path, so this ends even for a symbol that contains
        // itself.
        if (auto found = resolveIn(*inner, rest)) return found;
    }
    return std::nullopt;
}

std::optional<ClipLibrary::Resolved> ClipLibrary::resolve(std::string_view symbolName,
                                                          std::string_view path) const {
    const SymbolDef* root = symbol(symbolName);
    if (!root) return std::nullopt;
    if (path.empty()) return Resolved{nullptr, root};
    return resolveIn(*root, path);
}

}  // namespace stage

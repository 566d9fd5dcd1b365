/*
 * Resolves font names to installed families through fontconfig and builds the pango context that
 * layouts share. registerFontFolder adds font files to the running program, records their families
 * in the registry and drops cached answers. installedFamily and defaultFontFamily then read that
 * registry, so a folder affects only the lookups made after it is registered.
 */
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "stage/text/FontContext.h"
#include "stage/text/TextLayout.h"

namespace stage {
namespace {

constexpr std::string_view kSystemDefaultFamily = "나눔고딕";

struct FontRegistry {
    // Kept in order of registration without duplicates; the front entry is the default family.
    std::vector<std::string> embedded;
    // Maps a requested name to its resolved family. std::less<> lets a string_view be looked up
    // without building a string.
    std::map<std::string, std::string, std::less<>> familyCache;
};

FontRegistry& registry() {
    static FontRegistry r;
    return r;
}

GObjectPtr<PangoContext> makeContext() {
    GObjectPtr<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options);
    // The context holds its own copy of the options, so this one can go.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

bool isFontFile(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Extensions are compared in lower case, so "A.TTF" counts. The unsigned char parameter keeps
    // bytes above 127 within what tolower accepts.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

std::vector<std::filesystem::path> fontFilesIn(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code forms end the listing instead of throwing, so a missing folder gives an empty
    // list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;  // one unreadable entry must not end the listing
        if (it->is_regular_file(kind) && isFontFile(it->path())) files.push_back(it->path());
    }
    // Directory order is unspecified. Sorting makes the first registered family, and so the
    // default font, the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

int applicationFontCount() {
    // The set is null until an application font exists, which counts as 0.
    const FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    return set ? set->nfont : 0;
}

// The first family name of the application fonts from index `first` on (those just added).
std::vector<std::string> applicationFamiliesFrom(int first) {
    std::vector<std::string> families;
    const FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    // One file can add several fonts, as a .ttc collection does, so everything from the old count
    // onwards is read. With 3 fonts before and 5 after, these are indices 3 and 4.
    for (int i = first; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            families.emplace_back(reinterpret_cast<char*>(family));
        }
    }
    return families;
}

void addUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The matched font's primary family when one of its family names is `name`.
std::string lookUpFamily(const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // These two substitutions must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string found = name;
    if (match) {
        FcChar8* family = nullptr;
        // fontconfig answers an unknown name with its closest substitute. Only a font that lists
        // the requested name counts as found; otherwise the name comes back unchanged.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) {
                // A hit on a later, localised name still returns the name at index 0, so every
                // alias of a font resolves to one family.
                FcPatternGetString(match, FC_FAMILY, 0, &family);
                // The string belongs to match, so it is copied before match is destroyed.
                found = reinterpret_cast<char*>(family);
                break;
            }
        }
        FcPatternDestroy(match);
    }
    return found;
}

}  // namespace

PangoContext* sharedPangoContext() {
    // Built on first use and kept for the whole run; callers borrow the pointer and must not unref
    // it.
    static GObjectPtr<PangoContext> context = makeContext();
    return context.get();
}

std::string installedFamily(std::string_view name) {
    auto& cache = registry().familyCache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string family = lookUpFamily(std::string(name));
    // Names that were not found are cached too, and stay unresolved until registerFontFolder
    // clears the cache.
    cache.emplace(std::string(name), family);
    return family;
}

std::string defaultFontFamily() {
    const auto& embedded = registry().embedded;
    return embedded.empty() ? installedFamily(kSystemDefaultFamily) : embedded.front();
}

// Once: two threads reading it at the same time would each build the whole configuration.
void loadFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
}

std::vector<std::string> registerFontFolder(const std::string& folder) {
    std::vector<std::string> families;
    for (const auto& file : fontFilesIn(folder)) {
        const std::string path = file.string();
        // Taken before the file is added, because the new fonts are recognised by their index
        // alone.
        const int before = applicationFontCount();
        // A file that fontconfig refuses is skipped and the rest of the folder still loads.
        if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) continue;
        for (const auto& family : applicationFamiliesFrom(before)) addUnique(families, family);
    }
    if (!families.empty()) {
        auto& r = registry();
        for (const auto& family : families) addUnique(r.embedded, family);
        // A name that resolved to itself or to another font may now match a new one. Pango's font
        // map keeps results of its own, so it is told as well.
        r.familyCache.clear();
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
    }
    return families;
}

const std::vector<std::string>& embeddedFonts() { return registry().embedded; }

}  // namespace stage

#pragma once
// Internal to the text module: the one pango context every layout uses, and font name lookup.

#include <glib-object.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>

namespace stage {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Unhinted metrics and outlines, unrounded glyph positions: widths are additive and scale
// linearly, and drawing uses exactly the measured advances. The program is single-threaded.
PangoContext* sharedPangoContext();

// The installed family a name stands for (fontconfig knows localised names such as "나눔고딕");
// an unknown name is returned as it is.
std::string installedFamily(std::string_view name);

// The first embedded font, else the system's Hangul gothic.
std::string defaultFontFamily();

}  // namespace stage

/*
 * Reads one clip XML file into symbol definitions, decoding its pictures on the way.
 * parseClipFile() checks the document and its root, then a FileReader walks the tree: symbols hold
 * items, and an item may hold a further symbol, which recurses into readSymbol(). Bad values give
 * a warning and a fallback, and unknown elements are skipped, so only an unparsable document or a
 * wrong root rejects the file. The reader carries the current symbol's name for its warnings and a
 * picture cache through the walk.
 */
#include "stage/clips/ClipParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <utility>

#include "stage/clips/PathData.h"
#include "stage/picture/Codec.h"

namespace stage {

namespace {

// Upper limit for the frames, first and last attributes, enforced in toFrame().
constexpr int kMaxFrames = 10000;
constexpr const char* kDefaultFont = "나눔고딕";

std::optional<double> toNumber(std::string_view s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12px" and "" are refused. from_chars also accepts "inf"
    // and "nan", which isfinite() rejects.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> toFrame(std::string_view s) {
    auto v = toNumber(s);
    // Because the text goes through toNumber(), "3.0" and "1e2" pass as 3 and 100, while "2.5" and
    // "0" do not. The range is checked before the cast, which keeps the conversion to int defined.
    if (!v || *v != std::floor(*v) || *v < 1 || *v > kMaxFrames) return std::nullopt;
    return static_cast<int>(*v);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" to straight 0xAARRGGBB.
std::optional<uint32_t> toColor(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    uint32_t v = 0;
    for (char c : s.substr(1)) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    // Six digits get full alpha: "#112233" becomes 0xFF112233. With eight, alpha is written last
    // and has to move to the top: "#11223344" is read as 0x11223344 and becomes 0x44112233.
    return s.size() == 7 ? 0xFF000000u | v : (v >> 8) | (v & 0xFFu) << 24;
}

// Picture files stay inside the library folder: relative, without "..".
bool isInsideFolder(const std::filesystem::path& relative) {
    // On Windows "C:a.png" counts as relative although it names a drive, hence the separate root
    // name test. An empty name, as from a missing file attribute, is refused as well.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    // Compares whole path components, so "a..b.png" passes and "x/../y.png" does not.
    return std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
}

// An empty file gives an empty vector, not nullopt, and is left for the decoder to judge.
std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads one file, and its state lasts for that file. It keeps a reference to the caller's trace,
// so it must not outlive it.
class FileReader {
public:
    FileReader(const std::filesystem::path& file, const ClipTrace& trace)
        : file_(file.filename().string()), folder_(file.parent_path()), trace_(trace) {}

    std::vector<SymbolDefPtr> readLibrary(const pugi::xml_node& root) {
        std::vector<SymbolDefPtr> symbols;
        for (const auto& node : root.children()) {
            // Comments and text between elements are children too in pugixml, and are passed over
            // without a warning.
            if (node.type() != pugi::node_element) continue;
            if (!isSymbolElement(node)) {
                warn(std::string("unknown element <") + node.name() + "> at the top level");
                continue;
            }
            // A top-level symbol is found by its name alone, so one without a name could not be
            // used.
            if (std::strlen(node.attribute("name").value()) == 0) {
                warn(std::string("a <") + node.name() + "> without a name");
                continue;
            }
            symbols.push_back(readSymbol(node, node.attribute("name").value()));
        }
        return symbols;
    }

private:
    static bool isSymbolElement(const pugi::xml_node& n) {
        return std::strcmp(n.name(), "clip") == 0 || std::strcmp(n.name(), "button") == 0;
    }

    void warn(const std::string& message) const {
        if (trace_) trace_("clips: " + file_ + ": " + message);
    }

    // A missing attribute gives the fallback silently; one that is present but unreadable, even
    // empty, gives it with a warning.
    double number(const pugi::xml_node& n, const char* attr, double fallback) const {
        const auto a = n.attribute(attr);
        if (!a) return fallback;
        if (auto v = toNumber(a.value())) return *v;
        warn(std::string("<") + n.name() + "> " + attr + "=\"" + a.value() + "\" is not a number");
        return fallback;
    }

    bool flag(const pugi::xml_node& n, const char* attr, bool fallback) const {
        const auto a = n.attribute(attr);
        if (!a) return fallback;
        const std::string_view v = a.value();
        if (v == "true" || v == "1") return true;
        if (v == "false" || v == "0") return false;
        warn(std::string("<") + n.name() + "> " + attr + "=\"" + a.value() + "\" is not true or false");
        return fallback;
    }

    // Returns nullopt for a missing attribute, for "none" and for a malformed value, with a
    // warning for the last. What no colour means is up to the caller: no fill, a transparent stop
    // or white text.
    std::optional<uint32_t> color(const pugi::xml_node& n, const char* attr) const {
        const auto a = n.attribute(attr);
        if (!a || std::string_view(a.value()) == "none") return std::nullopt;
        if (auto c = toColor(a.value())) return c;
        warn(std::string("<") + n.name() + "> " + attr + "=\"" + a.value() + "\" is not a colour");
        return std::nullopt;
    }

    SymbolDefPtr readSymbol(const pugi::xml_node& node, std::string name) {
        auto symbol = std::make_shared<SymbolDef>();
        symbol->name = std::move(name);
        symbol->file = file_;
        symbol->kind = std::strcmp(node.name(), "button") == 0 ? SymbolKind::Button : SymbolKind::Clip;
        // A frames attribute on a button is ignored without a warning, so a button keeps
        // totalFrames at 1. The count must be set before readItems(), which checks the items'
        // frames against it.
        if (const auto a = node.attribute("frames"); a && symbol->kind == SymbolKind::Clip) {
            if (auto f = toFrame(a.value())) symbol->totalFrames = *f;
            else warn("symbol " + symbol->name + ": frames=\"" + a.value() + "\" is not a frame count");
        }
        // Symbols nest, so the outer name is put back afterwards. Reading "Icon" inside "Menu"
        // changes symbolName_ from "Menu" to "Menu.Icon" and back, and later warnings name the
        // right symbol.
        const std::string outer = std::exchange(symbolName_, symbol->name);
        readItems(node, *symbol, kVisibleStateBits);
        symbolName_ = outer;
        return symbol;
    }

    // states is what the items read at this level receive. Items directly under a button get up,
    // over and down but not hit, which has to be asked for with a <hit> element.
    void readItems(const pugi::xml_node& parent, SymbolDef& symbol, uint8_t states) {
        for (const auto& node : parent.children()) {
            if (node.type() != pugi::node_element) continue;
            // State elements only group items and add none themselves. If they nest, the innermost
            // one decides. In a clip they have no meaning, so <up> goes on to readItem() and is
            // reported as unknown.
            if (auto bits = stateBits(node.name()); bits && symbol.kind == SymbolKind::Button) {
                readItems(node, symbol, *bits);
                continue;
            }
            if (auto item = readItem(node, symbol)) {
                item->place.states = states;
                symbol.items.push_back(std::move(*item));
            }
        }
    }

    static std::optional<uint8_t> stateBits(std::string_view name) {
        if (name == "up") return kUpBit;
        if (name == "over") return kOverBit;
        if (name == "down") return kDownBit;
        if (name == "hit") return kHitBit;
        return std::nullopt;
    }

    std::optional<ItemDef> readItem(const pugi::xml_node& node, const SymbolDef& owner) {
        const std::string_view kind = node.name();
        ItemDef item;
        // Read before the content because an in-place symbol takes the item's name as part of its
        // own. The item's frames are checked against the owner, not against the symbol defined
        // inside it.
        item.place = readPlacement(node, owner);
        if (kind == "shape") {
            item.content = readShape(node);
        } else if (kind == "text") {
            item.content = readText(node);
        } else if (kind == "picture") {
            item.content = readPicture(node);
        } else if (kind == "use") {
            // The name is stored unresolved, since the symbol may come later in this file or from
            // another one.
            item.content = InstanceDef{node.attribute("symbol").value()};
        } else if (isSymbolElement(node)) {
            item.content = readSymbol(node, symbolName_ + "." + item.place.name);
        } else {
            warn("symbol " + symbolName_ + ": unknown element <" + std::string(kind) + ">");
            return std::nullopt;
        }
        return item;
    }

    Placement readPlacement(const pugi::xml_node& n, const SymbolDef& owner) const {
        Placement p;
        p.name = n.attribute("name").value();
        p.x = number(n, "x", 0);
        p.y = number(n, "y", 0);
        // scale sets both axes and the separate attributes override it: scale="2" with scale-x="3"
        // gives 3 by 2.
        const double scale = number(n, "scale", 1);
        p.scaleX = number(n, "scale-x", scale);
        p.scaleY = number(n, "scale-y", scale);
        p.rotation = number(n, "rotation", 0);
        p.alpha = number(n, "alpha", 1);
        p.visible = flag(n, "visible", true);
        p.firstFrame = frameAttr(n, "first", 1, owner.totalFrames);
        // The fallback 0 means up to the symbol's last frame. It is also what a bad value falls
        // back to, so such an item stays to the end.
        p.lastFrame = frameAttr(n, "last", 0, owner.totalFrames);
        if (p.lastFrame != 0 && p.lastFrame < p.firstFrame) {
            warn("symbol " + symbolName_ + ": item " + p.name + " ends before it starts");
            // first="5" with last="3" becomes 5 to 5: the item shows on its first frame alone.
            p.lastFrame = p.firstFrame;
        }
        return p;
    }

    int frameAttr(const pugi::xml_node& n, const char* attr, int fallback, int totalFrames) const {
        const auto a = n.attribute(attr);
        if (!a) return fallback;
        auto f = toFrame(a.value());
        // In a button the limit is 1, so first="2" there is warned about and falls back.
        if (!f || *f > totalFrames) {
            warn("symbol " + symbolName_ + ": " + attr + "=\"" + a.value() + "\" is not a frame of 1.." +
                 std::to_string(totalFrames));
            return fallback;
        }
        return *f;
    }

    ShapeDef readShape(const pugi::xml_node& node) const {
        ShapeDef shape;
        for (const auto& g : node.children()) {
            if (g.type() != pugi::node_element) continue;
            // A geometry that cannot be read is dropped alone; the others of the shape stay in
            // their order.
            if (auto item = readGeometry(g)) shape.items.push_back(std::move(*item));
        }
        return shape;
    }

    std::optional<ShapeItem> readGeometry(const pugi::xml_node& g) const {
        const std::string_view kind = g.name();
        ShapeItem item;
        // Read for a path as well, which does not use it, so a bad x on a <path> still gives a
        // warning.
        const Rect box{number(g, "x", 0), number(g, "y", 0), number(g, "w", 0), number(g, "h", 0)};
        if (kind == "rect") {
            item.path = roundedRectPath(box, number(g, "r", 0));
        } else if (kind == "ellipse") {
            item.path = ellipsePath(box);
        } else if (kind == "path") {
            auto ops = parsePathData(g.attribute("d").value());
            if (!ops) {
                warn("symbol " + symbolName_ + ": path d=\"" + g.attribute("d").value() + "\" is malformed");
                return std::nullopt;
            }
            item.path = std::move(*ops);
        } else {
            warn("symbol " + symbolName_ + ": unknown shape element <" + std::string(kind) + ">");
            return std::nullopt;
        }
        if (auto c = color(g, "fill")) item.fill = Paint{Paint::Kind::Solid, *c, {}, {}, {}};
        // Comes after the solid fill so that a gradient child wins over a fill attribute.
        if (auto gradient = readGradient(g)) item.fill = std::move(*gradient);
        if (auto c = color(g, "stroke")) item.stroke = Paint{Paint::Kind::Solid, *c, {}, {}, {}};
        item.strokeWidth = number(g, "stroke-width", 1);
        return item;
    }

    // The first <linear> or <radial> child is taken and later ones are ignored. Other children are
    // skipped without a warning.
    std::optional<Paint> readGradient(const pugi::xml_node& g) const {
        for (const auto& n : g.children()) {
            const std::string_view kind = n.name();
            Paint paint;
            if (kind == "linear") {
                paint.kind = Paint::Kind::Linear;
                paint.from = {number(n, "x1", 0), number(n, "y1", 0)};
                paint.to = {number(n, "x2", 0), number(n, "y2", 0)};
            } else if (kind == "radial") {
                paint.kind = Paint::Kind::Radial;
                paint.from = {number(n, "cx", 0), number(n, "cy", 0)};
                // A radial paint keeps its centre in from and its radius in to.x; to.y stays
                // unused at 0.
                paint.to = {number(n, "r", 0), 0};
            } else {
                continue;
            }
            for (const auto& s : n.children("stop")) {
                const auto c = color(s, "color");
                // A stop without a readable colour is kept as 0, black with alpha 0, so the number
                // of stops still matches the file. Stops stay in document order and are not sorted
                // by position.
                paint.stops.push_back({number(s, "at", 0), c.value_or(0)});
            }
            if (paint.stops.empty()) warn("symbol " + symbolName_ + ": a gradient without stops");
            return paint;
        }
        return std::nullopt;
    }

    TextDef readText(const pugi::xml_node& n) const {
        TextDef t;
        t.text = n.text().get();
        t.html = flag(n, "html", false);
        t.format.font = n.attribute("font") ? n.attribute("font").value() : kDefaultFont;
        t.format.size = number(n, "size", 20);
        t.format.bold = flag(n, "bold", false);
        t.format.letterSpacing = number(n, "letter-spacing", 0);
        t.format.leading = number(n, "leading", 0);
        // Text colour has no alpha: "#11223344" is 0x44112233 after parsing and 0x112233 after the
        // mask. Without a colour the text is white.
        t.format.color = color(n, "color").value_or(0xFFFFFFFF) & 0xFFFFFF;
        t.format.align = alignOf(n);
        // The defaults come from TextDef itself, 100 by 30, so changing them there changes them
        // here.
        t.width = number(n, "w", t.width);
        t.height = number(n, "h", t.height);
        t.autoSize = autoSizeOf(n);
        t.wordWrap = flag(n, "wrap", false);
        // Wrapped text or text with a line break is multiline unless the attribute says otherwise,
        // so text and wordWrap must be set before this line.
        t.multiline = flag(n, "multiline", t.wordWrap || t.text.find('\n') != std::string::npos);
        return t;
    }

    PictureDef readPicture(const pugi::xml_node& n) {
        PictureDef p;
        p.file = n.attribute("file").value();
        p.smoothing = flag(n, "smoothing", true);
        p.picture = loadPicture(p.file);
        return p;
    }

    // Gives one shared Picture per file name, so items using the same file share its pixels. The
    // cache key is the name as written: "a.png" and "./a.png" are loaded separately.
    std::shared_ptr<Picture> loadPicture(const std::string& name) {
        if (auto cached = pictures_.find(name); cached != pictures_.end()) return cached->second;
        std::shared_ptr<Picture> picture;
        // The name is checked before the disk is touched, and each step runs only if the one
        // before succeeded. After a failure picture stays null, and the item is still created with
        // it.
        if (!isInsideFolder(name)) {
            warn("symbol " + symbolName_ + ": picture file \"" + name + "\" is not inside the clip folder");
        } else if (auto bytes = readBytes(folder_ / name); !bytes) {
            warn("symbol " + symbolName_ + ": cannot read the picture " + name);
        } else if (auto decoded = decodePng(*bytes); !decoded) {
            warn("symbol " + symbolName_ + ": the picture " + name + " is not a readable PNG");
        } else {
            picture = std::make_shared<Picture>(std::move(*decoded));
        }
        // Failures are cached as null too, so a broken file used ten times is read and reported
        // once.
        pictures_[name] = picture;
        return picture;
    }

    TextAlign alignOf(const pugi::xml_node& n) const {
        // A missing attribute reads as an empty string, which is why empty counts as the default
        // and gives no warning.
        const std::string_view v = n.attribute("align").value();
        if (v.empty() || v == "left") return TextAlign::Left;
        if (v == "center") return TextAlign::Center;
        if (v == "right") return TextAlign::Right;
        warn("symbol " + symbolName_ + ": align=\"" + std::string(v) + "\" is not left, center or right");
        return TextAlign::Left;
    }

    AutoSize autoSizeOf(const pugi::xml_node& n) const {
        const std::string_view v = n.attribute("autosize").value();
        if (v.empty() || v == "none") return AutoSize::None;
        if (v == "left") return AutoSize::Left;
        if (v == "center") return AutoSize::Center;
        if (v == "right") return AutoSize::Right;
        warn("symbol " + symbolName_ + ": autosize=\"" + std::string(v) + "\" is not none, left, center or right");
        return AutoSize::None;
    }

    std::string file_;
    std::filesystem::path folder_;
    const ClipTrace& trace_;
    // Dotted name of the symbol being read, such as "Menu.Icon"; used in warnings and to name
    // symbols defined in place.
    std::string symbolName_;
    std::map<std::string, std::shared_ptr<Picture>> pictures_;
};

}  // namespace

// nullopt means the file was rejected and the reason traced. A sound <clips> root with no usable
// symbols gives an empty list instead, which is not a failure.
std::optional<std::vector<SymbolDefPtr>> parseClipFile(const std::filesystem::path& file,
                                                       const ClipTrace& trace) {
    const std::string label = file.filename().string();
    pugi::xml_document doc;
    // The native path string is passed on, so on Windows pugixml gets wide characters and
    // non-ASCII folder names work.
    const auto result = doc.load_file(file.c_str());
    if (!result) {
        if (trace) {
            trace("clips: " + label + ": not loaded: " + result.description() + " at byte " +
                  std::to_string(result.offset));
        }
        return std::nullopt;
    }
    const auto root = doc.document_element();
    if (std::strcmp(root.name(), "clips") != 0) {
        if (trace) trace("clips: " + label + ": not loaded: the root element is not <clips>");
        return std::nullopt;
    }
    // The reader is a temporary that ends with this statement. The symbols own their strings and
    // share their pictures, so nothing in the result points back into it.
    return FileReader(file, trace).readLibrary(root);
}

}  // namespace stage

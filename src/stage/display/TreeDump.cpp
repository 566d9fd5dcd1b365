#include "stage/display/TreeDump.h"

#include <charconv>

#include "stage/display/Bitmap.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/Shape.h"
#include "stage/display/TextField.h"

namespace stage {
namespace {

// Most derived kinds first: a clip and a button are containers too.
std::string kindOf(const Node& node) {
    if (dynamic_cast<const Clip*>(&node)) return "Clip";
    if (dynamic_cast<const Button*>(&node)) return "Button";
    if (dynamic_cast<const Container*>(&node)) return "Container";
    if (dynamic_cast<const TextField*>(&node)) return "TextField";
    if (dynamic_cast<const Bitmap*>(&node)) return "Bitmap";
    if (dynamic_cast<const Shape*>(&node)) return "Shape";
    return "Node";
}

std::string number(double v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

// Quoted on one line: line breaks and quotes are escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

void dumpInto(std::string& out, const Node& node, int depth) {
    out += std::string(2 * depth, ' ');
    out += (node.name().empty() ? "-" : node.name()) + " " + kindOf(node) + " (" + number(node.x()) + ", " +
           number(node.y()) + ") " + (node.visible() ? "visible" : "hidden") + " alpha " + number(node.alpha());
    if (const auto* field = dynamic_cast<const TextField*>(&node)) out += " text " + quoted(field->text());
    out += "\n";
    // A button shows one state at a time; its states are not part of the tree's structure.
    if (dynamic_cast<const Button*>(&node)) return;
    if (const auto* container = dynamic_cast<const Container*>(&node)) {
        for (const auto& child : container->children()) dumpInto(out, *child, depth + 1);
    }
}

}  // namespace

std::string dumpTree(const Node& root) {
    std::string out;
    dumpInto(out, root, 0);
    return out;
}

}  // namespace stage

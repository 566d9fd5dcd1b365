#pragma once
// A wrapped instruction: read-only handles on the original elements of the script (normally one),
// read together as the instruction. Nothing writes through it, so no copy of the element is made.
// The handles die with their document: build wrappers again after ZmUtill::setXML.

#include <vector>

#include <pugixml.hpp>

struct ZmInstNode {
    std::vector<pugi::xml_node> nodes;

    static ZmInstNode of(pugi::xml_node node) {
        ZmInstNode wrapped;
        if (node) wrapped.nodes.push_back(node);
        return wrapped;
    }
    bool empty() const { return nodes.empty(); }
};

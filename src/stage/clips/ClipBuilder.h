#pragma once
// Makes display nodes from symbol definitions: a Clip for a clip symbol, a Button for a button
// symbol, with every item placed by its symbol's registration point (the local origin).

#include <string_view>
#include <vector>

#include "stage/clips/ClipDefinition.h"
#include "stage/display/Node.h"

namespace stage {

class ClipBuilder {
public:
    using Lookup = std::function<const SymbolDef*(std::string_view name)>;

    ClipBuilder(Lookup lookup, ClipTrace trace) : lookup_(std::move(lookup)), trace_(std::move(trace)) {}

    NodePtr build(const SymbolDef& symbol);

private:
    NodePtr buildClip(const SymbolDef& symbol);
    NodePtr buildButton(const SymbolDef& symbol);
    NodePtr buildState(const SymbolDef& symbol, uint8_t stateBit);
    NodePtr buildItem(const ItemDef& item);
    NodePtr buildContent(const ItemDef& item);
    NodePtr buildInstance(const SymbolDef* symbol, const std::string& usedName);

    Lookup lookup_;
    ClipTrace trace_;
    std::vector<const SymbolDef*> building_;  // guards against a symbol that contains itself
};

}  // namespace stage

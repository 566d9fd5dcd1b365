// Reading a resource list: its header attributes and its media entries, with every name and size
// checked before any of them can reach a path.

#include <charconv>
#include <limits>

#include "file/Croud.h"
#include "file/ZmNumber.h"

namespace {

// Sizes beyond the signed 64-bit range are refused, so an accepted one can be held as int64_t
// without turning negative.
constexpr uint64_t kLargest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// The whole text must be digits: "12 " leaves a rest, "-1" and an absent attribute (read as empty
// text) fail, and a number too big for 64 bits reports an error.
std::optional<uint64_t> readSize(std::string_view text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value > kLargest) return std::nullopt;
    return value;
}

}  // namespace

bool Croud::isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 4 keeps the zero byte in the refused set; without it the view would end
    // before that byte.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

// Parts are joined without padding: 2024, 3, 7 gives "b202437".
std::string Croud::dayStamp(int year, int month, int day) {
    std::string stamp = "b";
    stamp += std::to_string(year);
    stamp += std::to_string(month);
    stamp += std::to_string(day);
    return stamp;
}

Croud::ListRead Croud::readList(const std::vector<uint8_t>& bytes) {
    ListRead list;
    m_pXML.reset();
    const pugi::xml_parse_result parsed = m_pXML.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                                             pugi::encoding_utf8);
    const pugi::xml_node root = m_pXML.document_element();
    if (!parsed || !root) return list;
    list.wellFormed = true;
    list.checkOk = std::string_view(root.attribute("check").value()) == "ok";
    list.folder = root.attribute("path720").value();
    list.version = zmReadNumber(root.attribute("ver").value());
    // Starts true and is dropped by the first refused entry; the loop still goes on, so each bad
    // entry is traced and the good ones are kept.
    list.entriesValid = true;
    for (const pugi::xml_node group : root.children("file")) {
        // Groups and their entries share the element name "file"; only the outer ones are chosen
        // by "res".
        if (zmReadNumber(group.attribute("res").value()) != 720) continue;
        for (const pugi::xml_node file : group.children("file")) {
            const std::string name = file.attribute("name").value();
            const auto size = readSize(file.attribute("size").value());
            if (!isPlainName(name) || !size) {
                trace("resource list: refused entry name \"" + name + "\" size \"" +
                      file.attribute("size").value() + "\"");
                list.entriesValid = false;
                continue;
            }
            list.entries.push_back({name, *size});
        }
    }
    return list;
}

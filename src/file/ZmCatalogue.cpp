// The image catalogue's rows and the ZmFile lookups over the player's image library.

#include "file/ZmCatalogue.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "file/ZmFile.h"
#include "file/ZmPlayer.h"
#include "stage/media/ImageLibrary.h"
#include "stage/sys/Files.h"

namespace {

// Splits on each "##" and keeps empty fields, so the count that merge tests is exact: "a##b" gives
// two fields, "a##" gives "a" and an empty one, and an empty row gives a single empty field.
std::vector<std::string> fields(const std::string& row) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = row.find("##", start);
        out.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 2;
    }
}

// The whole field must be one finite number. from_chars stops at the first character it can't use,
// so "12px" fails the end test, and "inf" and "nan", which it does accept, fail isfinite.
std::optional<double> offset(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// The rows are parsed once, on the first call. Each caller gets a copy, which load can then merge
// into without changing the shared rows.
ZmCatalogue ZmCatalogue::builtIn() {
    static const ZmCatalogue rows = parse(kBuiltInRows);
    return rows;
}

ZmCatalogue ZmCatalogue::load(const std::filesystem::path& folder) {
    ZmCatalogue catalogue = builtIn();
    if (const auto bytes = stage::files::readWhole(folder / "catalogue.txt"))
        catalogue.merge(std::string(bytes->begin(), bytes->end()));
    return catalogue;
}

ZmCatalogue ZmCatalogue::parse(const std::string& text) {
    ZmCatalogue catalogue;
    catalogue.merge(text);
    return catalogue;
}

// Rows apply in order, so the last row of a name wins. Each row is checked in full before either
// map changes, which means a malformed row leaves an earlier one of that name as it was.
void ZmCatalogue::merge(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        const std::vector<std::string> f = fields(row);
        if (f.size() != 2 && f.size() != 5) continue;
        if (f[0].empty() || f[1].empty()) continue;
        if (f.size() == 5) {
            const auto x = offset(f[3]);
            const auto y = offset(f[4]);
            if (f[2].empty() || !x || !y) continue;
            m_pPartial[f[0]] = {f[2], *x, *y};
        } else {
            // A two-field row makes the name a plain picture, so the base and offset from an
            // earlier row must go.
            m_pPartial.erase(f[0]);
        }
        m_pClass[f[0]] = f[1];
    }
    // A base must be a plain catalogue picture.
    std::erase_if(m_pPartial, [&](const auto& entry) {
        // This waits until all rows are in, so a partial row may stand before its base in the
        // text. A partial dropped here keeps its class: getBitmapdata still finds it, while
        // getBitmapbase gives null and both offsets are 0.
        return !m_pClass.contains(entry.second.strBase) || m_pPartial.contains(entry.second.strBase);
    });
}

std::optional<std::string> ZmCatalogue::classFor(const std::string& strFile) const {
    const auto it = m_pClass.find(strFile);
    if (it == m_pClass.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into the map and is good only until that entry is erased or the catalogue
// goes.
const ZmCatalogue::Partial* ZmCatalogue::partial(const std::string& strFile) const {
    const auto it = m_pPartial.find(strFile);
    return it == m_pPartial.end() ? nullptr : &it->second;
}

const ZmCatalogue& ZmFile::catalogue() const {
    if (!m_pCatalogue) {
        // The choice is made once and kept: if the first lookup comes before m_pParent is set, the
        // built-in rows stay in use afterwards.
        m_pCatalogue = std::make_shared<ZmCatalogue>(
            m_pParent ? ZmCatalogue::load(m_pParent->m_pFolders.application / "res" / "tables")
                      : ZmCatalogue::builtIn());
    }
    return *m_pCatalogue;
}

std::shared_ptr<stage::Picture> ZmFile::getClass(const std::string& str) const {
    if (!m_pParent || !m_pParent->m_pPakClass || !m_pParent->m_pPakClass->hasClass(str)) return nullptr;
    return m_pParent->m_pPakClass->newPicture(str);
}

std::shared_ptr<stage::Picture> ZmFile::getBitmapdata(const std::string& str) const {
    if (m_pParent) m_pParent->trace(str);
    const auto name = catalogue().classFor(str);
    return name ? getClass(*name) : nullptr;
}

// Every picture comes from the image library.
bool ZmFile::getBitmapCheck(const std::string&) const { return true; }

std::shared_ptr<stage::Picture> ZmFile::getBitmapbase(const std::string& str) const {
    // The "b:" prefix tells a request for a base from one for the picture itself; the name traced
    // is the partial's, not the base's.
    if (m_pParent) m_pParent->trace("b:" + str);
    const ZmCatalogue::Partial* part = catalogue().partial(str);
    if (!part) return nullptr;
    const auto name = catalogue().classFor(part->strBase);
    return name ? getClass(*name) : nullptr;
}

double ZmFile::getBitmapdataX(const std::string& str) const {
    const ZmCatalogue::Partial* part = catalogue().partial(str);
    return part ? part->iX : 0;
}

double ZmFile::getBitmapdataY(const std::string& str) const {
    const ZmCatalogue::Partial* part = catalogue().partial(str);
    return part ? part->iY : 0;
}

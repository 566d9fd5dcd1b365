#pragma once
// The image catalogue: picture file names of the scripts and galleries, each with the image
// library's class that holds it, and for a partial picture its base picture and paste offset
// (full-resolution pixels). The rows of res/tables/catalogue.txt are compiled in; a game's own file
// of that name adds rows and replaces rows of the same name (format: res/tables/README.md).

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

struct ZmCatalogue {
    struct Partial {
        std::string strBase;
        double iX = 0;
        double iY = 0;
    };

    std::unordered_map<std::string, std::string> m_pClass;  // file name -> library class
    std::unordered_map<std::string, Partial> m_pPartial;    // partial file name -> base and offset

    static const char* const kBuiltInRows;  // generated from res/tables/catalogue.txt at build time

    static ZmCatalogue builtIn();
    // The compiled-in rows with those of catalogue.txt in the folder, when it can be read.
    static ZmCatalogue load(const std::filesystem::path& folder);
    // Rows "name##class" or "name##class##base##x##y"; empty lines and malformed rows are skipped.
    static ZmCatalogue parse(const std::string& text);
    // Adds the rows, a row replacing the one of the same name; then drops every partial row whose
    // base is not a plain row.
    void merge(const std::string& text);

    std::optional<std::string> classFor(const std::string& strFile) const;
    const Partial* partial(const std::string& strFile) const;
};

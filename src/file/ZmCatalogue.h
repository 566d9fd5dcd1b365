#pragma once
// The image catalogue: picture file names of the scripts and galleries, each with the image
// library's class that holds it, and for a partial picture its base picture and paste offset
// (full-resolution pixels). The compiled-in rows are this build's; a game replaces the table with
// its own file (format: res/tables/README.md).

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

    static ZmCatalogue builtIn();
    // Reads catalogue.txt from the folder; the compiled-in rows when it is missing or unreadable.
    static ZmCatalogue load(const std::filesystem::path& folder);
    // Rows "name##class" or "name##class##base##x##y"; empty lines and malformed rows are skipped.
    static ZmCatalogue parse(const std::string& text);

    std::optional<std::string> classFor(const std::string& strFile) const;
    const Partial* partial(const std::string& strFile) const;
};

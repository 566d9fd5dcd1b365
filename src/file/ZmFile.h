#pragma once
// The resource package reader ("test.zm"): header and index are read once by loadQvn and kept;
// each entry read opens the file again, checks the entry against the file's real size and closes it.
// Every length taken from the file is checked in 64-bit arithmetic, so a short or lying package
// fails to open or to read and nothing is read past its end.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "file/ZmCatalogue.h"
#include "file/ZmFormat.h"
#include "file/ZmHeader.h"
#include "file/ZmIndex.h"

class ZmPlayer;
namespace stage {
class Picture;
}

class ZmFile {
public:
    static constexpr uint32_t ZELMOR_HEADER = zmformat::ZELMOR_HEADER;
    static constexpr uint32_t ZELMOR_HEADER_SIZE = zmformat::ZELMOR_HEADER_SIZE;
    static constexpr uint32_t ZELMOR_INDEX_SIZE = zmformat::ZELMOR_INDEX_SIZE;

    explicit ZmFile(int iID);

    // iMode: 0 for the application folder, 1 for the documents folder's "Zelmor/temp/". On failure
    // every field keeps what it held before.
    bool loadQvn(const std::string& str, int iMode);

    bool checkFile(const std::string& strID) const;
    // Whether a picture comes from the image library rather than the package.
    bool getBitmapCheck(const std::string& str) const;
    // Copies the entry's bytes into pData from offset 0; false, with pData untouched, when the entry
    // is missing or its data lies outside the file.
    bool getStream(std::vector<uint8_t>& pData, const std::string& strID) const;
    // Writes the entry's bytes to strFile (atomically, creating parent folders).
    bool getFile(const std::string& strFile, const std::string& strID) const;
    // Only for a package opened in mode 1: writes the entry to a scratch file beside the package
    // ("bgm.mp3", "sound.mp3", "ui.mp3" for kinds 0, 1, 2; a missing entry gives an empty file) and
    // returns the scratch file's path, from which the caller loads the sound. Nothing otherwise.
    std::optional<std::filesystem::path> getSoundData(const std::string& strFile, int iMode) const;

    // Little-endian unsigned 32-bit values. The readers give nothing when fewer than four bytes
    // remain; the writers return the last byte written.
    static std::optional<uint32_t> readFInt(std::istream& stream);
    static std::optional<uint32_t> readBAInt(std::span<const uint8_t> bytes, size_t& position);
    static uint8_t writeFInt(std::ostream& stream, uint32_t iData);
    static uint8_t writeBAInt(std::vector<uint8_t>& bytes, uint32_t iData);

    ZmHeader m_pHeader;
    std::string m_strFileName;
    std::filesystem::path m_pFile;
    std::vector<ZmIndex> m_pIndex;
    int m_iID = 0;
    int m_iMode = 0;
    ZmPlayer* m_pParent = nullptr;

    // Image catalogue (ZmCatalogue.cpp): lookups by whole, case-sensitive file name over the
    // player's image library; nothing before the library is loaded.
    std::shared_ptr<stage::Picture> getClass(const std::string& str) const;
    std::shared_ptr<stage::Picture> getBitmapdata(const std::string& str) const;
    // A new copy of a partial picture's base on every call.
    std::shared_ptr<stage::Picture> getBitmapbase(const std::string& str) const;
    // A partial picture's paste offset in full-resolution pixels; 0 for any other name.
    double getBitmapdataX(const std::string& str) const;
    double getBitmapdataY(const std::string& str) const;
    // Read on first use from the application's res/tables/ unless set before.
    const ZmCatalogue& catalogue() const;
    mutable std::shared_ptr<const ZmCatalogue> m_pCatalogue;
    // End of image catalogue.

private:
    const ZmIndex* find(const std::string& strID) const;
    std::optional<std::vector<uint8_t>> readEntry(const ZmIndex& entry) const;
};

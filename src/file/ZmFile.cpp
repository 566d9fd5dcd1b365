/*
 * Opens a package by decoding its header and index into memory, then serves entries by name from
 * the file on disk. loadQvn has to succeed first: find searches the index it leaves, and readEntry
 * needs the size of that index to work out where the data area begins. getStream, getFile and
 * getSoundData all go through find and readEntry and differ in where the bytes end up. The integer
 * fields of header and index are decoded by readBAInt.
 */
#include "file/ZmFile.h"

#include <fstream>

#include "stage/sys/Files.h"
#include "stage/text/Utf8.h"

namespace {

using namespace zmformat;

// The fallback 0 is not reached from loadQvn, whose offsets all lie inside its fixed-size buffers.
uint32_t u32At(std::span<const uint8_t> bytes, size_t offset) {
    size_t position = offset;
    return ZmFile::readBAInt(bytes, position).value_or(0);
}

// UTF-16LE up to the first NUL unit; unpaired surrogates become U+FFFD.
std::string utf16Text(std::span<const uint8_t> bytes, size_t units) {
    // The caller must pass at least 2 * units bytes, as the loop doesn't check the span.
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        const char32_t unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
            const char32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                // For example, the units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                // The low unit is then skipped, or it would be added again as U+FFFD.
                stage::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        stage::appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? U'\uFFFD' : unit);
    }
    return out;
}

// The offset counts from the start of the file. A read that comes up short counts as a failure, so
// callers never use a half-filled buffer.
bool readAt(std::ifstream& in, uint64_t offset, std::span<uint8_t> into) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
    return in && static_cast<size_t>(in.gcount()) == into.size();
}

}  // namespace

ZmFile::ZmFile(int iID) : m_iID(iID) {}

bool ZmFile::loadQvn(const std::string& str, int iMode) {
    const std::filesystem::path path(str);
    const auto fileSize = stage::files::size(path);
    if (!fileSize || *fileSize < ZELMOR_HEADER_SIZE) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;

    // Everything is read into locals and moved into the members only at the end, which is how a
    // failed open leaves the earlier package usable.
    std::vector<uint8_t> head(ZELMOR_HEADER_SIZE);
    if (!readAt(in, 0, head)) return false;
    ZmHeader header;
    header.iHeader = u32At(head, HEADER_MAGIC_OFFSET);
    header.iVersion = u32At(head, HEADER_VERSION_OFFSET);
    header.iFile_Number = u32At(head, HEADER_COUNT_OFFSET);
    header.iFile_Type = u32At(head, HEADER_TYPE_OFFSET);
    header.strPass = utf16Text(std::span(head).subspan(HEADER_PASS_OFFSET), HEADER_PASS_UNITS);
    if (header.iHeader != ZELMOR_HEADER) return false;

    // Checked before anything is allocated for the entries.
    const uint64_t indexEnd = uint64_t{ZELMOR_HEADER_SIZE} + uint64_t{ZELMOR_INDEX_SIZE} * header.iFile_Number;
    // With 3 entries the index ends at 80 + 3 * 1024 = 3152, and a file of just that size still
    // opens. The 64-bit sum cannot wrap, whatever count the header holds.
    if (indexEnd > *fileSize) return false;

    std::vector<ZmIndex> index;
    index.reserve(header.iFile_Number);
    std::vector<uint8_t> raw(ZELMOR_INDEX_SIZE);
    for (uint32_t n = 0; n < header.iFile_Number; ++n) {
        if (!readAt(in, ZELMOR_HEADER_SIZE + uint64_t{ZELMOR_INDEX_SIZE} * n, raw)) return false;
        // The key has to come off the whole record before any field of it is decoded.
        for (auto& byte : raw) byte ^= ZELMOR_INDEX_KEY;
        ZmIndex entry;
        entry.iPos = u32At(raw, INDEX_POS_OFFSET);
        entry.iSize = u32At(raw, INDEX_SIZE_OFFSET);
        entry.iEtc = u32At(raw, INDEX_ETC_OFFSET);
        uint32_t* ex[] = {&entry.iEx1, &entry.iEx2, &entry.iEx3, &entry.iEx4, &entry.iEx5};
        // The five values lie side by side from byte 12 to byte 31, right before the name at 32.
        for (uint32_t k = 0; k < INDEX_EX_COUNT; ++k) *ex[k] = u32At(raw, INDEX_EX1_OFFSET + 4 * k);
        entry.strName = utf16Text(std::span(raw).subspan(INDEX_NAME_OFFSET), INDEX_NAME_UNITS);
        index.push_back(std::move(entry));
    }

    m_pHeader = std::move(header);
    m_pIndex = std::move(index);
    m_strFileName = str;
    m_pFile = path;
    m_iMode = iMode;
    return true;
}

// Compares whole names in index order, so the first of two equal names wins. The pointer leads
// into m_pIndex and is no longer valid after the next successful loadQvn.
const ZmIndex* ZmFile::find(const std::string& strID) const {
    for (const auto& entry : m_pIndex)
        if (entry.strName == strID) return &entry;
    return nullptr;
}

std::optional<std::vector<uint8_t>> ZmFile::readEntry(const ZmIndex& entry) const {
    // The file is measured again: it may have changed since it was opened.
    const auto fileSize = stage::files::size(m_pFile);
    // With 2 entries and an iPos of 100, the data starts at 80 + 2048 + 100 = 2228. An entry may
    // end exactly at the end of the file, and one of size 0 gives an empty vector, not a failure.
    const uint64_t start = uint64_t{ZELMOR_HEADER_SIZE} + uint64_t{ZELMOR_INDEX_SIZE} * m_pIndex.size() + entry.iPos;
    if (!fileSize || start + entry.iSize > *fileSize) return std::nullopt;
    std::vector<uint8_t> data(entry.iSize);
    std::ifstream in(m_pFile, std::ios::binary);
    if (!in || !readAt(in, start, data)) return std::nullopt;
    return data;
}

bool ZmFile::checkFile(const std::string& strID) const { return find(strID) != nullptr; }

bool ZmFile::getStream(std::vector<uint8_t>& pData, const std::string& strID) const {
    const ZmIndex* entry = find(strID);
    if (!entry) return false;
    auto data = readEntry(*entry);
    if (!data) return false;
    // The buffer only grows: a 10-byte entry read into a 16-byte buffer leaves the last 6 bytes
    // and the size of 16 as they were.
    if (pData.size() < data->size()) pData.resize(data->size());
    std::copy(data->begin(), data->end(), pData.begin());
    return true;
}

bool ZmFile::getFile(const std::string& strFile, const std::string& strID) const {
    const ZmIndex* entry = find(strID);
    if (!entry) return false;
    auto data = readEntry(*entry);
    return data && stage::files::writeWhole(strFile, *data);
}

// The iMode argument picks the kind of sound and its scratch name; m_iMode is the mode the package
// was opened in. Each kind has one scratch file, so the next sound of that kind replaces it.
std::optional<std::filesystem::path> ZmFile::getSoundData(const std::string& strFile, int iMode) const {
    static constexpr const char* kScratch[] = {"bgm.mp3", "sound.mp3", "ui.mp3"};
    if (m_iMode != 1 || iMode < 0 || iMode > 2) return std::nullopt;
    // A mode-1 package lies in the documents folder's "Zelmor/temp/": the scratch folder itself.
    const auto scratch = m_pFile.parent_path() / kScratch[iMode];
    // The old file goes first, so when the entry can't be read no earlier sound is left under this
    // name.
    if (!stage::files::remove(scratch)) return std::nullopt;
    // Stays empty when the name is not in the index, and an empty file is then written; an entry
    // that is there but can't be read returns nothing instead.
    std::vector<uint8_t> data;
    if (const ZmIndex* entry = find(strFile)) {
        auto bytes = readEntry(*entry);
        if (!bytes) return std::nullopt;
        data = std::move(*bytes);
    }
    if (!stage::files::writeWhole(scratch, data)) return std::nullopt;
    return scratch;
}

std::optional<uint32_t> ZmFile::readFInt(std::istream& stream) {
    uint8_t bytes[4];
    if (!stream.read(reinterpret_cast<char*>(bytes), 4)) return std::nullopt;
    size_t position = 0;
    return readBAInt(bytes, position);
}

std::optional<uint32_t> ZmFile::readBAInt(std::span<const uint8_t> bytes, size_t& position) {
    // The position is compared first because the unsigned subtraction would wrap if it lay past
    // the end. On failure the position doesn't move.
    if (position > bytes.size() || bytes.size() - position < 4) return std::nullopt;
    uint32_t value = 0;
    // Goes from the highest byte down: the bytes 23 04 82 19 become 0x19820423.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[position + i];
    position += 4;
    return value;
}

uint8_t ZmFile::writeFInt(std::ostream& stream, uint32_t iData) {
    std::vector<uint8_t> bytes;
    const uint8_t last = writeBAInt(bytes, iData);
    stream.write(reinterpret_cast<const char*>(bytes.data()), 4);
    return last;
}

// Appends the lowest byte first and returns the highest: 1024 is stored as 00 04 00 00, and the
// result is 0.
uint8_t ZmFile::writeBAInt(std::vector<uint8_t>& bytes, uint32_t iData) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(iData >> (8 * i)));
    return bytes.back();
}

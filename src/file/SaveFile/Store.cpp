// Construction, reading and writing the files, save slots and the last-play record.

#include <cmath>
#include <iostream>
#include <span>

#include "file/SaveFile.h"
#include "file/SaveFile/NumberList.h"
#include "file/ZmPlayer.h"
#include "stage/sys/Files.h"

namespace fs = std::filesystem;

namespace {

// A slot is written as title, "-*%-", data, "-*%-", time, and "|()|" stands between slots.
// storable keeps both marks out of the texts, so the reader can cut at each one it meets.
constexpr std::string_view kSlotJoin = "|()|";
constexpr std::string_view kFieldJoin = "-*%-";

// Nothing means the file could not be read, which callers treat differently from a file that is
// there but empty.
std::optional<std::string> readText(const fs::path& file) {
    const auto bytes = stage::files::readWhole(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Puts a space inside every occurrence of the separator, and into an end that would run together
// with the separator written after the field, so the field cannot split its slot or shift the others.
// Text free of both is left as it is.
void breakSeparator(std::string& text, std::string_view separator, bool guardEnd) {
    size_t at = text.find(separator);
    while (at != std::string::npos) {
        // "|()|" becomes "|( )|" and "-*%-" becomes "-* %-". The search then resumes on the
        // separator's last character, now moved one place on, because that character may begin
        // another: in "|()|()|" the second match is found and broken as well.
        text.insert(at + 2, 1, ' ');
        at = text.find(separator, at + separator.size());
    }
    const std::string_view head = separator.substr(0, separator.size() - 1);
    // A time ending in "|()" followed by "|()|" would be cut three characters too early; as "|( )"
    // it stays whole.
    if (guardEnd && text.size() >= head.size() && text.ends_with(head)) text.insert(text.size() - 1, 1, ' ');
}

// Title and data are followed by a field separator, the time by the slot separator.
std::string storable(std::string text, bool beforeField) {
    // The time needs no check for the field separator, because readSlots takes everything after
    // the second one as the time. Title and data need no end guard against the slot separator,
    // since a field separator follows them.
    breakSeparator(text, kSlotJoin, !beforeField);
    if (beforeField) breakSeparator(text, kFieldJoin, true);
    return text;
}

// The text before the next field separator, which is passed; all of it when there is none.
std::string_view cutField(std::string_view& slot) {
    // Without a separator substr takes the whole rest and the slot becomes empty, so the fields
    // after it read as empty texts.
    const size_t at = slot.find(kFieldJoin);
    const std::string_view field = slot.substr(0, at);
    slot = at == std::string_view::npos ? std::string_view() : slot.substr(at + kFieldJoin.size());
    return field;
}

std::string valueOf(const std::map<int64_t, std::string>& field, int64_t id) {
    const auto found = field.find(id);
    return found == field.end() ? std::string() : found->second;
}

// Pieces that are not numbers keep the value they had.
void readPieces(const std::optional<std::string>& text, SaveFile::Values& values, int64_t firstID) {
    if (!text) return;
    int64_t id = firstID;
    // Position alone gives the id, so it advances past bad pieces too: with firstID 1, "3|x|5"
    // sets id 1 to 3, leaves id 2 alone and sets id 3 to 5.
    for (std::string_view piece : savefile::split(*text, "|")) {
        if (const auto number = savefile::readNumber(piece)) values[id] = *number;
        ++id;
    }
}

}  // namespace

// Defaults are set before any file is read, because the readers only overwrite what their file
// supplies. A missing file therefore leaves empty slots, zero counters and zero marks.
SaveFile::SaveFile(std::string str, ZmPlayer* pParent, UnlockTables tables) : m_pParent(pParent) {
    for (int64_t id = 1; id <= kSlots; ++id) {
        m_pTitle[id] = "";
        m_pData[id] = "";
        m_pTime[id] = "";
    }

    const auto setUp = [](std::vector<std::string>& rows, int64_t& count, std::vector<std::string>& records,
                          Values& values) {
        count = static_cast<int64_t>(rows.size());
        // The empty record at index 0 shifts the rows so that a record's index equals its id. The
        // rows are moved out of the table, which is this constructor's own copy.
        records.assign(1, "");
        records.insert(records.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        for (int64_t id = 1; id <= count; ++id) values[id] = 0;
    };
    setUp(tables.strEnd, m_iEnd, m_strEnd, m_pEnd);
    setUp(tables.strEp, m_iEp, m_strEp, m_pEp);
    setUp(tables.strCG, m_iCG, m_strCG, m_pCG);
    setUp(tables.strVoice, m_iVoice, m_strVoice, m_pVoice);
    setUp(tables.strInfo, m_iInfo, m_strInfo, m_pInfo);
    setUp(tables.strArch, m_iArch, m_strArch, m_pArch);
    for (int64_t id = 1; id <= m_iSkip; ++id) m_pSkip[id] = 0;
    m_iSearchCount = 0;

    m_pPath = std::move(str);
    const fs::path folder(m_pPath);
    m_pFile = folder / "zelmor.sav";
    m_pFileLast = folder / "zelmor.lst";
    m_pFileEnd = folder / "zelmor.end";
    m_pFileEp = folder / "zelmor.ep";
    m_pFileCG = folder / "zelmor.cg";
    m_pFileVoice = folder / "zelmor.voc";
    m_pFileInfo = folder / "zelmor.inf";
    m_pFileArch = folder / "zelmor.arc";
    m_pFileSkip = folder / "zelmor.skp";
    m_pFileIni = folder / "zelmor.ini";

    stage::files::removeStrayTemporaries(folder);
    readSlots();
    readLastplay();
    readPieces(readText(m_pFileEnd), m_pEnd, 1);
    readPieces(readText(m_pFileEp), m_pEp, 1);
    readPieces(readText(m_pFileCG), m_pCG, 1);
    readPieces(readText(m_pFileVoice), m_pVoice, 1);
    readPieces(readText(m_pFileInfo), m_pInfo, 1);
    readPieces(readText(m_pFileArch), m_pArch, 1);
    readPieces(readText(m_pFileSkip), m_pSkip, 1);
    readSettings();
}

void SaveFile::readSlots() {
    const auto text = readText(m_pFile);
    if (!text) return;
    int64_t id = 1;
    // Slots past the last regular one are kept in memory under their ids, but writeSlots does not
    // write them back.
    for (std::string_view slot : savefile::split(*text, kSlotJoin)) {
        m_pTitle[id] = std::string(cutField(slot));
        m_pData[id] = std::string(cutField(slot));
        m_pTime[id] = std::string(slot);  // all that follows the second separator
        ++id;
    }
}

void SaveFile::readLastplay() {
    // The optional itself is kept, so a missing file differs from an empty one: setLastplay("")
    // still creates the file in the first case and writes nothing in the second.
    m_lastOnDisk = readText(m_pFileLast);
    m_pLast = m_lastOnDisk.value_or("");
}

bool SaveFile::write(const fs::path& file, const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (stage::files::writeWhole(file, std::span(bytes, text.size()))) return true;
    const std::string line = "save: could not write " + file.string();
    // Without a player the message goes to the error stream, so a store built on its own still
    // reports a failed write.
    if (m_pParent) m_pParent->trace(line);
    else std::cerr << line << '\n';
    return false;
}

void SaveFile::writeValues(const fs::path& file, const Values& values, int64_t first, int64_t last) {
    std::string text;
    for (int64_t id = first; id <= last; ++id) {
        if (id != first) text += '|';
        const auto found = values.find(id);
        // An id without a value is written as "NaN" instead of being left out, since a gap would
        // shift all later ids. Ids 1 to 3 with values for 1 and 3 only might give "2|NaN|0".
        text += savefile::numberText(found == values.end() ? std::nan("") : found->second);
    }
    write(file, text);
}

bool SaveFile::writeSlots() {
    std::string text;
    for (int64_t id = 1; id <= kSlots; ++id) {
        if (id != 1) text += kSlotJoin;
        text += valueOf(m_pTitle, id);
        text += kFieldJoin;
        text += valueOf(m_pData, id);
        text += kFieldJoin;
        text += valueOf(m_pTime, id);
    }
    return write(m_pFile, text);
}

std::string SaveFile::getTitle(int64_t id) const { return valueOf(m_pTitle, id); }
std::string SaveFile::getData(int64_t id) const { return valueOf(m_pData, id); }
std::string SaveFile::getTime(int64_t id) const { return valueOf(m_pTime, id); }

bool SaveFile::setNode(int64_t id, const std::string& strTitle, const std::string& strData,
                       const std::string& strTime) {
    // Copies taken before the slot is overwritten; they are what a failed write puts back.
    const std::string oldTitle = getTitle(id), oldData = getData(id), oldTime = getTime(id);
    // Memory takes the same spaced text as the file, so a getter returns the same before and after
    // a restart.
    m_pTitle[id] = storable(strTitle, true);
    m_pData[id] = storable(strData, true);
    m_pTime[id] = storable(strTime, false);
    if (writeSlots()) return true;
    m_pTitle[id] = oldTitle;
    m_pData[id] = oldData;
    m_pTime[id] = oldTime;
    return false;
}

void SaveFile::setLastplay(const std::string& strData) {
    m_pLast = strData;
    // Called every frame while a page stands at its first instruction: only a change is written.
    if (m_lastOnDisk == strData) return;
    // After a failed write the disk text counts as unknown, and an empty optional equals no
    // string, so the next call tries again even with the same text.
    if (write(m_pFileLast, strData)) m_lastOnDisk = strData;
    else m_lastOnDisk.reset();
}

std::string SaveFile::getLastplay() const { return m_pLast; }

/*
 * Supplies the record rows for the six unlock kinds, each row a string whose fields are joined by
 * "##". Built-in rows are the base, and load lays the rows of a text file over each table where
 * one can be read. A row's position decides its id, counted from 1 by the save store, so
 * reordering or removing rows would attach saved counters to other records. For that reason
 * parsing keeps empty rows and overlaying fills up a short file from the base.
 */
#include "file/UnlockTables.h"

#include <string_view>

#include "stage/sys/Files.h"

namespace {

std::string twoDigits(int n) {
    std::string text = std::to_string(n);
    if (text.size() < 2) text.insert(0, 1, '0');
    return text;
}

std::vector<std::string> episodes() {
    std::vector<std::string> rows;
    for (int n = 1; n <= 22; ++n) {
        const std::string scene = twoDigits(n);
        // For n = 7 the row is "7장##go07##1##07##3##": the title keeps the plain number, the scene
        // is padded.
        rows.push_back(std::to_string(n) + "장##go" + scene + "##1##" + scene + "##3##");
    }
    // Index 13 is row 14, whose scene is 13 instead of its own number; the loop must have made the
    // row first.
    rows[13] = "14장##go13##129##13##129##";
    rows.push_back("23장##go23-T##1##23-T##3##");
    rows.push_back("24장##go24-T##1##24-T##3##");
    rows.push_back("25장##go26-B##1##26-B##3##");
    rows.push_back("에필로그##go25-T##1##25-T##3##");
    rows.push_back("엔딩곡##go26-B-STAFF##1##26-B-STAFF##2##");
    rows.push_back("주제곡##go24-T-STAFF##1##24-T-STAFF##2##");
    return rows;
}

std::vector<std::string> voices() {
    static constexpr std::string_view kFirst[] = {"인사", "아침", "점심", "저녁", "밤",   "응원",
                                                  "감사", "사과", "놀람", "웃음", "한숨", "부탁",
                                                  "약속", "고백", "작별", "재회", "타이틀 콜"};
    static constexpr std::string_view kSecond[] = {"인사", "아침", "점심", "저녁", "밤",   "응원",
                                                   "감사", "사과", "놀람", "웃음", "한숨", "부탁",
                                                   "약속", "고백", "작별", "타이틀 콜"};
    std::vector<std::string> rows;
    int n = 0;
    for (std::string_view title : kFirst) {
        ++n;
        // Only the title is padded: the third row is "03. 하늘 - 점심##g_ex_3.mp3".
        rows.push_back(twoDigits(n) + ". 하늘 - " + std::string(title) + "##g_ex_" + std::to_string(n) + ".mp3");
    }
    // Titles and file names count from 1 again while ids run on: after 17 rows of the first list,
    // "01. 유나 - 인사" has id 18.
    n = 0;
    for (std::string_view title : kSecond) {
        ++n;
        rows.push_back(twoDigits(n) + ". 유나 - " + std::string(title) + "##y_ex_" + std::to_string(n) + ".mp3");
    }
    return rows;
}

}  // namespace

UnlockTables UnlockTables::builtIn() {
    UnlockTables tables;
    tables.strEnd = {"1회차 클리어##go엔딩1##1##엔딩1##113##"};
    tables.strEp = episodes();
    tables.strCG = {"cg##ecg_01##ecg_01##none", "cg##ecg_02##ecg_02##none", "cg##ecg_03_02##ecg_03_02##none",
                    "cg##ecg_04##ecg_04##none", "cg##ecg_05##ecg_05##none", "cg##ecg_06##ecg_06##none"};
    tables.strVoice = voices();
    tables.strInfo = {"001##00_01##46##."};
    tables.strArch = {""};
    return tables;
}

// "a\r\n\nb\n" gives "a", "" and "b": the empty line holds its place, and the final line break
// adds no row.
std::vector<std::string> UnlockTables::parse(const std::string& text) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        if (!row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

void UnlockTables::overlay(std::vector<std::string>& rows, std::vector<std::string> fileRows) {
    if (fileRows.size() < rows.size()) {
        // Two file rows over six built-in ones give the file's two, then built-in rows 3 to 6. A
        // longer file replaces the table entirely.
        fileRows.insert(fileRows.end(), rows.begin() + static_cast<std::ptrdiff_t>(fileRows.size()), rows.end());
    }
    rows = std::move(fileRows);
}

UnlockTables UnlockTables::load(const std::filesystem::path& folder) {
    UnlockTables tables = builtIn();
    const auto replace = [&](std::vector<std::string>& rows, const char* name) {
        const auto bytes = stage::files::readWhole(folder / name);
        // An unreadable file leaves the built-in rows, and so does an empty one, as it has no rows
        // to lay over them.
        if (bytes) overlay(rows, parse(std::string(bytes->begin(), bytes->end())));
    };
    replace(tables.strEnd, "ending.txt");
    replace(tables.strEp, "episode.txt");
    replace(tables.strCG, "cg.txt");
    replace(tables.strVoice, "voice.txt");
    replace(tables.strInfo, "tip.txt");
    replace(tables.strArch, "achievement.txt");
    return tables;
}

// The save-data string: the scene, the page, the typing position and every variable, as records
// joined by "#11e8#" whose fields are joined by "_11e8_".

#include <map>
#include <string_view>

#include "file/SaveFile/NumberList.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmTextState.h"
#include "file/ZmUtill.h"
#include "file/ZmUtill/Variables.h"

namespace {

constexpr std::string_view kRecord = "#11e8#";
constexpr std::string_view kField = "_11e8_";

// Makes a separator inside a field (or one that the field's end would form with the separator
// written after it) a look-alike with a capital E, so the field cannot split or shift the record.
// Text free of separators is written as it is.
std::string storable(std::string text, std::string_view next) {
    for (const std::string_view separator : {kRecord, kField}) {
        for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at)) {
            text[at + 3] = 'E';
        }
    }
    if (!next.empty() && text.ends_with(next.substr(0, next.size() - 1))) text[text.size() - 2] = 'E';
    return text;
}

std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + separator.size());
    }
}

// The place to resume: a jump that is still pending, or a scene that has not started its page yet,
// is saved as its target.
std::pair<std::string, double> resumePoint(const ZmPlayer& player) {
    if (player.m_strScene.empty() && !player.m_strSceneNext.empty()) {
        return {player.m_strSceneNext, static_cast<double>(player.pageNextStart())};
    }
    if (!player.m_bScenePlay && !player.m_strScene.empty()) {
        return {player.m_strScene, static_cast<double>(player.pageNextStart())};
    }
    return {player.m_strScene, player.m_iPage};
}

}  // namespace

std::string ZmUtill::QV_Get_Savedata() {
    const auto [scene, page] = resumePoint(*m_pParent);
    std::string data = "scene";
    data += kField;
    data += storable(scene, kRecord);
    data += kRecord;
    data += "page";
    data += kField;
    data += savefile::numberText(page);
    const int64_t pos = m_pParent->getTextPos();
    if (pos != 0) {
        data += kRecord;
        data += "pos";
        data += kField;
        data += std::to_string(pos);
    }
    const std::vector<ZmVariable>& table = m_pParent->m_pVar;
    if (table.empty()) return data;
    data += kRecord;
    data += "var";
    for (size_t i = 0; i < table.size(); ++i) {
        const bool last = i + 1 == table.size();
        data += kField;
        data += storable(table[i].strName, kField);
        data += kField;
        data += storable(table[i].strType, kField);
        data += kField;
        data += storable(QV_Get_Var_Data(static_cast<int64_t>(i)), last ? std::string_view() : kField);
    }
    return data;
}

namespace {

// Every record but the variables and the ignored ones: its first value under its key.
void readPlace(std::map<std::string, std::string>& result, std::string_view key,
               const std::vector<std::string_view>& fields) {
    if (fields.size() > 1) result[std::string(key)] = std::string(fields[1]);
    else result.erase(std::string(key));
}

bool ignored(std::string_view key) { return key == "layer" || key == "call" || key == "reserve"; }

}  // namespace

std::map<std::string, std::string> ZmUtill::QV_Get_Saveplace(const std::string& strData) {
    std::map<std::string, std::string> result;
    for (const std::string_view record : splitAll(strData, kRecord)) {
        const std::vector<std::string_view> fields = splitAll(record, kField);
        if (fields.front() != "var" && !ignored(fields.front())) readPlace(result, fields.front(), fields);
    }
    return result;
}

void ZmUtill::QV_Get_Loaddata(std::map<std::string, std::string>& result, const std::string& strData) {
    for (const std::string_view record : splitAll(strData, kRecord)) {
        const std::vector<std::string_view> fields = splitAll(record, kField);
        const std::string_view key = fields.front();
        if (ignored(key)) continue;
        if (key != "var") {
            readPlace(result, key, fields);
            continue;
        }
        // An incomplete last triple names no value to restore.
        for (size_t j = 1; j + 2 < fields.size(); j += 3) {
            const int64_t index = QV_Get_Var_Name2ID(std::string(fields[j]));
            if (index < 0) continue;
            const std::string value(fields[j + 2]);
            if (fields[j + 1] == "number") QV_Set_Var_Data_Number(index, zmReadNumber(value), false);
            else QV_Set_Var_Data_String(index, value, false);
        }
    }
}

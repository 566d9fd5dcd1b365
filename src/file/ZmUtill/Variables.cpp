// The variable table: filling and resetting it with the clear flags pinned to the saved endings,
// getters and setters with their side effects, script statements and script functions.

#include "file/ZmUtill/Variables.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"

namespace {

// Ties the name of a script variable to the number under which the save file keeps the matching
// ending.
struct ClearFlag {
    std::string_view name;
    int64_t ending;
};

constexpr std::array<ClearFlag, 4> kClearFlags{{
    {"$1부클리어", 1},
    {"$샛별이진엔딩클리어", 2},
    {"$백치미진엔딩클리어", 3},
    {"$엑스트라클리어", 4},
}};

std::optional<int64_t> clearFlagOf(const std::string& name) {
    for (const ClearFlag& flag : kClearFlags) {
        if (name == flag.name) return flag.ending;
    }
    return std::nullopt;
}

// Overrides what the script declares for a clear flag with what the save records, so it has to run
// after the fields are filled. It writes strInit as well, so that the initial value agrees with
// the current one. Without a save the flag reads 0; other variables are left as they are.
void pin(ZmVariable& var, const SaveFile* save) {
    const auto ending = clearFlagOf(var.strName);
    if (!ending) return;
    const bool set = save && save->getEndCheck(*ending);
    var.strInit = var.strData = set ? "1" : "0";
    var.iData = set ? 1 : 0;
}

// Gives one piece more than there are separators, so pieces[0] exists even for empty text, and
// "a;b;" ends with an empty piece. The pieces are views into the caller's text, which must outlive
// them.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace

namespace zmvar {

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also lands here and loses its sign.
    if (value == 0) return "0";
    // Fixed notation of tiny numbers is long: 5e-324 alone takes 324 decimals. The buffer holds
    // that with room for a sign and more digits.
    char buffer[400];
    const auto format = std::fabs(value) < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

// For "1~6" and a draw of 0.5 this is floor(0.5 * 6 + 1) = 4. The added 1 is what lets the upper
// bound come up. Pieces after a second "~" are ignored.
double randomLiteral(ZmPlayer& player, std::string_view rest) {
    const auto bounds = splitAt(rest, "~");
    const double min = zmReadNumber(bounds[0]);
    const double max = bounds.size() > 1 ? zmReadNumber(bounds[1]) : std::nan("");
    return std::floor(player.random() * (max - min + 1) + min);
}

}  // namespace zmvar

// Appends without clearing, so the table must be empty beforehand or its entries double. The order
// of the script nodes becomes the index that the getters and setters take. Both the text and the
// number are filled from the same attribute, whatever the type says.
void ZmUtill::QV_Init_Var() {
    auto& table = m_pParent->m_pVar;
    for (pugi::xml_node node : qvscript->child("qvscript").child("global").child("var").children("node")) {
        ZmVariable var;
        var.strName = node.attribute("name").value();
        var.strType = node.attribute("type").value();
        var.strInit = var.strData = node.attribute("data").value();
        var.iData = zmReadNumber(var.strInit);
        pin(var, m_pParent->m_pSav.get());
        table.push_back(std::move(var));
    }
}

// Keeps the entries and their order, so indexes found earlier stay valid. Clear flags are read
// from the save again and do not fall back to the script's value.
void ZmUtill::QV_Reset_Var() {
    for (ZmVariable& var : m_pParent->m_pVar) {
        var.strData = var.strInit;
        var.iData = zmReadNumber(var.strInit);
        pin(var, m_pParent->m_pSav.get());
    }
}

size_t ZmUtill::QV_Get_Var_Num() const { return m_pParent->m_pVar.size(); }

namespace {

// An index outside the table gives null, and that includes the -1 of QV_Get_Var_Name2ID. The
// pointer holds only until the table grows.
ZmVariable* at(std::vector<ZmVariable>& table, int64_t index) {
    return index >= 0 && static_cast<size_t>(index) < table.size() ? &table[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

std::string ZmUtill::QV_Get_Var_Name(int64_t iIndex) const {
    const ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    return var ? var->strName : "";
}

std::string ZmUtill::QV_Get_Var_Type(int64_t iIndex) const {
    const ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    return var ? var->strType : "";
}

std::string ZmUtill::QV_Get_Var_Data_String(int64_t iIndex) const {
    const ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    return var ? var->strData : "";
}

double ZmUtill::QV_Get_Var_Data_Number(int64_t iIndex) const {
    const ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    // NaN marks a missing variable, since 0 is an ordinary value.
    return var ? var->iData : std::nan("");
}

// The type picks which of the two stored forms counts. Any type other than "string" is written out
// from iData, even if strData holds something else.
std::string ZmUtill::QV_Get_Var_Data(int64_t iIndex) const {
    const ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    if (!var) return "";
    return var->strType == "string" ? var->strData : zmvar::numberText(var->iData);
}

// A linear, exact comparison; with duplicate names the first entry wins and the later ones cannot
// be reached by name.
int64_t ZmUtill::QV_Get_Var_Name2ID(const std::string& strName) const {
    const auto& table = m_pParent->m_pVar;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].strName == strName) return static_cast<int64_t>(i);
    }
    return -1;
}

namespace {

// The tip search, the clear flag and the debug panel after a value was stored.
void afterSet(ZmPlayer& player, int64_t index, ZmVariable& var, const std::string& valueText, bool isOne,
              bool check) {
    SaveFile* save = player.m_pSav.get();
    if (check && save) {
        // The first character of the name gives way to "@", so "$key" is looked up as "@key". An
        // empty name must start at 0, because substr(1) on it would throw.
        const int64_t tip = save->searchInfo("@" + var.strName.substr(var.strName.empty() ? 0 : 1), valueText);
        if (tip != 0 && player.m_pUI) player.m_pUI->setNotice("#d=" + std::to_string(tip));
    }
    // Storing 1 in a clear flag also records its ending in the save. Another value changes neither
    // strInit nor the save.
    if (const auto ending = clearFlagOf(var.strName); ending && isOne) {
        var.strInit = "1";
        if (save) save->setEndData(*ending, true);
    }
    // The panel is refreshed only while it stands on frame 2 and shows this very variable.
    if (player.m_bDebug && player.m_pDebug && player.m_pDebug->currentFrame() == 2 &&
        player.m_iDebug == static_cast<double>(index)) {
        if (auto* field = dynamic_cast<stage::TextField*>(player.m_pDebug->find("MyData"))) field->setText(valueText);
    }
}

}  // namespace

// Changes the text form alone and leaves iData as it was; the readers choose between them by type.
// An index outside the table is ignored without any side effect.
void ZmUtill::QV_Set_Var_Data_String(int64_t iIndex, const std::string& strText, bool bCheck) {
    ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    if (!var) return;
    var->strData = strText;
    afterSet(*m_pParent, iIndex, *var, strText, strText == "1", bCheck);
}

// The counterpart for the number form: strData keeps its old text. The tip search and the debug
// panel get the number as numberText writes it.
void ZmUtill::QV_Set_Var_Data_Number(int64_t iIndex, double iNumber, bool bCheck) {
    ZmVariable* var = at(m_pParent->m_pVar, iIndex);
    if (!var) return;
    var->iData = iNumber;
    afterSet(*m_pParent, iIndex, *var, zmvar::numberText(iNumber), iNumber == 1, bCheck);
}

// Several nodes may share one name; their values are joined in script order with nothing between
// them. Statements spread over such nodes therefore need a ";" at the end of every node but the
// last.
std::string ZmUtill::QV_Get_Func_Data(const std::string& strName, const std::string& strAttr) const {
    std::string data;
    for (pugi::xml_node node : qvscript->child("qvscript").child("global").child("func").children("node")) {
        if (strName == node.attribute("name").value()) data += node.attribute(strAttr.c_str()).value();
    }
    return data;
}

void ZmUtill::QV_Func_Set(const std::string& strName) {
    if (strName.empty()) return;
    const std::string data = QV_Get_Func_Data(strName, "data");
    // A closing ";" yields an empty last statement, which QV_Cal_Var drops because it has no
    // operator.
    for (std::string_view statement : splitAt(data, ";")) {
        QV_Cal_Var(std::string(statement));
    }
    // One refresh after the last statement, so the output panels do not pass through the values in
    // between.
    QV_Render_Output_Update();
}

// Runs one statement of the form target, operator, operand. Names are compared untrimmed, so a
// space before the operator makes the target unknown, and an unknown target ends the statement
// without effect.
void ZmUtill::QV_Cal_Var(const std::string& strStatement) {
    char op = 0;
    // The order of this list decides, not the place in the text. "=" comes first so that "$a=-5"
    // splits into "$a" and "-5" and not at the minus sign.
    for (char candidate : {'=', '+', '-', '*', '/', '%'}) {
        if (strStatement.find(candidate) != std::string::npos) {
            op = candidate;
            break;
        }
    }
    if (op == 0) return;
    const auto pieces = splitAt(strStatement, std::string_view(&op, 1));
    const int64_t target = QV_Get_Var_Name2ID(std::string(pieces[0]));
    if (target < 0) return;
    // An operator was found, so a second piece exists, though it may be empty. Anything behind a
    // second operator of the same kind is ignored.
    const std::string operand(pieces[1]);
    const int64_t source = QV_Get_Var_Name2ID(operand);
    const ZmVariable& var = m_pParent->m_pVar[static_cast<size_t>(target)];

    if (var.strType == "number") {
        double value = 0;
        // A variable with the operand's exact name comes before the other readings, so the random
        // form and plain numbers are tried only when the table has no such name.
        if (source >= 0) {
            value = QV_Get_Var_Data_Number(source);
        } else if (!operand.empty() && operand[0] == '@') {
            value = zmvar::randomLiteral(*m_pParent, std::string_view(operand).substr(1));
        } else {
            value = zmReadNumber(operand);
        }
        double result = var.iData;
        switch (op) {
            case '=': result = value; break;
            case '+': result += value; break;
            case '-': result -= value; break;
            case '*': result *= value; break;
            // These are floating-point divisions: dividing by 0 gives an infinity or NaN, which
            // numberText can write, and does not stop the program.
            case '/': result /= value; break;
            default: result = std::fmod(result, value); break;  // the dividend's sign; NaN for 0
        }
        QV_Set_Var_Data_Number(target, result);
        return;
    }

    // An operand that names no variable is taken literally here, so "@1~6" stays text and draws no
    // number.
    const std::string value = source >= 0 ? QV_Get_Var_Data_String(source) : operand;
    std::string text = var.strData;
    // The other operators leave the text unchanged, but it still goes through the setter and its
    // side effects.
    if (op == '=') {
        text = value;
    } else if (op == '+') {
        text += value;
    }
    QV_Set_Var_Data_String(target, text);
}

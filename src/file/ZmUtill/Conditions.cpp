// Script conditions, read left to right without precedence, and the condition blocks that act on
// them, with the engine's own fortune draw.

#include <array>
#include <cmath>
#include <string_view>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "file/ZmUtill/Variables.h"

namespace {

// QV_If_Set does nothing once If_Depth has reached this number, which ends blocks that keep
// setting off one another.
constexpr int kBlockDepthLimit = 20;
// Nested groups beyond this are false, so a hostile condition cannot exhaust the stack.
constexpr int kGroupDepthLimit = 64;

const std::string kHiddenEnding = "히든엔딩";
constexpr int64_t kHiddenEndingEpisode = 18;
const std::string kFortuneBlock = "FLAG_GAME3_CHOICE";
const std::string kFortuneScene = "오늘의운세";

// Ties a variable name, as a term writes it, to the number that SaveFile::getEndCheck is asked
// for.
struct EndingName {
    std::string_view name;
    int64_t ending;
};
constexpr std::array<EndingName, 3> kEndingNames{{{"$ENDNORMAL", 1}, {"$ENDGOOD", 2}, {"$ENDTRUE", 3}}};

// In the order they are looked for: the first one a term contains decides.
constexpr std::array<std::string_view, 9> kComparisons{"==", "!=", ">=", "=>", "<=", "=<", ">", "<", "="};

// Folds the items strictly from left to right, so "$A==1|$B==1&$C==1" means (A or B) and C.
// Parentheses recurse with depth + 1, and "$" terms go to QV_Global_If_One. An empty text is true,
// so a block without a condition runs.
bool evaluate(ZmUtill& utill, std::string_view text, int depth) {
    if (depth > kGroupDepthLimit) return false;
    enum class Mode { None, And, Or } mode = Mode::None;
    bool result = true;
    // Every item is evaluated before it is combined, so each random literal draws.
    const auto combine = [&](bool value) {
        if (mode == Mode::None) {
            // Before any operator is read each value replaces the result, so of two groups side by
            // side the second counts.
            result = value;
        } else if (mode == Mode::And) {
            result = result && value;
        } else {
            result = result || value;
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '(') {
            // Counts nested parentheses to find the partner of this one. If it is never closed,
            // the group takes the rest of the text and the loop ends after it.
            int open = 0;
            size_t end = i;
            for (; end < text.size(); ++end) {
                if (text[end] == '(') ++open;
                if (text[end] == ')' && --open == 0) break;
            }
            const bool value = evaluate(utill, text.substr(i + 1, end - i - 1), depth + 1);
            combine(value);
            i = end + 1;
        } else if (c == '$') {
            const size_t end = std::min(text.find_first_of(")|&", i), text.size());
            const bool value = utill.QV_Global_If_One(std::string(text.substr(i, end - i)));
            combine(value);
            i = end;
        } else if (c == '&') {
            // The operator stays in force until another is read, so "&&" works like "&".
            mode = Mode::And;
            ++i;
        } else if (c == '|') {
            mode = Mode::Or;
            ++i;
        } else {
            // Any other character, such as a blank after a closing parenthesis, makes this whole
            // level false, whatever was combined before it.
            return false;
        }
    }
    return result;
}

bool compare(std::string_view op, int order) {
    if (op == "==" || op == "=") return order == 0;
    if (op == "!=") return order != 0;
    if (op == ">=" || op == "=>") return order >= 0;
    if (op == "<=" || op == "=<") return order <= 0;
    if (op == ">") return order > 0;
    return order < 0;
}

// NaN on either side would come out as 0, that is equal, so the caller has to sort it out first.
int orderOf(double left, double right) { return left < right ? -1 : (left > right ? 1 : 0); }

// Decrements the nesting counter on every way out of a block.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

bool ZmUtill::QV_Global_If(const std::string& strCond) { return evaluate(*this, strCond, 0); }

// Splits the term at its operator, then compares as numbers if the left side is one, otherwise as
// text. "$A>=5" splits at ">=" into "$A" and "5", because the two-character operators are tried
// before ">" and "=".
bool ZmUtill::QV_Global_If_One(const std::string& strTerm) {
    std::string_view op;
    for (std::string_view candidate : kComparisons) {
        if (strTerm.find(candidate) != std::string::npos) {
            op = candidate;
            break;
        }
    }
    if (op.empty()) return false;
    const size_t first = strTerm.find(op);
    const std::string name = strTerm.substr(0, first);
    const size_t rest = first + op.size();
    // The operand ends at a second occurrence of the operator: "$A==1==2" compares with "1".
    // Without a second one the count is oversized and substr stops at the end.
    const std::string operand = strTerm.substr(rest, strTerm.find(op, rest) - rest);

    const int64_t id = QV_Get_Var_Name2ID(name);
    // An unknown variable makes the term false even with "!=".
    if (id < 0) return false;
    const std::string leftText = QV_Get_Var_Data(id);
    double left = zmReadNumber(leftText);
    // For these names the save's answer, 1 or 0, replaces the variable's own number; without a
    // save it is 0.
    for (const EndingName& ending : kEndingNames) {
        if (name == ending.name) {
            const SaveFile* save = m_pParent->m_pSav.get();
            left = save && save->getEndCheck(ending.ending) ? 1 : 0;
        }
    }

    std::string rightText = operand;
    // A variable's name on the right wins over a random literal, and anything else is taken as
    // plain text.
    if (const int64_t source = QV_Get_Var_Name2ID(operand); source >= 0) {
        rightText = QV_Get_Var_Data(source);
    } else if (!operand.empty() && operand[0] == '@') {
        rightText = zmvar::numberText(zmvar::randomLiteral(*m_pParent, std::string_view(operand).substr(1)));
    }

    if (!std::isnan(left)) {
        const double right = zmReadNumber(rightText);
        // Without this exit orderOf would report a number and a non-number as equal.
        if (std::isnan(right)) return op == "!=";
        return compare(op, orderOf(left, right));
    }
    const int order = leftText.compare(rightText);
    return compare(op, order < 0 ? -1 : (order > 0 ? 1 : 0));
}

// Runs the named block if its condition holds. The actions go in the fixed order goto, func, call,
// tag, and a goto does not stop the ones after it.
void ZmUtill::QV_If_Set(const std::string& strName) {
    if (strName.empty()) return;
    if (strName == kHiddenEnding && (!m_pParent->m_pSav || m_pParent->m_pSav->getEpData(kHiddenEndingEpisode).empty()))
        return;
    // Checked before the script is searched, so a script block with this name is never reached.
    if (QV_If_User(strName)) return;
    if (If_Depth >= kBlockDepthLimit) return;
    const DepthGuard guard(If_Depth);

    const pugi::xml_node block =
        qvscript->child("qvscript").child("global").child("if").find_child_by_attribute("node", "name",
                                                                                         strName.c_str());
    if (!block || !QV_Global_If(block.attribute("cond").value())) return;
    if (const pugi::xml_node jump = block.child("goto")) {
        // Script pages count from 1 and the player's from 0: page "3" becomes 2, and a missing
        // page becomes 0.
        QV_Goto_Set(jump.attribute("scene").value(), QV_Str_To_Number(jump.attribute("page").value(), 1) - 1);
    }
    if (const pugi::xml_node func = block.child("func")) QV_Func_Set(func.attribute("name").value());
    if (const pugi::xml_node call = block.child("call")) QV_Call_Set(call.attribute("name").value());
    if (const pugi::xml_node tag = block.child("tag")) QV_ProcTag_NC(tag.attribute("data").value());
}

bool ZmUtill::QV_If_User(const std::string& strName) {
    if (strName != kFortuneBlock) return false;
    // With random() from 0 up to but not including 1, k is 0 to 27, so the jump lands on every
    // second page from 11 to 65, counted from 0.
    const double k = std::floor(m_pParent->random() * 28);
    QV_Goto_Set(kFortuneScene, 11 + 2 * k);
    if (m_pParent->m_pUI) {
        m_pParent->m_pUI->setNotice("#e=41;");
        if (m_pParent->m_pSav && m_pParent->m_pSav->getEndNumber(41) == 11) m_pParent->m_pUI->setNotice("#e=42;");
    }
    return true;
}

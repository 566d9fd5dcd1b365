/*
 * Reads attributes of script nodes as text or numbers, with a default for what is missing, and
 * converts number strings and colours. A node reader gathers the wrapped nodes, their children of
 * a name, the n-th such child or grandchildren, and joins the attribute across them into one
 * string. Empty text gives the caller's default; the readers differ in what they do with text that
 * is no number.
 */
#include "file/ZmUtill.h"

#include <algorithm>
#include <cmath>

#include "file/ZmNumber.h"
#include "stage/text/Utf8.h"

namespace {

// Children come wrapped node by wrapped node, in document order within each, so the n in nthChild
// counts on across the wrapped nodes.
std::vector<pugi::xml_node> childrenNamed(const ZmInstNode& wrapped, const std::string& name) {
    std::vector<pugi::xml_node> found;
    for (auto node : wrapped.nodes)
        for (auto child : node.children(name.c_str())) found.push_back(child);
    return found;
}

// A node without the attribute adds nothing. Two nodes holding "1" and "2" give "12", which the
// number readers then take as one number.
std::string joined(const std::vector<pugi::xml_node>& nodes, const std::string& attr) {
    std::string text;
    for (auto node : nodes) text += node.attribute(attr.c_str()).value();
    return text;
}

// A missing attribute and an empty one look the same here, so both give the default.
ZmUtill::Text orDefault(std::string text, ZmUtill::Text strDefault) {
    if (text.empty()) return strDefault;
    return text;
}

// Only empty text picks the default; a NaN from zmReadNumber goes on to the caller, unlike in
// QV_Get_Inst_Node_Number.
double numberOrDefault(const std::string& text, double iDefault) {
    return text.empty() ? iDefault : zmReadNumber(text);
}

// The n-th (from 1) child of that name, as a list of one; empty beyond the children.
std::vector<pugi::xml_node> nthChild(const ZmInstNode& wrapped, const std::string& name, int n) {
    auto all = childrenNamed(wrapped, name);
    // An n of 0 would pass the size test and index before the first element, so values below 1 are
    // turned away separately.
    if (n < 1 || static_cast<size_t>(n) > all.size()) return {};
    return {all[static_cast<size_t>(n) - 1]};
}

// An n of 0 takes the grandchildren under every child of that name, a positive n those under that
// one child, and a negative n finds none.
std::vector<pugi::xml_node> grandchildren(const ZmInstNode& wrapped, const std::string& name, int n,
                                          const std::string& grand) {
    const auto parents = n == 0 ? childrenNamed(wrapped, name) : nthChild(wrapped, name, n);
    std::vector<pugi::xml_node> found;
    for (auto parent : parents)
        for (auto child : parent.children(grand.c_str())) found.push_back(child);
    return found;
}

}  // namespace

ZmUtill::Text ZmUtill::QV_Get_Inst_Node_String(const ZmInstNode& pNode, const std::string& strAttr,
                                               Text strDefault) const {
    return orDefault(joined(pNode.nodes, strAttr), std::move(strDefault));
}

double ZmUtill::QV_Get_Inst_Node_Number(const ZmInstNode& pNode, const std::string& strAttr,
                                        double iDefault) const {
    const std::string text = joined(pNode.nodes, strAttr);
    if (text.empty()) return iDefault;
    const double value = zmReadNumber(text);
    return std::isnan(value) ? iDefault : value;
}

bool ZmUtill::QV_Get_Inst_Sub_Check(const ZmInstNode& pNode, const std::string& strSub) const {
    return !childrenNamed(pNode, strSub).empty();
}

ZmUtill::Text ZmUtill::QV_Get_Inst_Sub_String(const ZmInstNode& pNode, const std::string& strSub,
                                              const std::string& strAttr, Text strDefault) const {
    return orDefault(joined(childrenNamed(pNode, strSub), strAttr), std::move(strDefault));
}

double ZmUtill::QV_Get_Inst_Sub_Number(const ZmInstNode& pNode, const std::string& strSub,
                                       const std::string& strAttr, double iDefault) const {
    return numberOrDefault(joined(childrenNamed(pNode, strSub), strAttr), iDefault);
}

// A plain number is returned as it stands; other text is read as a share of iDefault. For "50%"
// with iDefault 200, the last character is dropped and 200 * 50 / 100 gives 100.
double ZmUtill::QV_Get_Inst_Sub_Persent(const ZmInstNode& pNode, const std::string& strSub,
                                        const std::string& strAttr, double iDefault) const {
    const std::string text = joined(childrenNamed(pNode, strSub), strAttr);
    if (text.empty()) return iDefault;
    const double plain = zmReadNumber(text);
    if (!std::isnan(plain)) return plain;
    // Code points let pop_back remove one whole character, even one of several UTF-8 bytes.
    // Whatever character stands last is dropped, not just a percent sign.
    std::u32string points = stage::toCodePoints(text);
    points.pop_back();
    const double percent = zmReadNumber(stage::toUtf8(points));
    if (std::isnan(percent)) return iDefault;
    return iDefault * percent / 100;
}

// An n of 0 or less holds even with no children. Without the clamp, a negative n would become a
// huge size_t and the test would fail.
bool ZmUtill::QV_Get_Inst_SubA_Check(const ZmInstNode& pNode, const std::string& strSub, int n) const {
    return childrenNamed(pNode, strSub).size() >= static_cast<size_t>(std::max(n, 0));
}

ZmUtill::Text ZmUtill::QV_Get_Inst_SubA_String(const ZmInstNode& pNode, const std::string& strSub, int n,
                                               const std::string& strAttr, Text strDefault) const {
    return orDefault(joined(nthChild(pNode, strSub, n), strAttr), std::move(strDefault));
}

double ZmUtill::QV_Get_Inst_SubA_Number(const ZmInstNode& pNode, const std::string& strSub, int n,
                                        const std::string& strAttr, double iDefault) const {
    return numberOrDefault(joined(nthChild(pNode, strSub, n), strAttr), iDefault);
}

ZmUtill::Text ZmUtill::QV_Get_Inst_SubS_String(const ZmInstNode& pNode, const std::string& strSub, int n,
                                               const std::string& strSubS, const std::string& strAttr,
                                               Text strDefault) const {
    return orDefault(joined(grandchildren(pNode, strSub, n, strSubS), strAttr), std::move(strDefault));
}

double ZmUtill::QV_Get_Inst_SubS_Number(const ZmInstNode& pNode, const std::string& strSub, int n,
                                        const std::string& strSubS, const std::string& strAttr,
                                        double iDefault) const {
    return numberOrDefault(joined(grandchildren(pNode, strSub, n, strSubS), strAttr), iDefault);
}

double ZmUtill::QV_Str_To_Number(const std::string& str, double iDefault) const {
    if (str.empty()) return iDefault;
    const double value = zmReadNumber(str);
    return std::isnan(value) ? iDefault : value;
}

// Swaps the lowest and the third byte: 0x112233 splits into r 0x11, g 0x22 and b 0x33 and comes
// back as 0x332211. A value zmToInt does not accept gives 0.
uint32_t ZmUtill::QV_Color(double iColor) const {
    const auto c = zmToInt(iColor, 0, 0xFFFFFFFF);
    if (!c) return 0;
    const auto v = static_cast<uint32_t>(*c);
    const uint32_t b = v % 256, g = (v >> 8) % 256, r = v >> 16;
    return r + g * 256 + b * 65536;
}

// Text preparation: the text.xml settings, variable substitution with particle agreement, colour
// markup, and the guards that keep substituted and typed text literal.

#include <string_view>

#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/text/TextFormat.h"
#include "stage/text/Utf8.h"

namespace {

// Unicode lays the Hangul syllables out in runs of 28 that share their opening consonant and
// vowel; the first of a run has no final consonant. QV_Replace rests on that order when it takes
// the remainder by 28.
constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
// A "#" of a substituted value travels as this private-use character until the tags are out.
constexpr std::string_view kLiteralHash = "\xEE\x80\xA3";  // U+E023

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty, or the loop would find a match at every
// step and not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The particle that agrees with a preceding syllable with (final) or without a final consonant.
char32_t agreeing(char32_t particle, bool final) {
    struct Pair {
        char32_t open, closed;  // after a syllable without and with a final consonant
    };
    static constexpr Pair pairs[] = {{U'는', U'은'}, {U'가', U'이'}, {U'를', U'을'}};
    for (const Pair& p : pairs) {
        if (particle == p.open || particle == p.closed) return final ? p.closed : p.open;
    }
    return particle;
}

bool isColourDigit(const std::string& tag) { return tag.size() == 1 && tag[0] >= '0' && tag[0] <= '9'; }

}  // namespace

// An absent element or attribute reads as an empty string in pugixml, so a partly filled text
// element needs no checks here. The value already in the config goes along as the fallback of each
// number.
ZmTextConfig ZmUtill::QV_Text_Config() const {
    const pugi::xml_node text = m_pParent->txscript.first_child().child("text");
    const auto number = [this](pugi::xml_node node, const char* attr, double fallback) {
        return QV_Str_To_Number(node.attribute(attr).value(), fallback);
    };
    ZmTextConfig config;
    config.size = number(text, "size", config.size);
    const pugi::xml_node head = text.child("head");
    config.headX = number(head, "x", config.headX);
    config.headY = number(head, "y", config.headY);
    for (auto [inset, name] : {std::pair{&config.normal, "normal"}, {&config.full, "full"}}) {
        const pugi::xml_node node = text.child(name);
        inset->x = number(node, "x", inset->x);
        inset->y = number(node, "y", inset->y);
        inset->extra = number(node, "extra", inset->extra);
    }
    const pugi::xml_node color = text.child("color");
    // The attributes count from one and the array from zero: c1 fills color[0]. A missing
    // attribute leaves an empty string, as colours have no fallback here.
    for (size_t i = 0; i < config.color.size(); ++i) {
        config.color[i] = color.attribute(("c" + std::to_string(i + 1)).c_str()).value();
    }
    return config;
}

// Copies the text piece by piece and searches behind each token, so a value that contains the
// token is not expanded again. For a token that starts with "$", a second pass then corrects the
// particle behind each value. With a value ending in 민 (U+BBFC), the offset is 4092 and 4092 % 28
// is 4, a final consonant, so a following 는 becomes 은.
std::string ZmUtill::QV_Replace(const std::string& strText, const std::string& strToken,
                                const std::string& strValue) const {
    if (strToken.empty()) return strText;
    std::string out;
    std::vector<size_t> after;  // byte offsets just after each inserted value
    size_t from = 0;
    for (size_t at = strText.find(strToken); at != std::string::npos; at = strText.find(strToken, from)) {
        out.append(strText, from, at - from);
        out += strValue;
        after.push_back(out.size());
        from = at + strToken.size();
    }
    if (after.empty()) return strText;
    out.append(strText, from);

    // Markup tokens such as "#p" skip the particle pass. The check for an empty value also guards
    // value.back() below.
    if (strToken.front() != '$' || strValue.empty()) return out;
    const std::u32string value = stage::toCodePoints(strValue);
    const char32_t last = value.back();
    if (last < kFirstSyllable || last > kLastSyllable) return out;
    const bool final = (last - kFirstSyllable) % 28 != 0;
    // Every Hangul syllable takes three bytes, so a particle is swapped in place.
    for (size_t at : after) {
        if (out.size() - at < 3) continue;
        const std::u32string first = stage::toCodePoints(std::string_view(out).substr(at, 3));
        // Three bytes can also be several characters: "abc" gives three code points and is left
        // alone.
        if (first.size() != 1) continue;
        const char32_t particle = agreeing(first[0], final);
        if (particle == first[0]) continue;
        out.replace(at, 3, stage::toUtf8(std::u32string(1, particle)));
    }
    return out;
}

// Works in table order on the result so far, so a value that names a later variable as "name;" is
// expanded in its turn. A "#" inside a value is hidden before it goes in; otherwise a value
// holding "#p" would become a line break in the last step.
std::string ZmUtill::QV_Replace_Var(const std::string& strText) const {
    std::string text = strText;
    for (int64_t i = 0; i < static_cast<int64_t>(QV_Get_Var_Num()); ++i) {
        const std::string name = QV_Get_Var_Name(i);
        if (name.empty()) continue;
        text = QV_Replace(text, name + ";", replaceAll(QV_Get_Var_Data(i), "#", kLiteralHash));
    }
    return QV_Replace(text, "#p", "\n");
}

// Undoes the swap made by QV_Replace_Var, so it belongs after the markup has been read.
std::string ZmUtill::QV_Literal_Text(const std::string& strText) { return replaceAll(strText, kLiteralHash, "#"); }

// In "_11e8#11e8#_" the inner mark goes first, which leaves "_11e8_", and the next round takes
// that out too. Every round shortens the text, so the loop ends.
std::string ZmUtill::QV_Typed_Value(std::string strText) {
    // Taking one out can join the text around it into another, so until none is left.
    for (;;) {
        const size_t record = strText.find("#11e8#");
        const size_t field = strText.find("_11e8_");
        // npos is the largest size_t, so the minimum is the earlier hit and equals npos only when
        // neither mark is found. Both marks are six bytes long, which the erase below relies on.
        const size_t at = std::min(record, field);
        if (at == std::string::npos) return strText;
        strText.erase(at, 6);
    }
}

// Entry i of the colour list belongs in front of code point i, not byte i. With "abc" and the
// entries "", "2", "0" the result is a, a font tag with color[1], b, the closing tag, c. The text
// between the tags is escaped piece by piece, so its own angle brackets cannot become tags.
std::string ZmUtill::QV_Replace_Color(const std::vector<std::string>& pColor, const std::string& strText) const {
    const std::u32string text = stage::toCodePoints(strText);
    const ZmTextConfig config = QV_Text_Config();
    std::string out;
    size_t from = 0;
    // Entries past the last character are not read; the list QV_Assemble sizes is one longer than
    // the text.
    const size_t marks = std::min(pColor.size(), text.size());
    for (size_t pos = 0; pos < marks; ++pos) {
        if (!isColourDigit(pColor[pos])) continue;
        out += stage::escapeHtml(stage::toUtf8(std::u32string_view(text).substr(from, pos - from)));
        from = pos;
        const int digit = pColor[pos][0] - '0';
        if (digit == 0) {
            out += "</font>";
        } else {
            // Digits 1 to 9 reach color[0] to color[8], so the config must hold at least nine
            // colours.
            out += "<font color='" + stage::escapeHtml(config.color[static_cast<size_t>(digit - 1)]) + "'>";
        }
    }
    out += stage::escapeHtml(stage::toUtf8(std::u32string_view(text).substr(from)));
    return out;
}

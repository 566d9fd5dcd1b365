// Set-up of the text box for one content instruction: geometry and layout, colours, speed and event
// mode, the text after substitution and tag extraction, speaker, voice and backlog, then the line
// breaking and colour markup into the two masked fields. The text is laid out here once; typing
// only moves the masks.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "file/ZmPlayer.h"
#include "file/ZmTextConfig.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/text/Utf8.h"

namespace {

constexpr double kStageWidth = 1280;
constexpr double kStageHeight = 720;
constexpr double kFullLayoutHeight = 400;  // a taller box takes the full layout

void setRect(stage::Node& node, double x, double y, double width, double height) {
    node.setPosition(x, y);
    node.setWidth(width);
    node.setHeight(height);
}

std::optional<stage::TextAlign> alignOf(const std::string& align) {
    if (align == "left") return stage::TextAlign::Left;
    if (align == "center") return stage::TextAlign::Center;
    if (align == "right") return stage::TextAlign::Right;
    return std::nullopt;
}

// Both fields span the text area by the alignment, from its top to the stage's bottom; the masks
// take their place.
void placeFields(ZmTextState& t, double fontSize) {
    const stage::TextField& area = *t.MyText;
    double x = area.x();
    double width = kStageWidth - x;
    if (t.strAlign == "center") {
        x = area.x() - 10;
        width = area.width() + 20;
    } else if (t.strAlign == "right") {
        x = 0;
        width = area.x() + area.width();
    }
    for (const auto& field : {t.MyText_Body, t.MyText_Line}) {
        field->setPosition(x, area.y());
        field->setWidth(width);
        field->setHeight(kStageHeight - area.y());
    }
    stage::Node& body = *t.MyText_Body->mask();
    stage::Node& line = *t.MyText_Line->mask();
    setRect(body, x, area.y(), width, body.height());
    setRect(line, x, area.y(), line.width(), fontSize + 10);
}

size_t breaksIn(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }));
}

// Mode "add": the earlier texts stay on show above the new one, which starts on the line after
// them. A colour left open closes with its own text, and the soft break that ends every laid-out
// text shows as a line feed, so a new text that opens with a line feed still gets its own line.
void keepEarlierText(ZmTextState& t) {
    t.strOldText += t.strText;
    std::string markup = t.strColorText;
    const auto count = [&](std::string_view what) {
        size_t n = 0;
        for (size_t at = markup.find(what); at != std::string::npos; at = markup.find(what, at + 1)) ++n;
        return n;
    };
    if (!markup.empty() && markup.back() == '\r') markup.back() = '\n';
    for (size_t open = count("<font "), closed = count("</font>"); open > closed; --open) markup += "</font>";
    t.strOldColorText += markup;
}

// Before the first character is typed the masks show the earlier texts' lines and nothing of the
// new text, whatever the previous text left them at.
void uncoverEarlierText(ZmTextState& t, double fontSize) {
    stage::Node& body = *t.MyText_Body->mask();
    stage::Node& line = *t.MyText_Line->mask();
    const double earlier = static_cast<double>(breaksIn(t.strOldText)) * (fontSize + 10);
    body.setHeight(earlier);
    setRect(line, 0, body.y() + earlier, 1, line.height());
}

}  // namespace

void ZmPlayer::QV_Set_Text(const ZmInstNode& pNode) {
    ZmTextState& t = *m_pText;
    ZmUtill& utill = *m_pUtill;
    const auto number = [&](const char* attr, double fallback) {
        return utill.QV_Get_Inst_Node_Number(pNode, attr, fallback);
    };
    const auto text = [&](const char* attr, const char* fallback) {
        return utill.QV_Get_Inst_Node_String(pNode, attr, std::string(fallback)).value_or(fallback);
    };

    if (m_pLayer.empty()) m_pLayer.resize(1);
    m_pLayer[0] = m_pText;
    t.strNode = "content";
    t.iStartAction = 1;
    t.iInitAction = m_iInst;
    t.iActionTime = 300;
    t.iPosAction = t.iPosStart = t.iPosPast = t.iPastAction = t.iPosCount = 0;
    t.iTagContinue = 0;
    t.iAction = 0;
    t.iPosStartPast = -1;
    t.iTagAction = -1;
    t.iStopTime.reset();

    t.iOrg_X = number("x", 0);
    t.iOrg_Y = number("y", 0);
    t.iOrg_Width = number("width", kStageWidth);
    t.iOrg_Height = number("height", 0);
    t.iX = t.iOrg_X;
    t.iY = std::floor(t.iOrg_Y);
    t.iWidth = t.iOrg_Width;
    // A box below the stage would be stretched to a negative height.
    t.iHeight = std::max(0.0, kStageHeight - t.iY);
    t.iColor = utill.QV_Color(number("color", 16777215));
    const stage::GlowFilter& glow = t.iColor == 0 ? m_pMyFilter_White : m_pMyFilter_Black;
    for (const auto& field : {t.MyText, t.MyText_Body, t.MyText_Line}) field->setFilters({glow});

    t.iLine = number("line", 15);
    t.MyRoot->setVisible(true);
    t.MyBack->setPosition(t.iX, t.iY);

    const ZmTextConfig config = utill.QV_Text_Config();
    const bool full = t.iHeight > kFullLayoutHeight;
    const ZmTextInset& inset = full ? config.full : config.normal;
    t.MyBack->gotoAndStop(full ? 2 : 1);
    t.iDelta_X = inset.x;
    t.iDelta_Y = inset.y;
    t.iDelta_X_P = inset.extra;
    t.MyBack->setWidth(t.iWidth);
    t.MyBack->setHeight(t.iHeight);

    stage::TextField& area = *t.MyText;
    area.setPosition(t.iX + t.iDelta_X, t.iY + t.iDelta_Y);
    area.setWidth(t.iWidth - 2 * t.iDelta_X + t.iDelta_X_P);

    t.iBgcolor = utill.QV_Color(number("bgcolor", 0));

    // An alignment the fields do not know keeps the one the previous text applied, so the fields
    // and masks always stand where one of the three puts them.
    const std::string align = text("align", "left");
    if (align != t.strAlign && alignOf(align)) {
        for (const auto& field : {t.MyText_Body, t.MyText_Line}) {
            stage::TextFormat format = field->defaultFormat();
            format.align = *alignOf(align);
            field->setDefaultFormat(format);
        }
        t.strAlign = align;
    }
    placeFields(t, m_iNormalFontsize);

    // The masks uncover whole lines at a pitch of size + 10, so the fields lay their lines out at it.
    for (const auto& field : {t.MyText, t.MyText_Body, t.MyText_Line}) {
        stage::TextFormat format = field->defaultFormat();
        format.color = t.iColor;
        if (field != t.MyText) format.lineHeight = m_iNormalFontsize + 10;
        field->setDefaultFormat(format);
    }

    t.iSpeed = number("speed", m_iBody_Speed);
    t.iEvent = number("event", m_iBody_Event);
    t.iExActive = 0;
    if (utill.QV_Check_Now_Active()) {
        t.iEvent = 2;
        t.iExActive = 1;
    }

    if (text("mode", "new") == "add") {
        keepEarlierText(t);
    } else {
        t.strOldText.clear();
        t.strOldColorText.clear();
    }
    std::string body = utill.QV_Get_Inst_Sub_String(pNode, "text", "data", std::string()).value_or("");
    body = utill.QV_Replace_Var(body);

    t.strHead.clear();
    body = ZmUtill::QV_Literal_Text(utill.QV_Assemble(body, t));
    t.strHead = ZmUtill::QV_Literal_Text(t.strHead);

    if (!t.strHead.empty()) {
        t.MyHead->setVisible(true);
        t.MyHead->setPosition(t.iX + config.headX, t.iY + config.headY);
        if (auto* name = dynamic_cast<stage::TextField*>(t.MyHead->find("MyName"))) name->setText(t.strHead);
    } else {
        t.MyHead->setVisible(false);
    }
    m_pVoice->strFile.clear();
    if (!m_pVoice->strChar.empty()) utill.QV_Voice_Proc(false);
    utill.QV_Log_Add(t.strHead, body, t.iEventLine);
    if (m_bSkipMode) {
        m_pVoice->strChar.clear();
        m_pVoice->strFile.clear();
    }

    t.strText = utill.QV_Line(body, t.iLine, area.width() - 10);
    t.strText32 = stage::toCodePoints(t.strText);
    t.strColorText = utill.QV_Replace_Color(t.colorTag, t.strText);
    for (const auto& field : {t.MyText_Body, t.MyText_Line}) field->setHtmlText(t.strOldColorText + t.strColorText);
    uncoverEarlierText(t, m_iNormalFontsize);

    m_bMulti = false;
    t.iStartTime = getNowTime();
}

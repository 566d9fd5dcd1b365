// Reserve timers: page-bound periodic triggers whose state ("time", "ptime") lives in their own
// nodes of the script, and the marking of the images a scene start keeps for a later fade-out.

#include <cmath>
#include <map>
#include <string_view>

#include "file/SaveFile/NumberList.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"

namespace {

constexpr double kIdle = 0;
constexpr double kStopped = -1;

pugi::xml_node reserves(pugi::xml_document& script) { return script.child("qvscript").child("global").child("reserve"); }

// Absent or not a number reads as idle.
double state(pugi::xml_node timer, const char* name) {
    const double value = zmReadNumber(timer.attribute(name).value());
    return std::isnan(value) ? kIdle : value;
}

void setState(pugi::xml_node timer, const char* name, double value) {
    pugi::xml_attribute attribute = timer.attribute(name);
    if (!attribute) attribute = timer.append_attribute(name);
    attribute.set_value(savefile::numberText(value).c_str());
}

void setBoth(pugi::xml_node timer, double value) {
    setState(timer, "time", value);
    setState(timer, "ptime", value);
}

// A timer's page (scene, 0-based page) and time in milliseconds as its child says, the current page
// and its index in seconds standing in for what is missing.
struct Mark {
    std::string scene;
    double page = 0;
    double ms = 0;
};

Mark mark(const ZmUtill& u, const ZmInstNode& timer, const char* child, const std::string& scene, double page) {
    return {u.QV_Get_Inst_Sub_String(timer, child, "scene", scene).value_or(scene),
            u.QV_Get_Inst_Sub_Number(timer, child, "page", page + 1) - 1,
            u.QV_Get_Inst_Sub_Number(timer, child, "time", page) * 1000};
}

// The actions of a firing, each when the timer has that child.
void runActions(ZmUtill& u, const ZmInstNode& timer) {
    auto text = [&](const char* child, const char* attr) {
        return u.QV_Get_Inst_Sub_String(timer, child, attr, "").value_or("");
    };
    if (u.QV_Get_Inst_Sub_Check(timer, "goto"))
        u.QV_Goto_Set(text("goto", "scene"), u.QV_Get_Inst_Sub_Number(timer, "goto", "page", 1) - 1);
    if (u.QV_Get_Inst_Sub_Check(timer, "func")) u.QV_Func_Set(text("func", "name"));
    if (u.QV_Get_Inst_Sub_Check(timer, "call")) u.QV_Call_Set(text("call", "name"));
    if (u.QV_Get_Inst_Sub_Check(timer, "if")) u.QV_If_Set(text("if", "name"));
    if (u.QV_Get_Inst_Sub_Check(timer, "tag")) u.QV_ProcTag_NC(text("tag", "data"));
}

}  // namespace

void ZmUtill::QV_Global_Reserve() {
    for (auto timer : reserves(*qvscript).children("node")) {
        const ZmInstNode wrapped = ZmInstNode::of(timer);
        const std::string scene = m_pParent->m_strScene;
        const double page = m_pParent->m_iPage;
        const auto now = static_cast<double>(m_pParent->m_dNowTime);
        const double t = state(timer, "time"), pt = state(timer, "ptime");

        const Mark start = mark(*this, wrapped, "start", scene, page);
        if (start.scene != scene || start.page != page) {
            if (t > 0) setBoth(timer, kIdle);
            continue;
        }
        if (t == kIdle) {
            setBoth(timer, now);  // armed; the first period counts from here
            continue;
        }
        if (!(t >= 1 && t + start.ms < now)) continue;

        setState(timer, "time", t + start.ms);  // a late frame keeps the cadence
        if (QV_Get_Inst_Sub_String(wrapped, "start", "mode", "loop") == "one") setState(timer, "time", kIdle);
        if (QV_Get_Inst_Sub_Check(wrapped, "end")) {
            const Mark end = mark(*this, wrapped, "end", scene, page);
            if (end.scene == scene && end.page == page && now - pt > end.ms) setState(timer, "time", kStopped);
        }
        runActions(*this, wrapped);
    }
}

void ZmUtill::QV_Reset_Page_Reserve() {
    for (auto timer : reserves(*qvscript).children("node")) {
        const double t = state(timer, "time");
        if (t == kIdle) setBoth(timer, kIdle);
        else setState(timer, "ptime", t);
    }
}

void ZmUtill::QV_Set_Reserve(const std::string& strName) {
    for (auto timer : reserves(*qvscript).children("node"))
        if (strName == timer.attribute("name").value() && state(timer, "time") < 1) setBoth(timer, kIdle);
}

void ZmUtill::QV_Unset_Reserve(const std::string& strName) {
    for (auto timer : reserves(*qvscript).children("node"))
        if (strName == timer.attribute("name").value()) setState(timer, "time", kStopped);
}

void ZmUtill::QV_Render_Reserve(double iPage) {
    // Backward, so that the earliest counting instruction of each name decides.
    std::map<std::string, bool, std::less<>> kept;
    const auto& images = m_pParent->m_pList_Image;
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        const double page = zmReadNumber(it->parent().attribute("id").value());
        const std::string name = it->attribute("name").value();
        const bool fadein = *it->attribute("fadein").value() != '\0';
        const bool fadeout = *it->attribute("fadeout").value() != '\0';
        if (page > iPage && fadein) kept[name] = false;
        if (page >= iPage && fadeout) kept[name] = true;
    }
    for (const auto& record : m_pLayer) {
        auto* image = dynamic_cast<ZmImageLayer*>(record.get());
        if (!image) continue;
        const auto it = kept.find(image->strID);
        image->bReserve = it != kept.end() && it->second;
    }
}

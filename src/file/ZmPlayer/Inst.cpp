// The instruction executor: once per frame it moves to the next page when the cursor has passed the
// last instruction, keeps the play bar and the last-play record up to date at a page's first
// instruction, halts once the scene's pages have run out, and starts the page's instructions in order
// for as long as none of them waits and the proceed flag stays set. The renderer carries out what it
// starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MyParticle.h"
#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmPlayer/ScenePages.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/media/Channel.h"

namespace {

constexpr const char* kStartScene = "시작장면";
constexpr const char* kIntro = "intro";
constexpr const char* kTitle = "TITLE";
constexpr double kMusicFadeMs = 1000;
constexpr double kMusicRepeats = 10000;

// What a handler did with the instruction at the cursor.
enum class Step { Hold, Pass, Started, Stop };

struct Instruction {
    ZmInstNode node;
    std::string kind;
    std::string name;
    size_t slot = scenes::kSoundSlot;
};

std::optional<double> repeatCount(double count) {
    if (count == 0) return std::nullopt;  // none: the sound stops
    return count;
}

// With reduced effects the shakes and the flashes are left out.
bool reducedAway(const std::string& name) {
    if (name.starts_with("shake")) return name != "shake_00000";
    for (int i = 16; i <= 29; ++i)
        if (name == "p" + std::to_string(i) + "(1)") return true;
    return false;
}

class Executor {
public:
    explicit Executor(ZmPlayer& player) : p_(player), u_(*player.m_pUtill) {}

    void run();

private:
    void advancePage();
    void firstInstructionBookkeeping();
    void pageStartCleanUp();
    Step handle(const Instruction& inst);

    Step background(const Instruction& inst);
    Step image(const Instruction& inst);
    Step music(const Instruction& inst);
    Step sound(const Instruction& inst);
    Step delay(const Instruction& inst);
    Step content(const Instruction& inst);
    Step jump(const Instruction& inst);
    Step choice(const Instruction& inst);
    Step waitForTap();

    double number(const Instruction& inst, const char* attribute, double fallback) const {
        return u_.QV_Get_Inst_Node_Number(inst.node, attribute, fallback);
    }
    std::string text(const Instruction& inst, const char* attribute) const {
        return u_.QV_Get_Inst_Node_String(inst.node, attribute, "").value_or("");
    }
    bool imageGate() const { return u_.QV_Render_Active_Multi("image"); }
    bool backgroundGate() const { return u_.QV_Render_Active_Multi("background"); }

    ZmPlayer& p_;
    ZmUtill& u_;
};

void Executor::run() {
    if (p_.m_iInst >= p_.m_iInstTotal) advancePage();
    if (p_.m_iInst == 0) firstInstructionBookkeeping();

    if (p_.m_iPage >= p_.m_iPageTotal) {
        if (u_.QV_Render_Active("image") || u_.QV_Render_Active("background")) return;
        p_.m_iState = 2;
        return;
    }
    if (!p_.m_bMulti) return;
    if (p_.m_pBGM->iStartAction == 1) return;  // the old music fades out, the new one loads
    pageStartCleanUp();

    while (p_.m_iInst < p_.m_iInstTotal) {
        Instruction inst;
        inst.node = u_.QV_Get_Inst_Node(p_.m_iPage, p_.m_iInst);
        if (!inst.node.empty()) {
            inst.kind = inst.node.nodes.front().name();
            inst.name = text(inst, "name");
            inst.slot = scenes::layerSlot(u_, inst.name);
        }
        switch (handle(inst)) {
            case Step::Hold:
            case Step::Stop:
                return;
            case Step::Pass:
                p_.m_iInst += 1;
                break;
            case Step::Started:
                p_.m_iInst += 1;
                if (!p_.m_bMulti) return;
                break;
        }
    }
}

void Executor::advancePage() {
    p_.m_iPage += 1;
    p_.m_iInst = 0;
    const pugi::xml_node page = scenes::page(scenes::scene(p_.qvscript, p_.m_strScene), p_.m_iPage);
    p_.m_iInstTotal = p_.m_iPage < p_.m_iPageTotal ? scenes::elementCount(page) : 0;

    const std::string comment = page.attribute("comment").value();
    if (!comment.empty()) {
        p_.QV_Comment_Proc(comment);
    } else {
        p_.m_pParticle->setParticleType(-1);
        p_.m_pVoice->strChar = "";
    }
    scenes::postPageNotices(p_, false);
    p_.m_dInstTimer = 0;
    p_.m_pText->iInitAction = -1;
    scenes::clearTextFields(*p_.m_pText);
    u_.QV_Reset_Page_Reserve();
    for (const auto& child : p_.m_pEmoticon->children())
        if (auto* clip = dynamic_cast<stage::Clip*>(child.get())) clip->gotoAndStop(1);
}

void Executor::firstInstructionBookkeeping() {
    const std::string& scene = p_.m_strScene;
    const bool titleScene = scene == kStartScene || scene == kTitle;
    if (stage::Clip* menu = p_.m_pUI->m_pMenu.get()) {
        if (stage::Node* skip = menu->find("MyMainBase.MySkipBtn")) {
            if (scene == kIntro || titleScene) {
                skip->setVisible(false);
            } else if (scene.starts_with("map")) {
                skip->setVisible(p_.m_pSav->getDundeonSkip(scene));
            } else {
                skip->setVisible(p_.m_iPage < p_.m_pSav->getSkipPage());
            }
        }
        if (stage::Node* playBar = menu->find("MyMainBase")) playBar->setVisible(scene != kIntro);
    }
    p_.m_pSav->setLastplay(titleScene ? "" : u_.QV_Get_Savedata());
}

// A page without a background of its own drops a reserved or white picture left above.
void Executor::pageStartCleanUp() {
    if (p_.m_iInst != 0) return;
    ZmBackSlot& upper = *p_.m_pBack_2;
    if (!upper.MyBack || u_.QV_Check_Inst(p_.m_iPage, "background")) return;
    if (upper.strEffect != "reserved" && upper.strObject != "__White__") return;
    for (ZmBackSlot* slot : {p_.m_pBack_1.get(), p_.m_pBack_2.get()}) {
        if (!slot->MyBack) continue;
        if (slot->MyRoot) slot->MyRoot->removeChild(slot->MyBack.get());
        slot->MyBack = nullptr;
    }
}

Step Executor::handle(const Instruction& inst) {
    const std::string& kind = inst.kind;
    if (kind == "background") return background(inst);
    if (kind == "image") return image(inst);
    if (kind == "bgm") return music(inst);
    if (kind == "sound") return sound(inst);
    if (kind == "delay") return delay(inst);
    if (kind == "content") return content(inst);
    if (kind == "goto") return jump(inst);
    if (kind == "wait") return waitForTap();
    if (kind == "switch") return choice(inst);
    return Step::Pass;
}

Step Executor::background(const Instruction& inst) {
    const double multi = number(inst, "multi", 0);
    if (multi == 0 && imageGate()) return Step::Hold;
    if (u_.QV_Render_Active("background")) return Step::Hold;
    if (p_.m_iFX != 0 && reducedAway(inst.name)) return Step::Pass;
    auto back = p_.QV_Inst_XML_Back(inst.node);
    // Nothing to show ends no transition either, so it leaves the proceed flag as it is.
    if (!back) return Step::Pass;
    scenes::storeLayer(p_, inst.slot, back);
    p_.m_bMulti = multi != 0;
    return Step::Started;
}

Step Executor::image(const Instruction& inst) {
    if (u_.QV_Render_Active_ID(inst.name)) return Step::Hold;
    const double active = number(inst, "active", 1);
    if (active == 0) return Step::Pass;
    auto layer = p_.QV_Inst_XML_Image(inst.node);
    if (!layer) return Step::Pass;
    scenes::storeImage(p_, layer);
    if (active == 2 && layer->MyImg) layer->MyImg->setVisible(false);
    return Step::Started;
}

Step Executor::music(const Instruction& inst) {
    ZmSoundSlot& bgm = *p_.m_pBGM;
    if (inst.name.empty()) {
        if (bgm.strObject.empty()) {
            if (p_.m_iPage == 0 && !bgm.strObjectPre.empty() && bgm.MyCh) bgm.MyCh->stop();
            return Step::Pass;
        }
        bgm.strObjectPre = bgm.strObject;
        bgm.strObject = "";
    } else {
        bgm.strObjectPre = bgm.strObject;
        bgm.strObject = u_.QV_Get_Layer(inst.name, "object");
        bgm.strID = inst.name;
    }
    // A time that is not a usable number ("1e999", NaN) fades over the default time.
    bgm.iActionTime = zmToInt(number(inst, "time", kMusicFadeMs), INT32_MIN, INT32_MAX).value_or(kMusicFadeMs);
    bgm.strEffect = "fade";
    bgm.iCount = repeatCount(number(inst, "count", kMusicRepeats));
    bgm.strNode = "bgm";
    bgm.iStartTime = p_.m_dNowTime;
    bgm.iStartAction = 1;
    scenes::storeLayer(p_, scenes::kMusicSlot, p_.m_pBGM);
    p_.m_iInst += 1;
    return Step::Stop;
}

Step Executor::sound(const Instruction& inst) {
    ZmSoundSlot& fx = *p_.m_pFX;
    fx.strObjectPre = fx.strObject;
    fx.strObject = inst.name.empty() ? "" : u_.QV_Get_Layer(inst.name, "object");
    fx.strID = inst.name;
    fx.iCount = repeatCount(number(inst, "count", 1));
    fx.strNode = "sound";
    fx.iStartTime = p_.m_dNowTime;
    fx.iStartAction = 1;
    scenes::storeLayer(p_, scenes::kSoundSlot, p_.m_pFX);
    return Step::Started;
}

Step Executor::delay(const Instruction& inst) {
    if (u_.QV_Check_Now_Active()) return Step::Hold;
    if (number(inst, "multi", 0) == 0 && imageGate()) return Step::Hold;
    if (backgroundGate()) return Step::Hold;
    if (text(inst, "mode") == "click") return waitForTap();

    const double time = number(inst, "time", 0);
    if (p_.m_dInstTimer == 0) p_.m_dInstTimer = p_.m_dNowTime;
    if (!(static_cast<double>(p_.m_dNowTime - p_.m_dInstTimer) > time)) return Step::Hold;
    p_.m_dInstTimer = 0;
    return Step::Pass;
}

// The confirmed tap, or fast-forward, steps the cursor on.
Step Executor::waitForTap() {
    if (!p_.m_pEvent->visible()) {
        p_.m_iEvent_Type = 0;
        p_.m_pEvent->setVisible(true);
    }
    return Step::Hold;
}

// Held until the renderer has finished the text; the next instruction starts a frame later at the
// earliest.
Step Executor::content(const Instruction& inst) {
    if (number(inst, "multi", 0) == 0 && imageGate()) return Step::Hold;
    ZmTextState& box = *p_.m_pText;
    if (box.iInitAction != p_.m_iInst) {
        p_.QV_Set_Text(inst.node);
        return Step::Stop;
    }
    if (box.iStartAction == 0) p_.m_iInst += 1;
    return Step::Stop;
}

// The cursor never passes a jump here: the jump itself, or the scene machine, moves it.
Step Executor::jump(const Instruction& inst) {
    const double multi = number(inst, "multi", 0);
    if (multi == 0 && (imageGate() || backgroundGate())) return Step::Hold;

    std::string scene = text(inst, "scene");
    double page = number(inst, "page", 1) - 1;
    const pugi::xml_node first = p_.dbscript.child("dbscript").child("first");
    if (p_.m_strScene == kIntro && p_.m_iPage == 0 && std::string_view(first.attribute("type").value()) == "debug") {
        // The start redirect of a debug build: a scene by its 0-based position, a 0-based page.
        scene.clear();
        const auto position = zmToInt(zmReadNumber(first.attribute("scene").value()), 0, INT32_MAX);
        int64_t i = 0;
        for (auto node : p_.qvscript.child("qvscript").child("scene").children("node")) {
            if (position && i++ == *position) {
                scene = node.attribute("name").value();
                break;
            }
        }
        page = zmReadNumber(first.attribute("page").value());
    }

    u_.QV_Goto_Set(scene, page);
    const auto child = [&](const char* sub, const char* attribute) {
        return u_.QV_Get_Inst_Sub_String(inst.node, sub, attribute, "").value_or("");
    };
    u_.QV_Func_Set(child("func", "name"));
    u_.QV_Call_Set(child("call", "name"));
    u_.QV_If_Set(child("if", "name"));
    u_.QV_ProcTag(child("tag", "data"));
    return Step::Stop;
}

// Only the choice's own action leaves it.
Step Executor::choice(const Instruction& inst) {
    if (number(inst, "multi", 0) == 0 && imageGate()) return Step::Hold;
    if (p_.m_pSelect->iInitAction != p_.m_iInst) {
        p_.QV_Inst_XML_Select(inst.node);
        scenes::storeLayer(p_, inst.slot, p_.m_pSelect);
        p_.m_bMulti = false;
    }
    return Step::Stop;
}

}  // namespace

void ZmPlayer::QV_Inst_XML() { Executor(*this).run(); }

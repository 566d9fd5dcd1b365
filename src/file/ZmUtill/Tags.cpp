// The inline tag language: the assembler that takes "#tag;" items out of a content text and records
// them by code-point position, the runner that acts on a position's tags when typing reaches it, and
// the tag lists that jumps, choices, widgets, condition blocks and reserve timers carry.
//
// Sections: pieces of a tag, assembly, music, sound and image tags, one tag, tag lists.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/SaveFile.h"
#include "file/ZmImageLayer.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmTextState.h"
#include "file/ZmUtill.h"
#include "stage/text/Utf8.h"

namespace {

constexpr int64_t kMusicFadeMs = 1000;
// A finite play count, not an endless flag; QV_Get_Plays() passes it through because it lies below
// its cap of 1000000.
constexpr double kMusicRepeats = 10000;
constexpr int64_t kLargestMs = int64_t{1} << 50;  // a pause or fade beyond it is no number of ours

// --- pieces of a tag ---

std::vector<std::string> split(std::string_view text, char separator) {
    // Empty pieces are kept, so the result has at least one entry and back() is valid even for an
    // empty text: "v." gives "v" and "".
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string rest(std::string_view tag, std::string_view prefix) { return std::string(tag.substr(prefix.size())); }

// Tags that fall on one position share an entry, joined by the ';' that QV_ActionTag() splits at:
// "h.a" followed by "c" at position 5 is kept there as "h.a;c".
void appendTag(std::vector<std::string>& tags, size_t at, const std::string& tag) {
    if (tags.size() <= at) tags.resize(at + 1);
    std::string& entry = tags[at];
    if (!entry.empty()) entry += ';';
    entry += tag;
}

// Says which tags wait in actionTag until typing reaches them. "w" is not listed because
// QV_Assemble() handles it earlier, with its own rule for the position.
bool isActionTag(std::string_view tag) {
    if (tag == "c" || tag == "bp" || tag == "bs" || tag == "sp" || tag == "ss") return true;
    for (std::string_view prefix : {"h.", "v.", "l.", "u.", "d.", "f.", "if.", "m.", "ra.", "rd."})
        if (tag.starts_with(prefix)) return true;
    return false;
}

bool isSpeakerTag(std::string_view tag, std::string& name) {
    for (std::string_view prefix : {"t=", "t1=", "t2=", "t3=", "t4=", "t5="}) {
        if (!tag.starts_with(prefix)) continue;
        name = rest(tag, prefix);
        return true;
    }
    return false;
}

// Chooses between the two meanings of the number in a "v." tag: 12 goes to QV_Set_Character(),
// while 3 or 18 is taken as a child position by showChild().
bool isFaceFrame(double frame) {
    return (frame >= 11 && frame <= 17) || (frame >= 21 && frame <= 27) || (frame >= 31 && frame <= 36);
}

// The depth is the index into the layer table, which grows when needed. Callers turn away depth 0
// first, and a negative depth must not get here, since the cast would make it a huge index.
void store(ZmPlayer& player, int depth, const std::shared_ptr<ZmLayer>& record) {
    const auto slot = static_cast<size_t>(depth);
    if (player.m_pLayer.size() <= slot) player.m_pLayer.resize(slot + 1);
    player.m_pLayer[slot] = record;
}

}  // namespace

// --- assembly ---

std::string ZmUtill::QV_Assemble(const std::string& strText, ZmTextState& pText) {
    // Positions count code points, not bytes, so a Korean syllable that takes three bytes in UTF-8
    // moves the position by one.
    const std::u32string text = stage::toCodePoints(strText);
    pText.iEventLine = 1;
    // The extra entry gives a tag behind the last character a place: "ab#c;" leaves "ab" with the
    // tag at position 2.
    pText.actionTag.assign(text.size() + 1, "");
    pText.colorTag.assign(text.size() + 1, "");

    std::u32string cleaned;
    size_t cut = text.find(U'#');
    cleaned.append(text, 0, cut);
    while (cut != std::u32string::npos) {
        const size_t next = text.find(U'#', cut + 1);
        const std::u32string piece = text.substr(cut + 1, next == std::u32string::npos ? next : next - cut - 1);
        // Moved on before the branches, because the plain-text case leaves by continue and would
        // otherwise meet the same piece forever.
        cut = next;

        const size_t semicolon = piece.find(U';');
        // A '#' with no ';' before the next '#' is ordinary text and gets its sign back, so "No #1
        // fan" comes out unchanged.
        if (semicolon == std::u32string::npos) {
            cleaned += U'#';
            cleaned += piece;
            continue;
        }
        const std::string tag = stage::toUtf8(piece.substr(0, semicolon));
        const std::u32string after = piece.substr(semicolon + 1);
        const size_t position = cleaned.size();
        std::string name;

        if (tag == "w") {
            // A wait always stands on a space, so the typewriter stops between words.
            size_t at = position;
            // "Hi #w;there", "Hi#w; there" and "Hi#w;there" all put the wait at position 2: on the
            // space already written, on the one about to follow, or on one added here.
            if (!cleaned.empty() && cleaned.back() == U' ') {
                at = position - 1;
            } else if (after.empty() || after.front() != U' ') {
                cleaned += U' ';
            }
            appendTag(pText.actionTag, at, tag);
            // Counting starts at 1, so a text with two waits ends at 3, the number of stretches
            // between stops.
            pText.iEventLine += 1;
        } else if (isActionTag(tag)) {
            appendTag(pText.actionTag, position, tag);
        } else if (zmReadNumber(tag) < 10) {
            if (pText.colorTag.size() <= position) pText.colorTag.resize(position + 1);
            // Replaces instead of joining: of two such number tags at one position, the later one
            // counts.
            pText.colorTag[position] = tag;
        } else if (tag.starts_with("e=")) {
            // The "e=" and "s=" tags act during assembly, not when typing reaches them, and leave
            // nothing in the tag lists. Assembling the same text again therefore runs them again.
            const std::string ending = rest(tag, "e=");
            if (ending == "0") {
                m_pParent->m_pSav->setIniData(3, 1);
            } else {
                QV_Reset_Var();
                m_pParent->m_pSav->setEndData(zmReadNumber(ending), true);
            }
        } else if (tag.starts_with("s=")) {
            m_pParent->m_pSav->setEpData(zmReadNumber(rest(tag, "s=")), true);
        } else if (isSpeakerTag(tag, name)) {
            pText.strHead = name;
        } else {
            // An unknown tag goes back into the text with its '#' and ';', so the reader sees it
            // as it was written.
            cleaned += U'#';
            cleaned += piece.substr(0, semicolon + 1);
        }
        cleaned += after;
    }
    return stage::toUtf8(cleaned);
}

void ZmUtill::QV_ActionTag(const std::string& strTags, int64_t iPos) {
    ZmTextState& text = *m_pParent->m_pText;
    // The position acted on last is remembered, so repeated calls while typing stands still run
    // its tags once.
    if (strTags.empty() || iPos == text.iTagAction) return;
    for (const std::string& tag : split(strTags, ';')) QV_ActionTagOne(tag);
    text.iTagAction = iPos;
    // Asked after the whole list has run, so a single tag that started something is enough.
    // Setting iEvent this late also keeps it from affecting a "w" in the same list.
    if (QV_Check_Now_Active()) {
        text.iEvent = 2;
        text.iExActive = 1;
    } else {
        text.iExActive = 0;
    }
}

// --- music, sound and image tags ---

namespace {

// The page's instruction of that kind at the first of the two positions that holds one.
ZmInstNode pageInstruction(const ZmUtill& utill, double page, double first, std::string_view kind) {
    // Music searches from 0 and accepts index 0 or 1; sound searches from 1 and accepts 1 or 2. An
    // instruction of another kind at the first position is passed over.
    for (double index : {first, first + 1}) {
        ZmInstNode node = utill.QV_Get_Inst_Node(page, index);
        if (!node.empty() && kind == node.nodes.front().name()) return node;
    }
    return {};
}

// Only marks the change in the slot; nothing is loaded or played here. The old object must be
// saved before it is overwritten, and an empty new object means stop.
void startChange(ZmSoundSlot& slot, const std::string& object, const ZmPlayer& player) {
    slot.strObjectPre = slot.strObject;
    slot.strObject = object;
    slot.iStartTime = player.m_dNowTime;
    slot.iStartAction = 1;
}

void musicStart(ZmUtill& utill, ZmPlayer& player) {
    const ZmInstNode node = pageInstruction(utill, player.m_iPage, 0, "bgm");
    if (node.empty()) return;
    const std::string name = utill.QV_Get_Inst_Node_String(node, "name", std::string()).value_or("");
    const int depth = utill.QV_Get_Layer_Depth(name);
    // Leaving before the slot is touched keeps the current music as it is when the name has no
    // depth.
    if (depth == 0) return;
    ZmSoundSlot& bgm = *player.m_pBGM;
    startChange(bgm, utill.QV_Get_Layer(name, "object"), player);
    // The slot is found by its id again when a stop tag fades this music out.
    bgm.strID = name;
    const double time = utill.QV_Get_Inst_Node_Number(node, "time", kMusicFadeMs);
    // A time that the conversion rejects falls back to 1000, while a negative one within the
    // limits is passed on.
    bgm.iActionTime = zmToInt(time, -kLargestMs, kLargestMs).value_or(kMusicFadeMs);
    bgm.strEffect = "fade";
    bgm.iCount = kMusicRepeats;
    bgm.strNode = "bgm";
    // The table shares the player's own slot instead of a copy, so a later stop changes the very
    // record stored here.
    store(player, depth, player.m_pBGM);
}

void musicStop(ZmUtill& utill, ZmPlayer& player) {
    ZmSoundSlot& bgm = *player.m_pBGM;
    // A stop empties strObject, so a second "bs" ends here and does not start the fade over.
    if (bgm.strObject.empty()) return;
    const int depth = utill.QV_Get_Layer_Depth(bgm.strID);
    if (depth == 0) return;
    startChange(bgm, "", player);
    bgm.iActionTime = kMusicFadeMs;
    bgm.strEffect = "fade";
    bgm.iCount = kMusicRepeats;
    bgm.strNode = "bgm";
    store(player, depth, player.m_pBGM);
}

void soundStart(ZmUtill& utill, ZmPlayer& player) {
    const ZmInstNode node = pageInstruction(utill, player.m_iPage, 1, "sound");
    if (node.empty()) return;
    const std::string name = utill.QV_Get_Inst_Node_String(node, "name", std::string()).value_or("");
    const int depth = utill.QV_Get_Layer_Depth(name);
    if (depth == 0) return;
    ZmSoundSlot& fx = *player.m_pFX;
    startChange(fx, utill.QV_Get_Layer(name, "object"), player);
    fx.strID = name;
    // Asks for one play where music asks for 10000, and sets no effect or action time.
    fx.iCount = 1;
    fx.strNode = "sound";
    store(player, depth, player.m_pFX);
}

void soundStop(ZmUtill& utill, ZmPlayer& player) {
    ZmSoundSlot& fx = *player.m_pFX;
    const int depth = utill.QV_Get_Layer_Depth(fx.strID);
    if (depth == 0) return;
    startChange(fx, "", player);
    fx.iCount = 1;
    fx.strNode = "sound";
    store(player, depth, player.m_pFX);
}

// Null for an unknown id as well as for a layer that is not an image. The pointer owns nothing, so
// look it up again after a call that may replace the record.
ZmImageLayer* imageOf(const ZmUtill& utill, const std::string& id) {
    return dynamic_cast<ZmImageLayer*>(utill.QV_Get_Layer_From_ID(id).get());
}

// Shows one child picture by its position and hides the others; nothing for a position it lacks.
void showChild(stage::Node& image, double frame) {
    auto* pictures = dynamic_cast<stage::Container*>(&image);
    if (!pictures || frame != std::floor(frame)) return;
    // Three children allow positions 0 to 2; with no children the upper bound is -1 and nothing
    // fits. Returning before the loop leaves the picture now showing in place.
    const auto index = zmToInt(frame, 0, int64_t{pictures->numChildren()} - 1);
    if (!index) return;
    for (const auto& child : pictures->children()) child->setVisible(false);
    pictures->children()[static_cast<size_t>(*index)]->setVisible(true);
}

}  // namespace

// --- one tag ---

void ZmUtill::QV_ActionTagOne(const std::string& strTag) {
    ZmPlayer& player = *m_pParent;
    ZmTextState& text = *player.m_pText;
    const std::string_view tag = strTag;
    // Used by the tags that carry a number. Tags with just a name take rest() instead, which keeps
    // dots, so "l.a.b" names "a.b".
    const std::vector<std::string> parts = split(tag, '.');

    if (tag == "c") {
        text.iTagContinue = 1;
    } else if (tag == "w") {
        // QV_ActionTag() sets iEvent to 2 while something is active, and a wait reached in that
        // state is dropped.
        if (text.iEvent != 2) text.iTagWait = 1;
    } else if (tag == "bp") {
        musicStart(*this, player);
    } else if (tag == "bs") {
        musicStop(*this, player);
    } else if (tag == "sp") {
        soundStart(*this, player);
    } else if (tag == "ss") {
        soundStop(*this, player);
    } else if (tag.starts_with("d.")) {
        const double seconds = zmReadNumber(parts[1]);
        // The tag gives seconds and the clock runs in milliseconds: "d.2" sets iStopTime 2000 past
        // m_dNowTime. A number out of range leaves iStopTime alone.
        if (const auto ms = zmToInt(seconds * 1000, -kLargestMs, kLargestMs)) text.iStopTime = player.m_dNowTime + *ms;
    } else if (tag.starts_with("v.")) {
        // The id comes last in both forms: "v.hero" just shows the picture, "v.12.hero" also picks
        // a frame.
        if (parts.size() > 3) return;
        const std::string& id = parts.back();
        if (id.empty()) return;
        const ZmImageLayer* image = imageOf(*this, id);
        if (image && image->MyImg) {
            image->MyImg->setVisible(true);
        } else {
            QV_Render_View(id);
            // Looked up again because QV_Render_View() may have put a new record under this id;
            // the check below covers the case where it made no picture.
            image = imageOf(*this, id);
        }
        if (parts.size() < 3 || !image || !image->MyImg) return;
        const double frame = zmReadNumber(parts[1]);
        if (isFaceFrame(frame)) {
            QV_Set_Character(image->MyImg, id, -1, frame);
        } else {
            showChild(*image->MyImg, frame);
        }
    } else if (tag.starts_with("l.")) {
        // A bare "l." has no name and starts nothing; the other name tags test the same way.
        if (const std::string name = rest(tag, "l."); !name.empty()) QV_Call_Set(name);
    } else if (tag.starts_with("u.")) {
        if (const std::string name = rest(tag, "u."); !name.empty()) QV_Call_Del(name);
    } else if (tag.starts_with("f.")) {
        if (const std::string name = rest(tag, "f."); !name.empty()) QV_Func_Set(name);
    } else if (tag.starts_with("if.")) {
        if (const std::string name = rest(tag, "if."); !name.empty()) QV_If_Set(name);
    } else if (tag.starts_with("m.")) {
        // "m.S" or "m.P.S". An empty scene would leave the scene machine nothing to change to, and
        // play would stall on a scene that does not exist.
        if (parts.size() > 3 || parts.back().empty()) return;
        player.m_pSav->setSkipPage();
        // An empty scene name marks the jump as pending: currentScene() finds nothing, and a save
        // made now stores m_strSceneNext as the place to resume.
        player.m_strScene = "";
        player.m_strSceneNext = parts.back();
        // "m.3.intro" enters scene intro at page 3, "m.intro" at page 1.
        player.m_iPageNext = parts.size() == 3 ? zmReadNumber(parts[1]) : 1;
    } else if (tag.starts_with("h.")) {
        const std::string id = rest(tag, "h.");
        // Holding a share of the record keeps the image pointer below valid while QV_Render_Hide()
        // works on the layer.
        const auto record = QV_Get_Layer_From_ID(id);
        if (!record) return;
        auto* image = dynamic_cast<ZmImageLayer*>(record.get());
        if (image && image->iActionTag == 1) {
            QV_Render_Hide(id);
        } else if (image && image->MyImg) {
            image->MyImg->setVisible(false);
        }
    } else if (tag.starts_with("ra.")) {
        if (const std::string name = rest(tag, "ra."); !name.empty()) QV_Set_Reserve(name);
    } else if (tag.starts_with("rd.")) {
        if (const std::string name = rest(tag, "rd."); !name.empty()) QV_Unset_Reserve(name);
    }
}

// --- tag lists ---

namespace {

// Waits, continues and pauses only mean something inside a text.
bool textOnly(std::string_view item, bool strict) {
    // Items still carry their '#' here. The strict mode matches "#d" and "#if" exactly, so "#if.x"
    // runs in both modes.
    if (item == "#c" || item == "#w" || item.starts_with("#d.")) return true;
    return strict && (item == "#d" || item == "#if");
}

void runList(ZmUtill& utill, const std::string& list, bool strict) {
    if (list.empty()) return;
    for (const std::string& item : split(list, ';')) {
        // Unlike the lists built by QV_Assemble(), these need a '#' on each item: "#h.a;#c;x" runs
        // just "h.a". The empty item after a closing ';' drops out here too.
        if (!item.starts_with('#') || textOnly(item, strict)) continue;
        utill.QV_ActionTagOne(item.substr(1));
    }
}

}  // namespace

// Tag lists run at once and apart from typing: the last acted position and iExActive are not
// updated here, as QV_ActionTag() does.
void ZmUtill::QV_ProcTag(const std::string& strTags) { runList(*this, strTags, false); }

void ZmUtill::QV_ProcTag_NC(const std::string& strTags) { runList(*this, strTags, true); }

// Background transitions between the two slots: the set-up of a background instruction (plain and
// mask entrances and exits, covers, motion and tint), the renderer's per-frame advance (fade, wipe
// through the mask's animated alpha offset, motion shaping) and the full-screen black of scene fades.

#include <algorithm>
#include <cmath>
#include <limits>

#include "file/ZmBackSlot.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/clips/ClipLibrary.h"

namespace {

// Stored as the upper slot's strObject when a white exit leaves its cover there. It is no picture
// name, so the set-up removes such a cover instead of attaching it again to the lower slot.
constexpr const char* kWhiteMark = "__White__";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2^40 ms. A time or move beyond it fails zmToInt and becomes 0; it is not cut down to the limit.
constexpr int64_t kLongestMs = int64_t{1} << 40;

struct EffectName {
    const char* name;
    double mask;
};
constexpr EffectName kEffects[] = {
    {"hfade", 1},   {"vfade", 2},  {"hblind", 3}, {"vblind", 4},  {"hcurtain", 5}, {"vcurtain", 6}, {"hdoor", 7},
    {"vdoor", 8},   {"circle", 9}, {"four", 10},  {"clock", 11},  {"dust", 12},    {"mirage", 13},  {"water", 14},
    {"star", 15},   {"drop", 16},  {"vortex", 17}, {"lens", 18},  {"flare", 19},
};
// Offsets for one swing, picked by the progress modulo 10. They sum to zero, so the picture shakes
// around its path without drifting.
constexpr double kQuakeBand[10] = {1.5, 3, 4, 3, 1.5, -1.5, -3, -4, -3, -1.5};

// Tries the names first, then reads the text itself as a mask number. NaN means no mask, and the
// set-up and the renderer both branch on it.
double maskNumber(const ZmUtill& u, const std::string& effect) {
    for (const EffectName& e : kEffects)
        if (effect == e.name) return e.mask;
    return u.QV_Str_To_Number(effect, kNaN);
}

// Leaves strObject as it was, so whether a slot holds a picture must be judged by MyBack, not by
// the name.
void removePicture(ZmBackSlot& slot) {
    if (!slot.MyBack) return;
    if (slot.MyRoot) slot.MyRoot->removeChild(slot.MyBack.get());
    slot.MyBack = nullptr;
}

// The offset of -640, -360 centres a 1280 x 720 cover on the root's origin. If the clip cannot be
// made, an empty container stands in, so MyBack is still set; without a root the slot is left
// unchanged.
void putCover(ZmPlayer& p, ZmBackSlot& slot, bool white) {
    std::shared_ptr<stage::Container> cover;
    if (p.m_pClips) cover = std::dynamic_pointer_cast<stage::Container>(p.m_pClips->make(white ? "MyWhite" : "MyBlack"));
    if (!cover) cover = std::make_shared<stage::Container>();
    cover->setPosition(-640, -360);
    if (!slot.MyRoot) return;
    if (slot.MyRoot->numChildren() > 2) slot.MyRoot->removeChildAt(1);
    slot.MyRoot->insertChild(cover, 1);
    slot.MyBack = std::move(cover);
}

// A child's number, its default also for text that is not a number.
double subNumber(const ZmUtill& u, const ZmInstNode& node, const char* sub, const char* attr, double fallback) {
    const double value = u.QV_Get_Inst_Sub_Number(node, sub, attr, fallback);
    return std::isnan(value) ? fallback : value;
}

// w and h are percentages of the 1280 x 720 stage and d is the rotation; the defaults describe a
// picture at rest.
struct Motion {
    double x = 0, y = 0, w = 100, h = 100, d = 0;
    std::string option = "none";
};

Motion readMotion(const ZmUtill& u, const ZmInstNode& node, const char* sub, bool halve) {
    Motion m;
    m.x = subNumber(u, node, sub, "x", 0);
    m.y = subNumber(u, node, sub, "y", 0);
    double width = subNumber(u, node, sub, "width", 1280);
    double height = subNumber(u, node, sub, "height", 720);
    // Width alone decides, and both sides are halved: 3840 x 2160 becomes 1920 x 1080, which is
    // 150 percent each way. Without halving the same numbers would give 300.
    if (halve && width > 2560) {
        width /= 2;
        height /= 2;
    }
    m.w = width * 100 / 1280;
    m.h = height * 100 / 720;
    m.d = subNumber(u, node, sub, "rotate", 0);
    m.option = u.QV_Get_Inst_Sub_String(node, sub, "option", std::string("none")).value_or("none");
    return m;
}

// Starts from the picture's present transform so its alpha parts survive. A channel of 51 becomes
// a multiplier of 0.2.
void tint(ZmBackSlot& slot) {
    if (!slot.MyBack) return;
    stage::ColorTransform ct = slot.MyBack->colorTransform();
    const bool plain = slot.iR == 255 && slot.iG == 255 && slot.iB == 255;
    ct.redMultiplier = plain ? 1 : slot.iR / 255;
    ct.greenMultiplier = plain ? 1 : slot.iG / 255;
    ct.blueMultiplier = plain ? 1 : slot.iB / 255;
    slot.MyBack->setColorTransform(ct);
}

void rest(stage::Node& picture) {
    picture.setPosition(0, 0);
    picture.setScaleX(1);
    picture.setScaleY(1);
    picture.setRotation(0);
}

// q is progress in percent and may pass 100, as "over" does on purpose; dx and dy are added to the
// position separately.
struct Shaped {
    double q = 0;
    double dx = 0, dy = 0;  // quake
};

// The motion's progress from the move delay or lead and the option; caps the stored move.
Shaped shape(ZmBackSlot& r, double elapsed, double p, const std::string& option) {
    const double total = static_cast<double>(r.iActionTime);
    double q = p;
    if (r.iActionMove > 0) {
        // A positive move is a delay. With a time of 1000 and a move of 400, the span is 600, so
        // 700 ms in gives (700 - 400) * 100 / 600 = 50.
        r.iActionMove = std::min(r.iActionMove, r.iActionTime);
        const double span = total - static_cast<double>(r.iActionMove);
        // A move that fills the whole time holds the start until the end.
        q = span > 0 ? (elapsed - static_cast<double>(r.iActionMove)) * 100 / span : (elapsed < total ? 0 : 100);
        q = std::max(q, 0.0);
    } else if (r.iActionMove < 0) {
        // A negative move is a lead: the motion ends early and then holds. With 1000 and -400, 300
        // ms gives 50, and from 600 ms on q stays 100.
        r.iActionMove = std::max(r.iActionMove, -r.iActionTime);
        const double span = total + static_cast<double>(r.iActionMove);
        q = span > 0 ? elapsed * 100 / span : 100;
        q = std::min(q, 100.0);
    }
    Shaped s;
    const auto quake = [&](double factor) {
        // A q of 37 falls in band 7, which is -4, so "hquake" shifts by -8 and "hquake4" by -32. A
        // NaN remainder falls back to band 0, keeping the index inside the table.
        const auto band = zmToInt(std::floor(std::fmod(std::max(q, 0.0), 10)), 0, 9).value_or(0);
        return kQuakeBand[band] * factor;
    };
    // At q = 50, "accel" gives 25 and "decel" 75. "over" climbs to 120 at q = 60 and comes back to
    // 100 at the end. The quakes leave q alone, so the motion beneath them stays linear.
    if (option == "accel") q = q * q / 100;
    else if (option == "decel") q = 100 - (100 - q) * (100 - q) / 100;
    else if (option == "hquake") s.dx = quake(2);
    else if (option == "hquake2") s.dx = quake(4);
    else if (option == "hquake4") s.dx = quake(8);
    else if (option == "vquake") s.dy = quake(2);
    else if (option == "vquake2") s.dy = quake(4);
    else if (option == "vquake4") s.dy = quake(8);
    else if (option == "over") q = q < 60 ? 2 * q : 120 - (q - 60) / 40 * 20;
    // Snaps rounding leftovers to 100, because a mask transition ends on s.q >= 100.
    if (q > 99.99 && q < 100) q = 100;
    s.q = q;
    return s;
}

// Runs from the stored start pose to rest. With ifi_w at 150 and q at 50 the scale is 1.25; a q of
// 120 makes left negative, so an ifi_x of 200 overshoots to -40.
void moveIn(const ZmBackSlot& r, const Shaped& s) {
    if (!r.MyBack) return;
    const double left = (100 - s.q) / 100;
    r.MyBack->setPosition(r.ifi_x * left + s.dx, r.ifi_y * left + s.dy);
    r.MyBack->setScaleX((100 + (r.ifi_w - 100) * left) / 100);
    r.MyBack->setScaleY((100 + (r.ifi_h - 100) * left) / 100);
    r.MyBack->setRotation(r.ifi_d * left);
}

// The mirror of moveIn: starts at rest and reaches the stored end pose at q = 100, so an ifo_x of
// 200 stands at 50 when q is 25.
void moveOut(const ZmBackSlot& r, const Shaped& s) {
    if (!r.MyBack) return;
    const double done = s.q / 100;
    r.MyBack->setPosition(r.ifo_x * done + s.dx, r.ifo_y * done + s.dy);
    r.MyBack->setScaleX((100 + (r.ifo_w - 100) * done) / 100);
    r.MyBack->setScaleY((100 + (r.ifo_h - 100) * done) / 100);
    r.MyBack->setRotation(r.ifo_d * done);
}

bool fades(const std::string& effect) { return effect == "fade" || effect == "white"; }

}  // namespace

// Prepares both slots and returns the record that QV_Render_Back will advance: the upper slot for
// an entrance, the lower one for an exit, where the upper holds a cover. When both attributes are
// present, "fadein" wins over "fadeout". A "reserved" effect returns null and changes nothing but
// the upper slot's strEffect.
std::shared_ptr<ZmBackSlot> ZmPlayer::QV_Inst_XML_Back(const ZmInstNode& pNode) {
    ZmUtill& u = *m_pUtill;
    ZmBackSlot& lower = *m_pBack_1;
    ZmBackSlot& upper = *m_pBack_2;

    const std::string strID = u.QV_Get_Inst_Node_String(pNode, "name", std::nullopt).value_or("");
    const std::string object = strID.empty() ? "" : u.QV_Get_Layer(strID, "object");
    std::string mode = "in";
    std::string effect;
    if (auto in = u.QV_Get_Inst_Node_String(pNode, "fadein", std::nullopt)) {
        effect = *in;
    } else if (auto out = u.QV_Get_Inst_Node_String(pNode, "fadeout", std::nullopt)) {
        effect = *out;
        mode = "out";
    } else {
        effect = "none";
    }
    // A non-zero m_iFX replaces masks and "none" alike with a fade. The default times below look
    // at the replaced name, so an instruction without an effect then takes 1000 ms instead of 0.
    if (m_iFX != 0 && effect != "white" && effect != "reserved") effect = "fade";
    if (effect == "reserved") {
        upper.strEffect = "reserved";
        return nullptr;
    }

    double mask = maskNumber(u, effect);
    // "hfade" with a negative time also ends up as 21 further down, but does not count as white.
    const bool whiteMask = mask == 21 || mask == 23;  // as written, before the second set's raise
    const bool isMask = !std::isnan(mask);
    double time = 0;
    std::shared_ptr<ZmBackSlot> record;
    Motion motion;

    if (!isMask && mode == "in") {
        if (upper.MyMask) upper.MyMask->setAlpha(0);
        // Must come before the test of upper.MyBack, or the mark would be attached to the lower
        // slot as though it named a picture.
        if (upper.strObject == kWhiteMark) removePicture(upper);
        removePicture(lower);
        if (effect == "white") {
            putCover(*this, lower, true);
            removePicture(upper);
        } else if (upper.MyBack) {
            // The old picture moves down by being attached again under its name, which frees the
            // upper slot for the new one. For a white entrance the lower slot holds a white cover
            // instead.
            u.QV_Attach_Background(lower, upper.strObject, 1);
            removePicture(upper);
        }
        if (!object.empty()) u.QV_Attach_Background(upper, object, 0);
        motion = readMotion(u, pNode, "fadein", true);
        time = u.QV_Get_Inst_Node_Number(pNode, "time", effect == "none" ? 0 : 1000);
        record = m_pBack_2;
    } else if (!isMask) {
        removePicture(lower);
        removePicture(upper);
        // For an exit the leaving picture sits in the lower slot, and the renderer raises the
        // alpha of the cover placed in the upper one.
        u.QV_Attach_Background(lower, object, 1);
        if (effect == "white") {
            putCover(*this, upper, true);
            upper.strObject = kWhiteMark;
        } else {
            putCover(*this, upper, false);
        }
        motion = readMotion(u, pNode, "fadeout", true);
        time = u.QV_Get_Inst_Node_Number(pNode, "time", effect == "none" ? 0 : 500);
        record = m_pBack_1;
    } else {
        removePicture(lower);
        if (mode == "in") {
            if (upper.strObject == kWhiteMark) removePicture(upper);
            if (upper.MyBack) {
                u.QV_Attach_Background(lower, upper.strObject, 1);
                removePicture(upper);
            } else if (whiteMask) {
                putCover(*this, lower, true);
            }
            if (!object.empty()) u.QV_Attach_Background(upper, object, 1);
        } else {
            if (upper.strObject == kWhiteMark) {
                removePicture(upper);
            } else if (upper.MyBack) {
                u.QV_Attach_Background(lower, upper.strObject, 1);
                removePicture(upper);
            }
            if (!object.empty()) putCover(*this, upper, whiteMask);
        }
        time = u.QV_Get_Inst_Node_Number(pNode, "time", 500);
        // A negative time selects the second set of masks: "hfade" at -500 becomes mask 21, and
        // the duration is stored as 500 further down. Mask 0 is not raised.
        if (time < 0 && mask != 0) mask += 20;
        u.QV_Attach_Mask(upper, mask);
        motion = mode == "in" ? readMotion(u, pNode, "fadein", true) : readMotion(u, pNode, "fadeout", false);
        record = mode == "in" ? m_pBack_2 : m_pBack_1;
    }

    ZmBackSlot& r = *record;
    if (mode == "in") {
        r.ifi_x = motion.x, r.ifi_y = motion.y, r.ifi_w = motion.w, r.ifi_h = motion.h, r.ifi_d = motion.d;
        r.strfi_o = motion.option;
    } else {
        r.ifo_x = motion.x, r.ifo_y = motion.y, r.ifo_w = motion.w, r.ifo_h = motion.h, r.ifo_d = motion.d;
        r.strfo_o = motion.option;
    }

    // The lower slot inherits the upper's colour before the new one overwrites it, so a picture
    // that moved down keeps its tint. tint works on MyBack, so both calls must follow the
    // attaching above.
    lower.iR = upper.iR, lower.iG = upper.iG, lower.iB = upper.iB;
    upper.iR = u.QV_Get_Inst_Node_Number(pNode, "r", 255);
    upper.iG = u.QV_Get_Inst_Node_Number(pNode, "g", 255);
    upper.iB = u.QV_Get_Inst_Node_Number(pNode, "b", 255);
    tint(lower);
    tint(upper);

    r.strEffect = effect;
    r.iEffect = mask;
    r.strMode = mode;
    // NaN or an oversized time becomes 0, which the renderer treats as 100 percent at once.
    r.iActionTime = zmToInt(std::fabs(time), 0, kLongestMs).value_or(0);
    r.iActionMove = zmToInt(u.QV_Get_Inst_Node_Number(pNode, "move", 0), -kLongestMs, kLongestMs).value_or(0);
    r.iStartTime = getNowTime();
    r.iStartAction = 1;
    r.strID = strID;
    r.iMulti = u.QV_Get_Inst_Node_Number(pNode, "multi", 0);
    // For an entrance this is the upper slot's name, which the next instruction uses to attach the
    // picture to the lower slot.
    r.strObject = object;
    r.strNode = "background";
    return record;
}

// Works with two measures of progress: p is plain elapsed time, and s.q is the same after move and
// option have shaped it. Plain effects fade and end by p and use s just for motion; mask effects
// take motion, wipe and ending from s.q.
void ZmPlayer::QV_Render_Back(ZmBackSlot& pBack, size_t iDepth) {
    ZmBackSlot& lower = *m_pBack_1;
    ZmBackSlot& upper = *m_pBack_2;
    ZmBackSlot& r = pBack;
    const double elapsed = static_cast<double>(m_dNowTime - r.iStartTime);
    const double p = r.iActionTime == 0 ? 100 : elapsed * 100 / static_cast<double>(r.iActionTime);
    const bool in = r.strMode != "out";
    const Shaped s = shape(r, elapsed, p, in ? r.strfi_o : r.strfo_o);

    const auto finish = [&] {
        r.iStartAction = 0;
        m_bMulti = true;
    };

    if (std::isnan(r.iEffect)) {
        if (in) {
            // Ending by p means that a delay or curve cannot prolong a plain entrance. The lower
            // picture goes once the upper one is opaque and at rest.
            if (p >= 100) {
                if (r.MyBack) {
                    r.MyBack->setAlpha(1);
                    rest(*r.MyBack);
                }
                finish();
                removePicture(lower);
                return;
            }
            if (r.MyBack) r.MyBack->setAlpha(fades(r.strEffect) ? p / 100 : 1);
            moveIn(r, s);
            return;
        }
        if (p >= 100) {
            if (r.MyBack) {
                r.MyBack->setAlpha(0);
                rest(*r.MyBack);
            }
            finish();
            // After a white exit the cover and the layer entry stay, and the next background
            // instruction takes the cover away. Other exits clear the entry and empty both slots.
            if (upper.strObject == kWhiteMark) return;
            if (iDepth < m_pLayer.size()) m_pLayer[iDepth] = nullptr;
            if (lower.MyBack) {
                removePicture(lower);
                removePicture(upper);
            }
            return;
        }
        // Here the alpha belongs to the cover, while moveOut shifts the picture beneath it. An
        // effect that does not fade keeps the cover invisible until the end.
        if (upper.MyBack) upper.MyBack->setAlpha(fades(r.strEffect) ? p / 100 : 0);
        moveOut(r, s);
        return;
    }

    if (in)
        moveIn(r, s);
    else
        moveOut(r, s);
    if (s.q >= 100) {
        finish();
        removePicture(lower);
        // After an exit r is the lower slot, whose picture was just removed, so this applies to
        // entrances.
        if (r.MyBack) rest(*r.MyBack);
        // Detaches the mask and drops the bitmap caches, so the finished picture shows whole.
        // Hiding the mask also re-arms the first-frame set-up below for the next wipe.
        if (upper.MyBack) {
            upper.MyBack->setMask(nullptr);
            upper.MyBack->setCacheAsBitmap(false);
            upper.MyBack->setAlpha(1);
        }
        if (upper.MyMask) {
            upper.MyMask->setVisible(false);
            upper.MyMask->setCacheAsBitmap(false);
        }
        if (!in) removePicture(upper);
        return;
    }
    // Without a mask picture (an unknown number or one not loaded yet) the wipe runs as a fade.
    if (!upper.MyMask || upper.MyMask->numChildren() == 0) {
        if (upper.MyBack) upper.MyBack->setAlpha(std::clamp(s.q, 0.0, 100.0) / 100);
        return;
    }
    // The mask's visibility doubles as the sign that the wipe has been set up, so this runs on its
    // first frame and is skipped on later ones.
    if (!upper.MyMask->visible()) {
        upper.MyMask->setVisible(true);
        upper.MyMask->setCacheAsBitmap(true);
        if (upper.MyBack) {
            upper.MyBack->setCacheAsBitmap(true);
            upper.MyBack->setMask(upper.MyMask);
        }
    }
    stage::ColorTransform ct = upper.MyMask->colorTransform();
    // Sweeps the offset from -255 at q = 0 to just under 257. At q = 25 it is -127: with a
    // multiplier of 1, a mask pixel of alpha 200 shows at 73 and one of 100 is still clear, so the
    // denser parts of the mask open first.
    ct.alphaOffset = s.q * 512 / 100 - 255;
    upper.MyMask->setColorTransform(ct);
}

// Values of 100 or more, and NaN, give full black. The cover is made visible even at 0 percent,
// where its alpha is 0, and is not hidden again here.
void ZmPlayer::QV_Effect_Back_Full(double iPercent, double) {
    m_pFullBack->setAlpha(iPercent < 100 ? iPercent / 100 : 1);
    m_pFullBack->setVisible(true);
}

// Image layers: the image instruction's set-up (slot, display object, placement, tint, timing,
// entrance and leave geometry) and the renderer's image branch (frame animation, a call image's
// automatic leave, the entrance and leave with their motion options and mirroring).

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/display/Button.h"

namespace {

constexpr double kStageWidth = 1280, kStageHeight = 720;
constexpr double kWideWidth = 2560;  // start or end sizes above this are halved
constexpr int64_t kFadeMs = 1000;
constexpr int64_t kCallTimeMs = 1000;
// Read from the cloth or face attribute, this number is treated as 0.
constexpr double kUnsetFace = -12851;
constexpr std::array<std::string_view, 5> kWideOverlays = {"65", "E투명검정[1]", "E투명붉은", "E투명흰", "c_quorvel"};

bool isWidget(const std::string& type) { return type == "input" || type == "output" || type == "timer"; }

// The quarter-range limits leave room to add or subtract a few of these times without overflow.
// Where zmToInt yields nothing, the time is 0.
int64_t millis(double value) { return zmToInt(value, INT64_MIN / 4, INT64_MAX / 4).value_or(0); }

// Shake in pixels by the progress's last digit.
double shake(double p) {
    // Ten steps make one swing to each side, so a motion from 0 to 100 swings ten times. Progress
    // 23 has the digit 3 and gives 3 pixels.
    constexpr std::array<double, 10> table = {1.5, 3, 4, 3, 1.5, -1.5, -3, -4, -3, -1.5};
    const double digit = std::fmod(p, 10);
    const auto index = zmToInt(std::floor(digit), 0, 9).value_or(9);
    return table[static_cast<size_t>(index)];
}

// p is a percentage and may pass 100 with the "over" option. dx and dy are pixels added on top of
// the travelled position.
struct Motion {
    double p = 0;
    double dx = 0, dy = 0;
};

// The motion's progress: the move share, then the option's curve and shake.
Motion motion(const ZmImageLayer& image, int64_t now, const std::string& option) {
    // The time must be above 0 here, as it is a divisor. QV_Render_Image sees to that: with no
    // time its own progress is 100 and it returns before calling this.
    const int64_t time = std::max<int64_t>(0, image.iActionTime);
    const int64_t move = std::clamp(image.iActionMove, -time, time);
    const double elapsed = static_cast<double>(now - image.iStartTime);
    Motion m;
    m.p = elapsed * 100 / static_cast<double>(time);
    // A positive move holds the start pose first, and a negative one arrives early and waits. With
    // time 1000 and move 400, 700 ms give 300 * 100 / 600 = 50. With move -400, 300 ms give 50 and
    // the end is reached at 600 ms. The equal cases are split off to avoid a division by zero.
    if (move > 0)
        m.p = time == move ? 0 : std::max(0.0, (elapsed - static_cast<double>(move)) * 100 / static_cast<double>(time - move));
    else if (move < 0)
        m.p = time + move == 0 ? 100 : std::min(100.0, elapsed * 100 / static_cast<double>(time + move));
    else
        m.p = (elapsed - static_cast<double>(image.iDelayTime)) * 100 / static_cast<double>(time);

    // Halfway through, "accel" has covered 25 percent and "decel" 75.
    if (option == "accel") m.p = m.p * m.p / 100;
    else if (option == "decel") m.p = 100 - (100 - m.p) * (100 - m.p) / 100;
    else if (option.starts_with("hquake") || option.starts_with("vquake")) {
        // The progress stays linear and only an offset is added, to dy for "hquake" and to dx for
        // "vquake". A digit of 2 gives 4 pixels, or 16 with the suffix 4.
        double s = shake(m.p);
        if (option.ends_with("2")) s *= 2;
        else if (option.ends_with("4")) s *= 4;
        (option[0] == 'h' ? m.dy : m.dx) = s;
    } else if (option == "over") {
        // Runs past the target and comes back: 30 gives 60, 60 gives 120, 80 gives 110 and 100
        // gives 100. Both halves meet at 120, so there is no jump.
        m.p = m.p < 60 ? 2 * m.p : 120 - (m.p - 60) / 40 * 20;
    }
    // Snaps rounding remainders to the exact end.
    if (m.p > 99.99 && m.p < 100) m.p = 100;
    return m;
}

// Rotation and scale are reset before the size is set, because width and height depend on the
// node's current transform. Mirroring then flips the scale that the size produced, and the
// rotation goes on last. Another order would distort a turned or mirrored picture.
void place(stage::Node& node, const std::string& invert, double x, double y, double w, double h, double rotation) {
    node.setPosition(x, y);
    node.setRotation(0);
    node.setScaleX(1);
    node.setScaleY(1);
    node.setWidth(w);
    node.setHeight(h);
    if (invert.find('w') != std::string::npos) node.setScaleX(-node.scaleX());
    if (invert.find('h') != std::string::npos) node.setScaleY(-node.scaleY());
    node.setRotation(rotation);
}

}  // namespace

// Prepares one layer and starts its motion by setting iStartAction; QV_Render_Image then plays it
// frame by frame. Returns null when there is nothing to show. A new layer is not written into
// m_pLayer here, so that is left to the caller.
std::shared_ptr<ZmImageLayer> ZmPlayer::QV_Inst_XML_Image(const ZmInstNode& pNode) {
    ZmUtill& u = *m_pUtill;
    auto text = [&](const char* attr, const std::string& fallback) {
        return u.QV_Get_Inst_Node_String(pNode, attr, fallback).value_or(fallback);
    };
    auto number = [&](const char* attr, double fallback) { return u.QV_Get_Inst_Node_Number(pNode, attr, fallback); };
    auto sub = [&](const char* child, const char* attr, double fallback) {
        const double v = u.QV_Get_Inst_Sub_Number(pNode, child, attr, fallback);
        return std::isnan(v) ? fallback : v;
    };

    // Layer and slot. A name that is no layer of the scene has no slot of its own: only the text
    // box stands at 0.
    const std::string name = text("name", "");
    // An image without a name is a call image: it brings its own object and takes its slot from
    // QV_Get_Layer_Max. The slot number in its id, such as "__Call__7", keeps call images in
    // different slots apart in the view.
    const bool call = name.empty();
    const std::string object = call ? text("object", "") : u.QV_Get_Layer(name, "object");
    const int depth = call ? u.QV_Get_Layer_Max(object) : u.QV_Get_Layer_Depth(name);
    if (depth == 0) {
        trace("image \"" + name + "\" names no layer of scene \"" + m_strScene + "\"; nothing is shown");
        return nullptr;
    }
    const std::string id = call ? "__Call__" + std::to_string(depth) : name;
    const auto slot = static_cast<size_t>(depth);

    double x = number("x", 0), y = number("y", 0);
    const double givenW = number("width", NAN), givenH = number("height", NAN);
    const bool wide = std::find(kWideOverlays.begin(), kWideOverlays.end(), object) != kWideOverlays.end();
    if (wide) x = -80.0 / 3;

    // A slot showing another object is cleared first.
    if (slot < m_pLayer.size() && m_pLayer[slot] && m_pLayer[slot]->strObject != object) {
        // Must happen before the search by id below. The old picture can carry the same id and
        // would otherwise be found and reused for the new object.
        m_pLayer[slot]->iStartAction = 0;
        if (auto* old = dynamic_cast<ZmImageLayer*>(m_pLayer[slot].get()); old && old->MyImg && m_pView)
            m_pView->removeChild(old->MyImg.get());
        m_pLayer[slot] = nullptr;
    }

    const std::string fadein = text("fadein", ""), fadeout = text("fadeout", "");
    // fadein wins when both attributes are given. With neither, the image enters with the effect
    // "none".
    const std::string mode = !fadein.empty() || fadeout.empty() ? "in" : "out";
    const std::string effect = !fadein.empty() ? fadein : !fadeout.empty() ? fadeout : "none";
    // By this point a slot that held another object has already been emptied.
    if (effect == "reserved") return nullptr;

    const std::string type = text("type", "");
    auto face = [&](const char* attr) {
        const double v = number(attr, 0);
        return v == kUnsetFace ? 0 : v;
    };
    // The size to scale to: the given one (grown for wide overlays), else the picture's own.
    auto scale = [&](stage::Node& node) {
        if (type == "input") {
            node.setWidth(kStageWidth);
            node.setHeight(kStageHeight);
            return;
        }
        // A wide overlay grows by 160/3 and starts at x -80/3, so it sticks out equally on both
        // sides: a width of 1280 becomes about 1333.3 and runs from -26.7 to 1306.7.
        const double w = std::isnan(givenW) ? node.width() : givenW;
        if (!std::isnan(givenW) || wide) node.setWidth(wide ? w + 160.0 / 3 : w);
        if (!std::isnan(givenH)) node.setHeight(givenH);
    };
    if (type == "input") x = y = 0;

    // The view may still hold a picture whose layer is gone, so the picture and the layer are
    // looked up separately.
    std::shared_ptr<stage::Node> child;
    if (m_pView)
        for (const auto& c : m_pView->children())
            if (c->name() == id) child = c;
    std::shared_ptr<ZmImageLayer> image =
        slot < m_pLayer.size() ? std::dynamic_pointer_cast<ZmImageLayer>(m_pLayer[slot]) : nullptr;

    // Both exist, so the layer is kept and its present position becomes the start of the next
    // motion. The size is not set again: iW and iH keep their earlier values.
    if (child && image) {
        image->iPast_X = child->x();
        image->iPast_Y = child->y();
        image->iCloth = face("cloth");
        image->iFace = face("face");
    } else {
        image = std::make_shared<ZmImageLayer>();
        image->strEx = type;
        image->iCloth = face("cloth");
        image->iFace = face("face");
        // The picture is still in the view but has no layer. It is shown again, re-armed if it is
        // a button, and moved to its depth.
        if (child) {
            child->setVisible(true);
            if (auto* button = dynamic_cast<stage::Button*>(child.get())) button->setUseHandCursor(true);
            u.QV_Insert_By_Depth(child, depth);
            image->MyImg = child;
            if (auto* box = dynamic_cast<stage::Container*>(child.get()); isWidget(type) && box && box->numChildren() > 0)
                image->MyBack = box->children().front();
        } else {
            image->MyImg = u.QV_Attach_Img(*image, object, id, depth, 0, x, y);
        }
        // For a widget only the background child is scaled, so the texts beside it in the box are
        // not stretched.
        scale(isWidget(type) && image->MyBack ? *image->MyBack : *image->MyImg);
        image->iW = image->MyImg->width();
        image->iH = image->MyImg->height();
        // For a new layer the past position equals the target, so without a fadein child it
        // appears in place instead of gliding in.
        image->iPast_X = x + image->iW / 2;
        image->iPast_Y = y + image->iH / 2;
    }
    stage::Node& img = *image->MyImg;
    if (child && mode == "in" && ZmUtill::QV_Is_Character(object))
        u.QV_Set_Character(image->MyImg, object, image->iCloth, image->iFace);

    // The instruction gives the top left corner, while pictures are placed by their centre: x 100
    // with width 300 gives 250.
    image->iX = x + image->iW / 2;
    image->iY = y + image->iH / 2;
    img.setPosition(image->iX, image->iY);

    if (mode == "in") {
        const double r = number("r", 255), g = number("g", 255), b = number("b", 255);
        const stage::ColorTransform& ct = img.colorTransform();
        const bool plain = ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1;
        // The transform is left alone when no tint is asked for and none is set. Asking for 255 on
        // a tinted picture does go through and brings the multipliers back to 1. Working on a copy
        // keeps the transform's other fields.
        if (!(r == 255 && g == 255 && b == 255 && plain)) {
            stage::ColorTransform tint = ct;
            tint.redMultiplier = r / 255;
            tint.greenMultiplier = g / 255;
            tint.blueMultiplier = b / 255;
            img.setColorTransform(tint);
        }
        // Set only on entering, so a leaving picture keeps the mirroring it came in with.
        image->strInvert = text("invert", "");
    }

    image->strEffect = effect;
    image->strMode = mode;
    image->iDelayTime = millis(number("delay", 0));
    // The renderer looks at this type too: frame animation runs only where it is empty, and the
    // widget steps only where it names a widget.
    image->strEx = type;
    // A negative time ends at once, as no time does.
    image->iActionTime = std::max<int64_t>(0, millis(number("time", effect == "fade" ? kFadeMs : 0)));
    image->iActionMove = millis(number("move", 0));
    image->iStartTime = getNowTime();
    image->iStartAction = 1;
    image->strID = id;
    image->strObject = object;
    image->iMulti = number("multi", 0);
    image->strNode = "image";
    image->iDepth = depth;

    if (type == "button" || isWidget(type)) QV_Set_Widget(*image, pNode);
    if (type == "button") {
        u.QV_Set_Button(*image, object);
        // A button set to inactive is listed as an event object with its bounds in the view's
        // space. Deleting first keeps a repeated instruction from listing the same id twice.
        if (sub("button", "active", 1) == 0) {
            deleteEventObject(id);
            const stage::Rect bounds = img.bounds(m_pView.get());
            m_pEventObject.push_back({object, id, image->iX, image->iY, bounds.width, bounds.height});
        }
    } else if (type.empty()) {
        u.QV_Set_Ani(*image, object);
    }

    // Start or end geometry of a motion child; sizes are pixels or a share of the final size.
    auto geometry = [&](const char* childName, bool percent, double& gx, double& gy, double& gw, double& gh,
                        double& gd, std::string& option) {
        // The defaults are the layer's resting pose, so a missing child means no movement.
        gx = image->iX;
        gy = image->iY;
        gw = image->iW;
        gh = image->iH;
        gd = 0;
        option = "none";
        if (!u.QV_Get_Inst_Sub_Check(pNode, childName)) return;
        // The offsets are subtracted: with the layer at 640, an x of 200 puts this end of the
        // motion at 440.
        gx = image->iX - sub(childName, "x", 0);
        gy = image->iY - sub(childName, "y", 0);
        if (percent) {
            gw = u.QV_Get_Inst_Sub_Persent(pNode, childName, "width", image->iW);
            gh = u.QV_Get_Inst_Sub_Persent(pNode, childName, "height", image->iH);
        } else {
            gw = sub(childName, "width", image->iW);
            gh = sub(childName, "height", image->iH);
        }
        // Only the width is tested, but both sides are halved to keep the proportions: 3000 x 1600
        // becomes 1500 x 800.
        if (gw > kWideWidth) {
            gw /= 2;
            gh /= 2;
        }
        gd = sub(childName, "rotate", 0);
        option = u.QV_Get_Inst_Sub_String(pNode, childName, "option", "none").value_or("none");
    };

    if (mode == "in") {
        if (u.QV_Get_Inst_Sub_Check(pNode, "fadein")) {
            geometry("fadein", true, image->ifi_x, image->ifi_y, image->ifi_w, image->ifi_h, image->ifi_d,
                     image->strfi_o);
        } else {
            // Without a fadein child the picture travels from where it stood to its new place, at
            // its resting size.
            image->ifi_x = image->iPast_X;
            image->ifi_y = image->iPast_Y;
            image->ifi_w = image->iW;
            image->ifi_h = image->iH;
            image->ifi_d = 0;
            image->strfi_o = "none";
        }
    } else {
        // The event object goes as soon as the leave begins, not when the picture has disappeared.
        deleteEventObject(id);
        geometry("fadeout", true, image->ifo_x, image->ifo_y, image->ifo_w, image->ifo_h, image->ifo_d,
                 image->strfo_o);
    }

    if (call) {
        // The automatic leave is prepared together with the entrance. A calltime of 0 leaves
        // ifo_Time empty, so the image stays until something else removes it. Sizes are read as
        // pixels here, not as shares.
        image->ifo_ID = text("fadeout", "fade");
        const int64_t calltime = millis(number("calltime", kCallTimeMs));
        image->ifo_Time = calltime == 0 ? std::nullopt : std::optional<int64_t>(calltime);
        geometry("fadeout", false, image->ifo_x, image->ifo_y, image->ifo_w, image->ifo_h, image->ifo_d,
                 image->strfo_o);
    }
    return image;
}

// Steps one layer for one frame: animation, widget, automatic leave, then the entrance or leave.
// iDepth must be the layer's slot, as it is used to empty that slot at the end of a leave.
void ZmPlayer::QV_Render_Image(ZmImageLayer& pImage, size_t iDepth) {
    if (!pImage.MyImg) return;
    stage::Node& img = *pImage.MyImg;
    const int64_t now = m_dNowTime;

    // Frame animation, one step per rendered frame.
    if (pImage.strEx.empty() && pImage.iPage > 1 && pImage.iAni_Play != 0 && pImage.iAni_page < pImage.iPage) {
        auto* box = dynamic_cast<stage::Container*>(&img);
        // Gives null for a negative file number or a node without children, so the callers check
        // before they show or hide.
        auto picture = [&](int frame) -> stage::Node* {
            const int file = pImage.aniFile(frame);
            return file < 0 || !box ? nullptr : box->childAt(file);
        };
        if (auto* shown = picture(pImage.iAni_page)) shown->setVisible(false);
        ++pImage.iAni_frame;
        // The frame counter is not reset between pictures, so the delays are counted from the
        // start of the animation: with 5 and 10, the first picture ends at frame 5 and the second
        // at frame 10.
        if (pImage.iAni_frame >= pImage.aniDelay(pImage.iAni_page)) ++pImage.iAni_page;
        // Only play mode 2 starts over. Other modes end with the last picture hidden, and the
        // outer condition then keeps this block from running again.
        if (pImage.iAni_page >= pImage.iPage && pImage.iAni_Play == 2) {
            pImage.iAni_page = 0;
            pImage.iAni_frame = 0;
        }
        if (pImage.iAni_page < pImage.iPage)
            if (auto* next = picture(pImage.iAni_page)) next->setVisible(true);
    }

    QV_Render_Widget_Step(pImage);

    // A call image leaves by itself some time after its entrance.
    if (pImage.ifo_Time && pImage.iStartAction == 0) {
        // The wait starts when the entrance ends: delay 200, time 500 and a call time of 1000
        // start the leave after more than 1700 ms. Clearing ifo_Time makes this happen once. The
        // leave reuses the entrance's delay and time, and its first step comes with the next
        // frame.
        if (now - pImage.iStartTime - pImage.iDelayTime - pImage.iActionTime > *pImage.ifo_Time) {
            pImage.strMode = "out";
            pImage.strEffect = pImage.ifo_ID.value_or("fade");
            pImage.ifo_Time.reset();
            pImage.iStartTime = now;
            pImage.iStartAction = 1;
        }
        return;
    }
    if (QV_Render_Timer(pImage)) return;
    if (pImage.iStartAction != 1) return;

    // This is the plain time share, which decides the end and the fade; the curved progress from
    // motion() only moves the picture. With no action time it is 100 at once, whatever the delay.
    // During a delay it is negative and the picture stays as it is.
    const double p = pImage.iActionTime <= 0
                         ? 100
                         : static_cast<double>(now - pImage.iStartTime - pImage.iDelayTime) * 100 /
                               static_cast<double>(pImage.iActionTime);
    if (p < 0) return;
    const bool fade = pImage.strEffect == "fade";
    const bool entering = pImage.strMode == "in";

    if (entering && p >= 100) {
        img.setAlpha(1);
        pImage.iStartAction = 0;
        // Sets the exact resting pose, so no shake offset or rounding remains from the last step.
        place(img, pImage.strInvert, pImage.iX, pImage.iY, pImage.iW, pImage.iH, 0);
        if (isWidget(pImage.strEx)) QV_Render_Widget(pImage);
        return;
    }
    if (!entering && p >= 100) {
        pImage.iStartAction = 0;
        // A leave with the effect "none" is only a move: the picture stays in the view and in its
        // slot, at the end pose.
        if (pImage.strEffect == "none") {
            place(img, pImage.strInvert, pImage.ifo_x, pImage.ifo_y, pImage.ifo_w, pImage.ifo_h, pImage.ifo_d);
            return;
        }
        img.setAlpha(0);
        if (m_pView && img.parent() == m_pView.get()) m_pView->removeChild(&img);
        // The slot is emptied only if it still holds this very layer, so a newer one is not lost.
        // This may release the last reference to pImage and its picture, so nothing may touch
        // either afterwards.
        if (iDepth < m_pLayer.size() && m_pLayer[iDepth].get() == &pImage) m_pLayer[iDepth] = nullptr;
        return;
    }

    const Motion m = motion(pImage, now, entering ? pImage.strfi_o : pImage.strfo_o);
    if (entering) {
        img.setAlpha(fade ? p / 100 : 1);
        // q is the share still to go. From 440 to 640 at progress 25, q is 0.75 and x is 640 - 150
        // = 490. An "over" progress of 120 makes q -0.2, which puts x at 680, past the target.
        const double q = (100 - m.p) / 100;
        place(img, pImage.strInvert, pImage.iX + (pImage.ifi_x - pImage.iX) * q + m.dx,
              pImage.iY + (pImage.ifi_y - pImage.iY) * q + m.dy, pImage.iW + (pImage.ifi_w - pImage.iW) * q,
              pImage.iH + (pImage.ifi_h - pImage.iH) * q, pImage.ifi_d * q);
    } else {
        img.setAlpha(fade ? (100 - p) / 100 : 1);
        // Here q is the share already covered, so it leads from the resting pose at 0 to the leave
        // pose at 1.
        const double q = m.p / 100;
        place(img, pImage.strInvert, pImage.iX + (pImage.ifo_x - pImage.iX) * q + m.dx,
              pImage.iY + (pImage.ifo_y - pImage.iY) * q + m.dy, pImage.iW + (pImage.ifo_w - pImage.iW) * q,
              pImage.iH + (pImage.ifo_h - pImage.iH) * q, pImage.ifo_d * q);
    }
}

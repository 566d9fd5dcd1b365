// The renderer's walk over the layer table and its content branch: the text box fades in, uncovers
// the laid-out text behind two masks (the completed lines, the current line up to the typed
// character), runs the tags as it reaches them, stops at hard line breaks, wait tags and the end by
// the text's event mode, and fades out or hands the box over to the next text.

#include <algorithm>
#include <cmath>

#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/text/Utf8.h"

namespace {

// Also the divisor of both fades: 150 ms after iStartTime the box stands at alpha 0.5 in either
// direction.
constexpr int64_t kFadeMs = 300;
// Follows a stop inside the text that the event mode passes without a confirmation, and the end of
// a text under a continue tag in mode 2.
constexpr int64_t kInnerPauseMs = 1000;
constexpr int64_t kAutoEndMs = 2500;
constexpr int64_t kVoiceWaitMs = 1000000;  // until the voice's end shortens it
constexpr int kCursorFirstFrame = 19;

bool isBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

void setRect(stage::Node& node, double x, double y, double width, double height) {
    node.setPosition(x, y);
    node.setWidth(width);
    node.setHeight(height);
}

}  // namespace

// The node name is looked at before the record's type, so most records cost no cast.
void ZmPlayer::QV_Render_XML() {
    for (size_t depth = 0; depth < m_pLayer.size(); ++depth) {
        // The copied pointer keeps the record, and the reference to its node name, alive even if a
        // handler changes the layer table.
        const std::shared_ptr<ZmLayer> record = m_pLayer[depth];
        if (!record) continue;
        const std::string& node = record->strNode;
        // Asked again at each test rather than stored, so a handler that clears iStartAction is
        // seen by the tests after it.
        const auto started = [&record] { return record->iStartAction == 1; };
        if (node == "content" && started()) QV_Render_Text();
        if (node == "background" && started()) {
            if (auto* back = dynamic_cast<ZmBackSlot*>(record.get())) QV_Render_Back(*back, depth);
        }
        if (node == "switch" && started()) QV_Render_Select();
        if ((node == "bgm" || node == "sound") && started()) {
            if (auto* sound = dynamic_cast<ZmSoundSlot*>(record.get())) {
                if (node == "bgm") QV_Render_BGM(*sound);
                if (node == "sound") QV_Render_Sound(*sound);
            }
        }
        // Images are the one kind drawn without the start check; their renderer is called whatever
        // iStartAction says.
        if (node == "image") {
            if (auto* image = dynamic_cast<ZmImageLayer*>(record.get())) QV_Render_Image(*image, depth);
        }
    }
}

namespace {

// One frame of the typewriter on the player's text box.
class Typewriter {
public:
    explicit Typewriter(ZmPlayer& player) : p_(player), t_(*player.m_pText), u_(*player.m_pUtill) {}

    // The steps fall through, so a box that turns opaque starts typing in the same frame. type()
    // answers true after a plain advance, where finish() finds iAction still 1 and does nothing,
    // or at the end, where finish() starts closing at once.
    void frame() {
        if (t_.iAction == 0) fadeIn();
        if (t_.iAction == 1 && !type()) return;
        finish();
    }

private:
    int64_t length() const { return static_cast<int64_t>(t_.strText32.size()); }
    // Positions outside the text read as 0, which is neither a space nor a break, so the code can
    // look one character ahead or behind without testing the bounds.
    char32_t at(int64_t pos) const { return pos >= 0 && pos < length() ? t_.strText32[static_cast<size_t>(pos)] : 0; }
    // Tested against the tag table's own size, not the text's, so a tag may also sit at the
    // position just past the last character.
    bool hasTags(int64_t pos) const {
        return pos >= 0 && static_cast<size_t>(pos) < t_.actionTag.size() && !t_.actionTag[static_cast<size_t>(pos)].empty();
    }
    void runTags(int64_t pos) {
        if (hasTags(pos)) u_.QV_ActionTag(t_.actionTag[static_cast<size_t>(pos)], pos);
    }
    double pitch() const { return p_.m_iNormalFontsize + 10; }
    int64_t now() const { return p_.m_dNowTime; }
    std::string shownText() const { return t_.strOldText + t_.strText; }
    int64_t oldLength() const { return static_cast<int64_t>(stage::toCodePoints(t_.strOldText).size()); }
    int64_t oldLines() const { return u_.QV_Get_Line(oldLength() - 1, t_.strOldText); }
    // 0-based index of the line that starts at a position, in this text alone.
    int64_t ownLineIndex(int64_t lineStart) const { return lineStart <= 0 ? 0 : u_.QV_Get_Line(lineStart - 1, t_.strText); }

    void fadeIn() {
        t_.iStopTime.reset();
        double alpha = 1;
        if (u_.QV_Past_TextLine(t_) != 1) {
            // A start time later than the frame clock counts as no time elapsed. The integer
            // division then gives whole hundredths: 100 ms makes 33, so alpha 0.33, and anything
            // from 300 ms on is capped at 1.
            const int64_t elapsed = std::max<int64_t>(0, now() - t_.iStartTime);
            alpha = std::min<int64_t>(100, elapsed * 100 / kFadeMs) / 100.0;
        }
        t_.MyBack->setAlpha(alpha);
        if (alpha >= 1) t_.iAction = 1;
    }

    // False when nothing more happens in this frame.
    bool type() {
        // A pause that has run out still holds while the system menu is open. It is cleared before
        // the tags run, so a pause found further down was set in this frame.
        if (t_.iStopTime) {
            if (*t_.iStopTime > now() || !p_.systemMenuClosed()) return false;
            t_.iStopTime.reset();
        }
        int64_t pos = t_.iPosAction;
        // Tags run before the character is judged because they can set the wait, pause and
        // continue states tested below.
        runTags(pos);
        char32_t c = at(pos);
        // Both kinds of break start a new line for the masks, but only a line feed stops the
        // typing; a carriage return is typed past.
        if (isBreak(c)) t_.iPosStart = pos + 1;
        // A run of spaces passes in one frame, up to its last space or the first one with a tag.
        // In "a   b" position 1 jumps to 3, and the b follows on a later frame. A pending wait tag
        // blocks the jump, or its stop would be lost.
        if (t_.iTagWait != 1 && c == U' ' && at(pos + 1) == U' ') {
            while (pos < length()) {
                ++pos;
                runTags(pos);
                if (hasTags(pos) || at(pos) != U' ' || at(pos + 1) != U' ') break;
            }
            t_.iPosAction = pos;
            c = at(pos);
        }
        // The masks are redrawn only for a new position, so a waiting text is not measured every
        // frame. This comes before the pause test so that a pause shows everything typed up to it.
        if (pos != t_.iPosPast) updateMasks(pos);
        if (t_.iStopTime) return false;

        const int64_t len = length();
        bool passes = false;
        // A continue tag is used up by the first line feed, which then counts as an ordinary
        // character, or by the last character, which ends the text without a confirmation.
        if (t_.iTagContinue == 1 && c == U'\n') {
            t_.iTagContinue = 0;
            passes = true;
        } else if (t_.iTagContinue == 1 && pos == len - 1) {
            t_.iTagContinue = 0;
            t_.iPosAction = len;
            if (t_.iEvent == 2) t_.iStopTime = now() + kInnerPauseMs;
            return false;
        }
        // This test precedes the end test so that a wait tag just past the last character still
        // stops. An empty text has length 0, so position 0 is not its last character and it falls
        // through to the end at once.
        if (!passes && (c == U'\n' || t_.iTagWait == 1 || pos == len - 1)) return stop(pos);
        if (pos >= len) {
            t_.iAction = 2;
            return true;
        }
        advance(pos);
        return true;
    }

    void updateMasks(int64_t pos) {
        stage::Node& body = *t_.MyText_Body->mask();
        stage::Node& line = *t_.MyText_Line->mask();
        const stage::TextField& area = *t_.MyText;
        // The earlier texts of mode "add" stand above this one in the fields.
        const int64_t own = ownLineIndex(t_.iPosStart);
        const int64_t index = oldLines() + own;
        // The left edge is worked out once per line. MyLineWidth counts lines from 1, so the first
        // line reads entry 1, and a missing entry counts as width 0. With a field at x 100, width
        // 600 and a line of 200, right alignment gives 495 and centring 298.
        if (t_.iPosStart != t_.iPosStartPast) {
            const size_t number = static_cast<size_t>(own + 1);
            const double width = number < t_.MyLineWidth.size() ? t_.MyLineWidth[number] : 0;
            if (t_.strAlign == "right") {
                t_.MyText_Now_X = area.x() + area.width() - width - 5;
            } else if (t_.strAlign == "center") {
                t_.MyText_Now_X = area.x() + (area.width() - width) / 2 - 2;
            } else {
                t_.MyText_Now_X = area.x();
            }
            t_.MyText_Now_Y = area.y() + static_cast<double>(index) * (p_.m_iNormalFontsize + 8);
        }
        // At the line's first character nothing of it is typed yet, so the masks stay as they
        // were. Otherwise the body mask covers the lines above: with index 2 and font size 30 it
        // is 80 high, and the line mask starts right below it.
        if (pos != t_.iPosStart) {
            const double lines = static_cast<double>(index) * pitch();
            body.setHeight(lines);
            // The character at pos is not included. On a break iPosStart is already pos + 1, so
            // the count is held at 0; iPosStart never exceeds the length there, which substr
            // requires.
            const std::u32string typed = t_.strText32.substr(static_cast<size_t>(t_.iPosStart),
                                                             static_cast<size_t>(std::max<int64_t>(0, pos - t_.iPosStart)));
            t_.MyTest->setText(stage::toUtf8(typed));
            const double width = t_.MyTest->width();
            if (width < 5) {
                setRect(line, 0, body.y() + lines, 1, line.height());
            } else {
                setRect(line, t_.MyText_Now_X, body.y() + lines, width, line.height());
            }
            t_.MyTest->setText("");
        }
        t_.iPosStartPast = t_.iPosStart;
        t_.iPosPast = pos;
    }

    // Always false: a stop ends the frame's typing.
    bool stop(int64_t pos) {
        const int64_t len = length();
        // Neighbouring line feeds form one stop, named by its first position, pos - before. In
        // "ab\n\n" position 2 has one more after it, so it already counts as the end.
        int64_t before = 0, after = 0;
        if (at(pos) == U'\n') {
            while (at(pos - before - 1) == U'\n') ++before;
            while (at(pos + after + 1) == U'\n') ++after;
        }
        const bool end = len - 1 <= pos + after;
        stage::Button& catcher = *p_.m_pEvent;

        // The stop was recorded and has since been passed. In "ab\n\ncd" a tap at 2 moves to 3;
        // there before is 1, and 3 - 1 equals the recorded 2, so the second line feed asks for
        // nothing.
        if (!catcher.visible() && !p_.m_bEvent_Pre && t_.iPastAction == pos - before) {
            if (pos == len - 1) {
                t_.iPosAction = len;
                t_.iAction = 2;
            } else {
                t_.iPosAction = pos + 1;
                t_.iTagWait = 0;
            }
            return false;
        }
        // Fast-forward overrides the event mode: modes 0 and 1 then take the automatic branch.
        // Otherwise mode 0 waits at every stop, mode 1 only at the end, and mode 2 at none.
        const bool skip = p_.m_bSkipMode;
        if (t_.iEvent == 0 && !skip) {
            showCursor(pos - before);
        } else if (t_.iEvent == 1 && !skip) {
            if (end) {
                showCursor(pos - before);
            } else if (p_.m_bEvent_Pre) {
                release(pos);
                if (t_.iSpeed != 0) t_.iStopTime = now() + kInnerPauseMs;
                return false;
            }
        } else if ((t_.iEvent == 2 || skip) && p_.m_bEvent_Pre) {
            // The position moves on first and the pause is set after it, so the pause is served at
            // the next position. At the last character that is the length, and the fade out begins
            // only once the pause is over.
            release(pos);
            if (t_.iExActive == 1) return false;
            if (end) {
                if (!p_.m_pVoice->strFile.empty()) {
                    t_.iStopTime = now() + kVoiceWaitMs;
                } else if (!skip) {
                    t_.iStopTime = now() + kAutoEndMs;
                }
            } else if (t_.iSpeed != 0 && !skip) {
                t_.iStopTime = now() + kInnerPauseMs;
            }
            return false;
        }
        // A stop takes two frames. The first records it below and sets m_bEvent_Pre; the second
        // shows the catcher here, unless an automatic mode has already released the stop. Later
        // frames only wait for the confirmation.
        if (p_.m_bEvent_Pre) {
            catcher.setVisible(true);
            p_.m_bEvent_Pre = false;
        }
        if (!catcher.visible()) {
            // Recorded by the run's first position so that the pass test above recognises the
            // whole run. Event type 1 makes the confirmation advance iPosAction rather than the
            // instruction counter.
            t_.iPastAction = pos - before;
            p_.m_bEvent_Pre = true;
            p_.m_iEvent_Type = 1;
        }
        return false;
    }

    // Does for the automatic modes what a confirmation does: one position on, wait tag cleared,
    // catcher hidden. Clearing m_bEvent_Pre lets the next stop be recorded afresh.
    void release(int64_t pos) {
        t_.iPosAction = pos + 1;
        t_.iTagWait = 0;
        p_.m_bEvent_Pre = false;
        p_.m_pEvent->setVisible(false);
    }

    // After the character before the stop, half a font size right and down.
    void showCursor(int64_t lastShown) {
        // Runs on every waiting frame, so the place is worked out once and kept with everything it
        // depends on. The index counts through the earlier texts: 10 old characters and a stop at
        // 5 give 14. With nothing before the stop the cursor keeps its last place.
        stage::Clip& cursor = *t_.MyMouse;
        if (placed(lastShown)) {
            cursor.setPosition(t_.cursorPlace->x, t_.cursorPlace->y);
        } else if (const int64_t index = oldLength() + lastShown - 1; index >= 0) {
            const std::string text = shownText();
            const double half = p_.m_iNormalFontsize / 2;
            const double x = u_.QV_Get_CursorX(index, text) + half, y = u_.QV_Get_CursorY(index, text) + half;
            cursor.setPosition(x, y);
            t_.cursorPlace = ZmCursorPlace{lastShown, t_.strOldText, t_.strText, t_.strAlign, p_.m_iNormalFontsize,
                                           boxX(), boxY(), boxWidth(), cursorFormat(), x, y};
        }
        // Started only when hidden; restarting it on each waiting frame would hold the animation
        // at its first frame.
        if (!cursor.visible()) {
            cursor.setVisible(true);
            cursor.gotoAndPlay(kCursorFirstFrame);
        }
    }

    // The cursor's place still stands when nothing it was worked out from has changed.
    bool placed(int64_t lastShown) const {
        if (!t_.cursorPlace) return false;
        const ZmCursorPlace& c = *t_.cursorPlace;
        return c.lastShown == lastShown && c.fontSize == p_.m_iNormalFontsize && c.boxX == boxX() &&
               c.boxY == boxY() && c.boxWidth == boxWidth() && c.align == t_.strAlign && c.text == t_.strText &&
               c.oldText == t_.strOldText && c.format == cursorFormat();
    }
    double boxX() const { return t_.MyText ? t_.MyText->x() : 0; }
    double boxY() const { return t_.MyText ? t_.MyText->y() : 0; }
    double boxWidth() const { return t_.MyText ? t_.MyText->width() : 0; }
    const stage::TextFormat& cursorFormat() const {
        // The function returns a reference, so the fallback format has to outlive the call.
        static const stage::TextFormat none;
        return t_.MyTestCursor ? t_.MyTestCursor->defaultFormat() : none;
    }

    void advance(int64_t pos) {
        const int64_t len = length();
        const double speed = t_.iSpeed;
        t_.iTagWait = 0;
        // In "abc\ndef" position 0 goes straight to 3, the line feed. Tags run at each position
        // passed, and the walk never goes beyond the last character, so stop() still sees it.
        if (speed == 0 || p_.m_bSkipMode) {
            // A line a frame: on to the next break, pause or wait.
            int64_t next = pos + 1;
            runTags(next);
            while (next < len - 1 && !t_.iStopTime && t_.iTagWait != 1 && !isBreak(at(next))) {
                ++next;
                runTags(next);
            }
            t_.iPosAction = next;
        } else if (speed == 1) {
            int64_t next = pos + 1;
            runTags(next);
            // Speed 1 takes two characters a frame. The second step is dropped if the first lands
            // on a tag, a line feed, a pause, a wait or the last character, or if a line feed
            // comes next, so no stop is jumped.
            if (!t_.iStopTime && t_.iTagWait != 1 && !hasTags(next) && at(next) != U'\n' && at(next + 1) != U'\n' &&
                next < len - 1) {
                // type() will not visit this carriage return, so the new line start has to be set
                // here.
                if (at(next) == U'\r') t_.iPosStart = next + 1;
                ++next;
            }
            t_.iPosAction = next;
        } else if (speed == 3) {
            // Code points below 256 take one frame and the others two, counted in iPosCount.
            if (at(pos) < 256) {
                t_.iPosAction = pos + 1;
            } else if (++t_.iPosCount >= 2) {
                t_.iPosCount = 0;
                t_.iPosAction = pos + 1;
            }
        } else {
            t_.iPosAction = pos + 1;
        }
    }

    void finish() {
        // A finished text stays up while QV_Check_Now_Active reports something active.
        if (t_.iAction == 2 && !u_.QV_Check_Now_Active()) t_.iAction = 3;
        if (t_.iAction == 3) {
            t_.iAction = 4;
            // State 3 lasts for one pass, so the fade clock is set once. If a next text takes the
            // box over, the fields keep their text; otherwise they are emptied now and the box
            // fades out empty.
            if (u_.QV_Next_TextLine(t_) != 1) {
                clearFields();
                t_.iStartTime = now();
            }
        }
        if (t_.iAction != 4) return;
        if (u_.QV_Next_TextLine(t_) == 1) {
            p_.m_bMulti = true;
            // Ends the calls from the layer walk. The box itself stays visible for the next text,
            // and only the head is hidden.
            t_.iStartAction = 0;
            t_.MyHead->setVisible(false);
            return;
        }
        const double alpha = 1 - static_cast<double>(now() - t_.iStartTime) / kFadeMs;
        t_.MyBack->setAlpha(std::max(0.0, alpha));
        if (alpha > 0) return;
        t_.MyRoot->setVisible(false);
        t_.MyHead->setVisible(false);
        clearFields();
        p_.m_bMulti = true;
        t_.iStartAction = 0;
    }

    void clearFields() {
        for (const auto& field : {t_.MyText, t_.MyText_Body, t_.MyText_Line}) field->setText("");
        // Empty masks keep the next text covered until its first characters are typed.
        setRect(*t_.MyText_Body->mask(), 0, 0, 0, 0);
        setRect(*t_.MyText_Line->mask(), 0, 0, 0, 0);
    }

    ZmPlayer& p_;
    ZmTextState& t_;
    ZmUtill& u_;
};

}  // namespace

// The object lives for one frame; whatever must last, such as positions, pauses and masks, is in
// the text record and the player.
void ZmPlayer::QV_Render_Text() { Typewriter(*this).frame(); }

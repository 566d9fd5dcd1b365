/*
 * Builds a scene from shapes and text fields made in code and from symbols out of a clip folder,
 * then drives it through one per-frame callback on the stage. showDemoScene adds the pieces from
 * back to front, so the order of its calls matters. The mode picks the callback: the fader in
 * Fade, Typewriter::frame otherwise. The typewriter is shared between the button's click handler
 * and that callback, which keep it alive after showDemoScene has returned.
 */
#include "stage/app/DemoScene.h"

#include <cmath>

#include "stage/app/App.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Clip.h"
#include "stage/display/Shape.h"
#include "stage/display/TextField.h"
#include "stage/text/Utf8.h"

namespace stage {
namespace {

constexpr std::string_view kMessage =
    "안녕하세요. 무대가 준비되었습니다.\n위의 버튼을 누르면 글이 처음부터 다시 나옵니다.";
constexpr int kFramesPerCharacter = 2;
constexpr int kFadeFrames = 60;  // one way; a full fade out and in takes twice as long
constexpr Point kTextBox{0, 480};      // the box art is 1280 x 240
constexpr Point kNamePlate{64, 456};
// Lies inside the box art: x runs from 80 to 1200 within 0 to 1280, y from 536 to 706 within 480
// to 720.
constexpr Rect kText{80, 536, 1120, 170};
constexpr Point kButton{409, 330};     // the button art spans x - 149 .. x + 611, 70 high
// Spans the button art exactly in width: 409 - 149 = 260 on the left and 409 + 611 = 1020 on the
// right, 760 in all. A change to kButton has to be repeated here.
constexpr Rect kLabel{260, 348, 760, 40};

// Reveals the message one character every kFramesPerCharacter frames.
class Typewriter {
public:
    Typewriter(DemoMode mode, std::shared_ptr<TextField> field)
        : mode_(mode), field_(std::move(field)), message_(toCodePoints(kMessage)) {
        // These modes start with the whole message, so frame() finds nothing left to type until a
        // click calls restart().
        bool still = mode == DemoMode::Idle || mode == DemoMode::Fade;
        shown_ = still ? message_.size() : 0;
        show();
    }

    void restart() {
        shown_ = 0;
        framesOnCharacter_ = 0;
        show();
    }

    void frame() {
        // Once the message is complete, Play and Idle return here on each call, while Typing
        // starts over on the call after the one that showed the last character.
        if (shown_ >= message_.size()) {
            if (mode_ == DemoMode::Typing) restart();
            return;
        }
        // The first call after a restart only counts to 1; the second resets the count and shows a
        // character, so n characters take 2n calls.
        if (++framesOnCharacter_ < kFramesPerCharacter) return;
        framesOnCharacter_ = 0;
        ++shown_;
        show();
    }

private:
    // The cut is made in code points and converted afterwards. Cutting the UTF-8 bytes instead
    // could split a Hangul syllable, which takes three of them.
    void show() { field_->setText(toUtf8(std::u32string_view(message_).substr(0, shown_))); }

    DemoMode mode_;
    std::shared_ptr<TextField> field_;
    std::u32string message_;
    size_t shown_ = 0;
    int framesOnCharacter_ = 0;
};

std::shared_ptr<Shape> makeBackground() {
    auto background = std::make_shared<Shape>();
    background->setName("DemoBackground");
    Paint gradient;
    gradient.kind = Paint::Kind::Linear;
    gradient.stops = {{0.0, 0xFF1B2A4A}, {0.55, 0xFF3C3F78}, {1.0, 0xFF8A4F7D}};
    // Both ends share x = 0, so the colours change only from top to bottom.
    gradient.from = {0, 0};
    gradient.to = {0, Stage::kHeight};
    background->addRect({0, 0, Stage::kWidth, Stage::kHeight}, gradient);
    background->setMouseEnabled(false);
    return background;
}

std::shared_ptr<TextField> makeText(std::string name, Rect box, double size, TextAlign align) {
    auto field = std::make_shared<TextField>();
    field->setName(std::move(name));
    TextFormat format;
    format.size = size;
    format.color = 0xFFFFFF;
    format.leading = 8;
    format.align = align;
    field->setDefaultFormat(format);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setSelectable(false);
    // The label is laid over the button, where a field that took the mouse would get in the way of
    // the click.
    field->setMouseEnabled(false);
    field->setPosition(box.x, box.y);
    field->setWidth(box.width);
    field->setHeight(box.height);
    return field;
}

// A missing symbol leaves a gap instead of stopping the demo.
void place(Container& root, const NodePtr& node, std::string name, Point at) {
    if (!node) return;
    node->setName(std::move(name));
    node->setPosition(at.x, at.y);
    root.addChild(node);
}

// Keeps the whole stage fading to black and back, under a full-stage cover.
std::function<void()> fader(Container& root) {
    auto cover = std::make_shared<Shape>();
    cover->setName("DemoCover");
    cover->addRect({0, 0, Stage::kWidth, Stage::kHeight}, Paint{});
    cover->setMouseEnabled(false);
    cover->setAlpha(0);
    // Has to be added after everything it should hide, so the caller asks for the fader last.
    root.addChild(cover);
    // The counter lives in the lambda itself, which is why it is mutable; the captured pointer
    // lets each call reach the cover.
    return [cover, frame = 0]() mutable {
        // Counts 0 to 119 and wraps. Frame 30 gives distance 30 and alpha 0.5, frame 60 gives
        // alpha 1, frame 90 gives 120 - 90 = 30 and alpha 0.5 again, and frame 0 is clear.
        frame = (frame + 1) % (2 * kFadeFrames);
        int distance = frame < kFadeFrames ? frame : 2 * kFadeFrames - frame;
        cover->setAlpha(static_cast<double>(distance) / kFadeFrames);
    };
}

}  // namespace

// Names must match exactly, in lower case; nullopt leaves the error message to the caller.
std::optional<DemoMode> parseDemoMode(std::string_view name) {
    if (name == "play") return DemoMode::Play;
    if (name == "idle") return DemoMode::Idle;
    if (name == "typing") return DemoMode::Typing;
    if (name == "fade") return DemoMode::Fade;
    return std::nullopt;
}

void showDemoScene(App& app, DemoMode mode, const std::filesystem::path& clipFolder) {
    ClipLibrary clips;
    clips.loadFolder(clipFolder);
    Container& root = *app.stage().root();
    root.addChild(makeBackground());

    NodePtr box = clips.make("MyTextbox");
    // The cast yields null both for a missing symbol and for one that is not a Clip, so either
    // just skips this step.
    if (auto* clip = dynamic_cast<Clip*>(box.get())) clip->gotoAndStop(1);
    place(root, box, "DemoTextbox", kTextBox);
    NodePtr plate = clips.make("MyHeadbox");
    place(root, plate, "DemoNamePlate", kNamePlate);
    if (auto* holder = dynamic_cast<Container*>(plate.get())) {
        if (auto* name = holder->childAs<TextField>("MyName")) name->setText("무대");
    }
    auto text = makeText("DemoText", kText, 30, TextAlign::Left);
    root.addChild(text);
    auto typewriter = std::make_shared<Typewriter>(mode, text);

    NodePtr button = clips.make("MySelectButton");
    place(root, button, "DemoButton", kButton);
    // place() passes over a null node, but the handler is set here directly and needs its own
    // check.
    if (button) button->setHandler(PointerKind::Click, [typewriter](const PointerEvent&) { typewriter->restart(); });
    auto label = makeText("DemoLabel", kLabel, 26, TextAlign::Center);
    label->setText("다시 쓰기");
    root.addChild(label);

    if (mode == DemoMode::Fade) {
        app.stage().onFrame = fader(root);
    } else {
        app.stage().onFrame = [typewriter] { typewriter->frame(); };
    }
}

}  // namespace stage

/*
 * Writes clip XML into a temporary folder, loads it into a ClipLibrary and inspects the node trees
 * that make returns. The path is the same in most tests: write, load, make, then look at children,
 * frames, text formats or shape items. Faulty input is expected to leave trace lines in traces_
 * and a usable library, not to stop the load. The last test looks definitions up with resolve and
 * builds no nodes.
 */
#include <gtest/gtest.h>

#include "ClipFixture.h"
#include "stage/display/Bitmap.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/Shape.h"
#include "stage/display/TextField.h"
#include "stage/picture/Codec.h"

using namespace stage;

namespace {

// A node that is not a container, or a null pointer, gives an empty list, so a missing button
// state shows up as a failed comparison.
std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> names;
    if (const auto* c = dynamic_cast<const Container*>(node)) {
        for (const auto& child : c->children()) names.push_back(child->name());
    }
    return names;
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

// Shared by several tests. MyDot is limited to frames 2 to 3 and Mark starts at frame 2 with no
// last frame, while Back and MyInner have no range and are present from the first frame. Panel
// uses Dot as a symbol of its own, but MyInner is defined in place.
const char* kPanel = R"(<clips>
  <clip name="Dot">
    <shape><ellipse x="-5" y="-5" w="10" h="10" fill="#ff8800"/></shape>
  </clip>
  <clip name="Panel" frames="3">
    <shape name="Back"><rect x="0" y="0" w="200" h="100" r="12" stroke="#ffffff80" stroke-width="2">
      <linear x1="0" y1="0" x2="0" y2="100"><stop at="0" color="#102030"/><stop at="1" color="#000000c0"/></linear>
    </rect></shape>
    <use name="MyDot" symbol="Dot" x="100" y="50" scale="2" alpha="0.5" visible="false" first="2" last="3"/>
    <clip name="MyInner" frames="2" x="10" y="20" rotation="90">
      <text name="MyName" w="120" h="30" size="22" bold="true" color="#ffeecc" align="center">이름</text>
      <shape name="Mark" first="2"><path d="M0 0 L10 0 l0 10 Z"/></shape>
    </clip>
  </clip>
</clips>)";

}  // namespace

TEST_F(ClipFolder, MakesClipsWithNestedInstancesOnTheirFrameRanges) {
    write("panel.xml", kPanel);
    auto& lib = load();
    ASSERT_TRUE(traces_.empty()) << traces_.front();

    auto node = lib.make("Panel");
    auto* panel = dynamic_cast<Clip*>(node.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->totalFrames(), 3);
    // A new clip stands on frame 1, where MyDot does not exist yet.
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"Back", "MyInner"}));

    panel->gotoAndStop(2);
    // MyDot comes in between the other two, because children keep document order and not the order
    // in which they appear.
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"Back", "MyDot", "MyInner"}));
    const Node* dot = panel->child("MyDot");
    EXPECT_EQ(dot->x(), 100);
    EXPECT_EQ(dot->y(), 50);
    // The single scale attribute sets both axes.
    EXPECT_EQ(dot->scaleX(), 2);
    EXPECT_EQ(dot->scaleY(), 2);
    EXPECT_EQ(dot->alpha(), 0.5);
    EXPECT_FALSE(dot->visible());
    ASSERT_NE(dynamic_cast<const Clip*>(dot), nullptr);
    // The instance is placed by its registration point: its art sits around the origin.
    EXPECT_EQ(dynamic_cast<const Clip*>(dot)->childAt(0)->contentBounds().x, -5);

    auto* inner = dynamic_cast<Clip*>(panel->child("MyInner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->totalFrames(), 2);
    EXPECT_EQ(inner->rotation(), 90);
    // find follows a dotted path through nested clips, while child looks for one direct name.
    auto* name = dynamic_cast<TextField*>(panel->find("MyInner.MyName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "이름");
    EXPECT_EQ(name->defaultFormat().size, 22);
    EXPECT_TRUE(name->defaultFormat().bold);
    // Text colours carry no alpha, unlike the fill and stroke colours of shapes, which are checked
    // as ARGB.
    EXPECT_EQ(name->defaultFormat().color, 0xffeeccu);
    EXPECT_EQ(name->defaultFormat().align, TextAlign::Center);
    // The XML names no font, so this is the default.
    EXPECT_EQ(name->defaultFormat().font, "나눔고딕");
    // The nested clip has its own playhead: Mark appears when inner moves to frame 2, whatever
    // frame the panel is on.
    inner->gotoAndStop(2);
    EXPECT_NE(inner->child("Mark"), nullptr);
}

TEST_F(ClipFolder, ReadsShapesWithGradientsStrokesAndPaths) {
    write("panel.xml", kPanel);
    auto node = load().make("Panel");
    const auto* back = dynamic_cast<const Shape*>(static_cast<Container*>(node.get())->child("Back"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->items().size(), 1u);
    const ShapeItem& item = back->items()[0];
    ASSERT_TRUE(item.fill);
    EXPECT_EQ(item.fill->kind, Paint::Kind::Linear);
    ASSERT_EQ(item.fill->stops.size(), 2u);
    // Six hex digits mean opaque, so FF is put in front of 102030.
    EXPECT_EQ(item.fill->stops[0].argb, 0xFF102030u);
    EXPECT_EQ(item.fill->stops[1].argb, 0xC0000000u);  // #RRGGBBAA is straight alpha last
    ASSERT_TRUE(item.stroke);
    // The alpha moves from last to first: #ffffff80 is stored as 80FFFFFF.
    EXPECT_EQ(item.stroke->argb, 0x80FFFFFFu);
    EXPECT_EQ(item.strokeWidth, 2);
    ASSERT_EQ(item.path.size(), 10u);  // four straight sides, four corners, move and close
    // Item 0 is the move and item 1 the top side, which ends where the corner of radius 12 begins,
    // at x 200 - 12 = 188.
    EXPECT_EQ(item.path[1].p1.x, 200 - 12);
}

TEST_F(ClipFolder, ButtonsGetTheirStatesWithSharedItemsInDocumentOrder) {
    // Label stands outside the state tags and is shared by up, over and down, after the item of
    // each state. The hit state takes just what its own tag holds.
    write("button.xml", R"(<clips>
      <button name="Pill">
        <up><shape name="Face"><rect w="100" h="40" r="20" fill="#333333"/></shape></up>
        <over><shape name="Face"><rect w="100" h="40" r="20" fill="#555555"/></shape></over>
        <down><shape name="Pressed"><rect w="100" h="40" r="20" fill="#222222"/></shape></down>
        <text name="Label" w="100" h="40" align="center">OK</text>
        <hit><shape name="Area"><rect x="-10" y="-10" w="120" h="60" fill="#000000"/></shape></hit>
      </button>
      <button name="Plain"><shape name="Face"><rect w="10" h="10" fill="#ffffff"/></shape></button>
    </clips>)");
    auto& lib = load();
    ASSERT_TRUE(traces_.empty()) << traces_.front();

    auto node = lib.make("Pill");
    auto* pill = dynamic_cast<Button*>(node.get());
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(childNames(pill->upState().get()), (std::vector<std::string>{"Face", "Label"}));
    EXPECT_EQ(childNames(pill->overState().get()), (std::vector<std::string>{"Face", "Label"}));
    EXPECT_EQ(childNames(pill->downState().get()), (std::vector<std::string>{"Pressed", "Label"}));
    EXPECT_EQ(childNames(pill->hitState().get()), (std::vector<std::string>{"Area"}));
    // States with the same child names are still separate nodes, since their faces differ in
    // colour.
    EXPECT_NE(pill->upState(), pill->overState());

    auto plain = lib.make("Plain");
    EXPECT_EQ(static_cast<Button*>(plain.get())->hitState(), nullptr);  // falls back to the up state
    // Without state tags the loose items make up the states, down included.
    EXPECT_EQ(childNames(static_cast<Button*>(plain.get())->downState().get()), (std::vector<std::string>{"Face"}));
}

TEST_F(ClipFolder, BrokenFileGivesATraceLineAndTheOtherFilesLoad) {
    // The prefixes a, b and c set the order in which the files are expected to be read, which the
    // trace checks below rely on.
    write("a-good.xml", kPanel);
    write("b-broken.xml", "<clips><clip name=\"Half\"><shape>");
    write("c-wrong-root.xml", "<library/>");
    auto& lib = load();
    EXPECT_TRUE(lib.hasSymbol("Panel"));
    // The clip tag was opened before the file broke off, yet nothing of it may be registered.
    EXPECT_FALSE(lib.hasSymbol("Half"));
    // Names are listed for top-level definitions; the nested MyInner is not a symbol.
    EXPECT_EQ(lib.symbolNames(), (std::vector<std::string>{"Dot", "Panel"}));
    ASSERT_EQ(traces_.size(), 2u);
    EXPECT_NE(traces_[0].find("b-broken.xml"), std::string::npos) << traces_[0];
    EXPECT_NE(traces_[1].find("c-wrong-root.xml"), std::string::npos) << traces_[1];
}

TEST_F(ClipFolder, BadValuesAreTracedAndKeepTheirDefaults) {
    // Holds a non-numeric frame count and position, a first frame past the end, an unknown colour,
    // a cut-off path, two unknown tags and a use of a symbol that does not exist.
    write("values.xml", R"(<clips>
      <clip name="Odd" frames="two">
        <shape name="S" x="left" first="9"><rect w="10" h="10" fill="orange"/><path d="M 0"/><star/></shape>
        <use name="Ghost" symbol="NoSuchSymbol"/>
        <sprite name="X"/>
      </clip>
    </clips>)");
    auto& lib = load();
    // Each part must be quoted in some trace line, so that the author of the file can find the
    // faulty spot.
    for (const char* part : {"frames=\"two\"", "x=\"left\"", "first=\"9\"", "fill=\"orange\"", "M 0", "<star>",
                             "NoSuchSymbol", "<sprite>"}) {
        EXPECT_TRUE(anyContains(traces_, part)) << "no trace line about " << part;
    }
    // Drops the lines from loading, so the last check sees what make itself traces.
    traces_.clear();
    auto node = lib.make("Odd");
    auto* odd = dynamic_cast<Clip*>(node.get());
    ASSERT_NE(odd, nullptr);
    // "two" is not a number, so the clip keeps the default of one frame.
    EXPECT_EQ(odd->totalFrames(), 1);
    // S stays although its first="9" lies past the only frame, because the bad value is ignored.
    // Ghost and the sprite leave no child behind.
    EXPECT_EQ(childNames(odd), (std::vector<std::string>{"S"}));
    EXPECT_EQ(odd->child("S")->x(), 0);
    EXPECT_TRUE(anyContains(traces_, "NoSuchSymbol"));
}

TEST_F(ClipFolder, UnknownSymbolGivesNullAndOneTraceLine) {
    write("panel.xml", kPanel);
    auto& lib = load();
    EXPECT_EQ(lib.make("MyMissing"), nullptr);
    // Besides the trace line, the library remembers the names it was asked for in vain.
    EXPECT_EQ(lib.misses(), (std::vector<std::string>{"MyMissing"}));
    ASSERT_EQ(traces_.size(), 1u);
    EXPECT_NE(traces_[0].find("MyMissing"), std::string::npos);
}

TEST_F(ClipFolder, SymbolThatContainsItselfIsMadeWithoutTheInnerCopy) {
    // Making Loop would need another Loop inside it without end. The inner use is left out and the
    // shape beside it stays.
    write("loop.xml", R"(<clips>
      <clip name="Loop"><shape name="S"><rect w="1" h="1" fill="#ffffff"/></shape><use name="Again" symbol="Loop"/></clip>
    </clips>)");
    auto node = load().make("Loop");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(childNames(node.get()), (std::vector<std::string>{"S"}));
    EXPECT_TRUE(anyContains(traces_, "contains itself"));
}

TEST_F(ClipFolder, PicturesComeFromTheFolderAndNeverFromOutside) {
    auto picture = Picture::create(3, 2, 0xFF00FF00);
    const auto png = encodePng(*picture);
    // PNG data contains zero bytes, so the string is built from a pair of iterators and not from a
    // C string; write opens the file in binary mode.
    write("art/green.png", std::string(png.begin(), png.end()));
    write("pictures.xml", R"(<clips>
      <clip name="Pic">
        <picture name="A" file="art/green.png" x="4"/>
        <picture name="B" file="art/green.png"/>
        <picture name="C" file="../outside.png"/>
        <picture name="D" file="art/missing.png"/>
      </clip>
    </clips>)");
    auto node = load().make("Pic");
    const auto* clip = static_cast<Container*>(node.get());
    const auto* a = dynamic_cast<const Bitmap*>(clip->child("A"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->picture(), nullptr);
    EXPECT_EQ(a->picture()->width(), 3);
    EXPECT_EQ(a->picture()->pixel(1, 1), 0xFF00FF00u);
    // Two uses of one file share a single Picture, so the pointers are equal and the pixels are
    // held once.
    EXPECT_EQ(static_cast<const Bitmap*>(clip->child("B"))->picture(), a->picture());
    // A refused path still gives a Bitmap child, just without a picture, so code that looks for
    // the child by name finds it.
    EXPECT_EQ(static_cast<const Bitmap*>(clip->child("C"))->picture(), nullptr);
    EXPECT_TRUE(anyContains(traces_, "../outside.png"));
    EXPECT_TRUE(anyContains(traces_, "art/missing.png"));
}

TEST_F(ClipFolder, ResolvesChildPathsThroughInstancesButNotIntoButtons) {
    write("panel.xml", kPanel);
    // MyPanel refers to a symbol from the other file, so resolving through it also shows that
    // references work across files.
    write("button.xml", R"(<clips><clip name="Holder"><button name="MyOk"><text name="Label">OK</text></button>
      <use name="MyPanel" symbol="Panel"/></clip></clips>)");
    auto& lib = load();
    auto inner = lib.resolve("Panel", "MyInner");
    ASSERT_TRUE(inner);
    ASSERT_NE(inner->symbol, nullptr);
    // An inline clip has a symbol as well, which is where its frame count is found.
    EXPECT_EQ(inner->symbol->totalFrames, 2);
    // The path passes from the use into Panel, then into its inline clip, and ends at a text item,
    // which is told by its content.
    auto name = lib.resolve("Holder", "MyPanel.MyInner.MyName");
    ASSERT_TRUE(name);
    EXPECT_TRUE(std::holds_alternative<TextDef>(name->item->content));
    EXPECT_EQ(lib.resolve("Holder", "MyOk")->symbol->kind, SymbolKind::Button);
    // The button itself resolves, but not its Label: a button keeps its items per state, so a
    // plain child path stops there.
    EXPECT_FALSE(lib.resolve("Holder", "MyOk.Label"));
    EXPECT_FALSE(lib.resolve("Holder", "MyPanel.Nothing"));
    // An empty path stands for the symbol itself, so this fails because of the unknown symbol and
    // not because of the path.
    EXPECT_FALSE(lib.resolve("Nobody", ""));
}

/*
 * Checks the layer side of the script library: which depth a named layer gets, which records are
 * active, how far a skip may go, and what a render reset clears. Depths come from the layer list
 * of the current scene, starting at 10, with call images above them; the record list of the player
 * is indexed by those depths, and the picture order in the view follows them. The first fixture
 * offers a helper that places records at chosen depths. The second builds a full stage on top of
 * it, with text, choice, music, backgrounds and images, so that the reset tests can follow each
 * kind through one call.
 */
#include <vector>

#include "PlayerFixture.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"

namespace {

// The scenes differ in their folders: none, one with two nested layers, and two with two nested
// layers each. The number of layers moves the first depth for call images.
const char* kScenes = R"(<qvscript><scene>
 <node name="pqr"><layer><layer name="P" object="p"/><layer name="Q"/><layer name="R"/></layer></node>
 <node name="fold"><layer><layer name="A" object="a"/>
  <layer name="ID_FOLDER"><layer name="n1" object="nested1"/><layer name="n2"/></layer><layer name="B"/></layer></node>
 <node name="twofold"><layer><layer name="A"/><layer name="ID_FOLDER"><layer name="f1"/><layer name="f2"/></layer>
  <layer name="ID_FOLDER"><layer name="g1"/><layer name="g2"/></layer><layer name="B"/></layer></node>
 <node name="five"><layer><layer name="L0"/><layer name="L1"/><layer name="L2"/><layer name="L3"/><layer name="L4"/></layer></node>
</scene></qvscript>)";

class ZmUtillLayers : public PlayerFixture {
protected:
    void SetUp() override { loadScript(kScenes); }

    // Places a new record at a depth, replacing what was there, and returns it so that a test can
    // set further fields. T selects a record type with more fields, such as ZmImageLayer.
    template <class T = ZmLayer>
    std::shared_ptr<T> put(size_t depth, const std::string& kind, int running = 0, double multi = 0,
                           const std::string& id = "", const std::string& object = "") {
        auto record = std::make_shared<T>();
        record->strNode = kind;
        record->iStartAction = running;
        record->iMulti = multi;
        record->strID = id;
        record->strObject = object;
        // The list only grows here; the depths skipped on the way become null entries, which the
        // library has to tolerate.
        if (player->m_pLayer.size() <= depth) player->m_pLayer.resize(depth + 1);
        player->m_pLayer[depth] = record;
        return record;
    }
};

// Layers at the top level come first, and a folder takes a depth like any other; nested layers
// follow after them, folder by folder. In "twofold" the four top entries take 10 to 13, then f1
// and f2 take 14 and 15, and g1 and g2 take 16 and 17. The rows form one sequence: the empty scene
// keeps the names of the row before it, so the order matters.
TEST_F(ZmUtillLayers, DepthsFollowTheCurrentScenesLayers) {
    const struct {
        const char* scene;
        const char* name;
        int depth;
    } steps[] = {
        {"pqr", "P", 10}, {"pqr", "Q", 11}, {"pqr", "R", 12}, {"pqr", "X", 0}, {"pqr", "", 0},
        {"fold", "A", 10}, {"fold", "ID_FOLDER", 11}, {"fold", "B", 12}, {"fold", "n1", 13}, {"fold", "n2", 14},
        {"fold", "P", 0},
        // Every nested layer of every folder has a depth of its own below the call base.
        {"twofold", "B", 13}, {"twofold", "f1", 14}, {"twofold", "g1", 16}, {"twofold", "g2", 17},
        {"five", "L4", 14},
        {"", "L4", 14},     // a pending jump keeps the previous scene's names
        {"pqr", "L4", 0},   // a name of an earlier, longer scene resolves to 0
        {"nowhere", "P", 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.scene) + " " + s.name);
        player->setScene(s.scene);
        EXPECT_EQ(utill.QV_Get_Layer_Depth(s.name), s.depth);
        // An empty scene name does not rebuild the names, so the remembered scene is compared only
        // for a real one.
        if (*s.scene) {
            EXPECT_EQ(utill.m_pLayer_Scene, s.scene);
        }
    }
}

TEST_F(ZmUtillLayers, CallDepthsStartAboveTheNamedLayers) {
    player->setScene("pqr");
    // Without nested layers one depth stays free: the last layer is at 12 and calls start at 14.
    // With folders the start is directly above the last nested layer, 15 after n2 at 14.
    EXPECT_EQ(utill.QV_Get_Layer_Max("o1"), 14);
    player->setScene("fold");
    EXPECT_EQ(utill.QV_Get_Layer_Max("o1"), 15);
    player->setScene("twofold");
    EXPECT_EQ(utill.QV_Get_Layer_Max("o1"), 18) << "just above the second folder's last nested layer";

    player->setScene("pqr");
    put(14, "image", 0, 0, "__Call__14", "o1");
    EXPECT_EQ(utill.QV_Get_Layer_Max("o1"), 14);  // the same object's depth is reused
    // Depth 14 is held by another object, so the search moves up to the next free one.
    EXPECT_EQ(utill.QV_Get_Layer_Max("o2"), 15);
    put(15, "image", 0, 0, "__Call__15", "o2");
    EXPECT_EQ(utill.QV_Get_Layer_Max("o2"), 15);
    EXPECT_EQ(utill.QV_Get_Layer_Max("o3"), 16);
    // The search walks upwards and stops at the first depth that is empty or holds the same
    // object. With 14 emptied, "o2" is given 14 although its old record is still at 15.
    player->m_pLayer[14] = nullptr;
    EXPECT_EQ(utill.QV_Get_Layer_Max("o2"), 14);  // an emptied depth comes first
}

TEST_F(ZmUtillLayers, LayerAttributesAndRecordsAreFound) {
    player->setScene("fold");
    EXPECT_EQ(utill.QV_Get_Layer("A", "object"), "a");
    EXPECT_EQ(utill.QV_Get_Layer("n1", "object"), "nested1");
    EXPECT_EQ(utill.QV_Get_Layer("n2", "object"), "");
    EXPECT_EQ(utill.QV_Get_Layer("X", "object"), "");
    // Attributes need a current scene, unlike depths, which survive while a jump is pending.
    player->setScene("");
    EXPECT_EQ(utill.QV_Get_Layer("A", "object"), "");

    // Two records share one ID, and the lower depth is found first.
    auto first = put(11, "image", 0, 0, "same");
    put(12, "image", 0, 0, "same");
    EXPECT_EQ(utill.QV_Get_Layer_From_ID("same"), first);
    EXPECT_EQ(utill.QV_Get_Layer_From_ID("other"), nullptr);
}

TEST_F(ZmUtillLayers, ActivityQueriesLookAtRunningRecords) {
    struct Record {
        const char* kind;
        int running;
        double multi;
    };
    // The multi query is true when at least one image is running and none of the running ones is
    // marked multi. An idle record has no influence on either query, whatever its mark.
    const struct {
        const char* what;
        std::vector<Record> records;
        bool imageActive, imageActiveMulti;
    } cases[] = {
        {"nothing", {}, false, false},
        {"idle image", {{"image", 0, 0}}, false, false},
        {"one running image", {{"image", 1, 0}}, true, true},
        {"two running, one multi", {{"image", 1, 0}, {"image", 1, 1}}, true, false},
        {"idle multi image does not count", {{"image", 1, 0}, {"image", 0, 1}}, true, true},
        {"running background only", {{"background", 1, 0}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Shrinking to one entry drops the records of the previous case but keeps the text record
        // at depth 0.
        player->m_pLayer.resize(1);
        size_t depth = 10;
        for (const auto& r : c.records) {
            put(depth, r.kind, r.running, r.multi, "id" + std::to_string(depth));
            ++depth;
        }
        EXPECT_EQ(utill.QV_Render_Active("image"), c.imageActive);
        EXPECT_EQ(utill.QV_Render_Active_Multi("image"), c.imageActiveMulti);
    }
    player->m_pLayer.resize(1);
    put(10, "background", 1, 0, "bg");
    put(11, "image", 0, 0, "still");
    // The lookup by ID ignores the kind, so a running background counts, while a record that
    // exists but is idle does not.
    EXPECT_TRUE(utill.QV_Render_Active_ID("bg"));
    EXPECT_FALSE(utill.QV_Render_Active_ID("still"));
    EXPECT_FALSE(utill.QV_Render_Active_ID("none"));
}

TEST_F(ZmUtillLayers, WidgetsOnScreenKeepThePageActive) {
    // Input and timer keep the page active whatever their active value is; a button does so only
    // while its value is 1.
    const struct {
        const char* ex;
        double active;
        bool expected;
    } cases[] = {{"input", 0, true}, {"timer", 0, true}, {"button", 1, true}, {"button", 0, false},
                 {"output", 1, false}, {"", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ex);
        player->m_pLayer.resize(1);
        auto image = put<ZmImageLayer>(10, "image");
        image->strEx = c.ex;
        image->iExActive = c.active;
        EXPECT_EQ(utill.QV_Check_Now_Active(), c.expected);
    }
    player->m_pLayer.resize(1);
    // Only image records are asked for a widget: a background whose object happens to be called
    // "input" does not count.
    put(10, "background")->strObject = "input";
    EXPECT_FALSE(utill.QV_Check_Now_Active());
}

// The search looks from the current page onwards for the first page with a decision, then goes
// back to the nearest page with text. In the long scene the input is on page 7 and page 6 has only
// a picture, so the target is 5. The way back may pass the current page: from page 1 without text
// it ends at 0. If no decision follows, the search goes back from the last page, and without any
// text the last page itself is the target.
TEST_F(ZmUtillLayers, SkipTargetIsTheTextBeforeTheNextDecision) {
    const struct {
        const char* what;
        const char* scene;
        std::vector<const char*> pages;
        double current;
        int64_t target;
    } cases[] = {
        {"start scene", "시작장면", {"<content/>", "<switch/>"}, 0, 0},
        {"decision on the current page", "sk", {"<content/>", "<content/><switch/>", "<content/>"}, 1, 1},
        {"button image ahead", "sk", {"<content/>", "<content/>", "<image type=\"button\"/>", "<content/>"}, 0, 1},
        {"decision page without text", "sk", {"<content/>", "<goto/>"}, 1, 0},
        {"no decision and no text: last page", "sk", {"<image/>", "<image/>", "<image/>"}, 0, 2},
        {"a decision before the current page is ignored", "sk", {"<switch/>", "<content/>", "<content/>"}, 1, 2},
        {"a plain image is no decision", "sk", {"<content/>", "<image type=\"\"/>", "<content/>"}, 0, 2},
        {"decision on page 0 of a later search", "sk", {"<content/>", "<image type=\"timer\"/>"}, 0, 0},
        {"input deep in a long scene", "sk",
         {"<content/>", "<content/>", "<content/>", "<content/>", "<content/>", "<content/>", "<image/>",
          "<image type=\"input\"/>", "<content/>"},
         2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own script; the position of a string in the list becomes the page
        // number.
        std::string xml = std::string("<qvscript><scene><node name=\"") + c.scene + "\"><inst>";
        for (size_t i = 0; i < c.pages.size(); ++i)
            xml += "<page id=\"" + std::to_string(i) + "\">" + c.pages[i] + "</page>";
        xml += "</inst></node></scene></qvscript>";
        loadScript(xml);
        player->setScene(c.scene);
        player->setPage(c.current);
        // The total has to match the script just built, because the last page is the answer when
        // nothing else is found: 3 pages give target 2.
        player->m_iPageTotal = static_cast<double>(c.pages.size());
        EXPECT_EQ(utill.QV_Check_Page_Active(), c.target);
    }
    player->setScene("");
    EXPECT_EQ(utill.QV_Check_Page_Active(), 0);
}

// Fills the stage with one or more records of each kind and sets the fields a reset should change
// to values other than the cleared ones, so that a reset that does nothing cannot pass.
class ZmUtillRenderReset : public ZmUtillLayers {
protected:
    void SetUp() override {
        // The base fixture loads the script, which has to be there before the scene "pqr" gives P,
        // Q and R their depths 10 to 12.
        ZmUtillLayers::SetUp();
        player->setScene("pqr");
        view = player->m_pView;

        text = player->m_pText;
        text->strNode = "content";
        text->iStartAction = 1;
        text->MyText = std::make_shared<stage::TextField>();
        text->MyText->setText("hello");

        select = player->m_pSelect;
        select->strNode = "switch";
        select->iStartAction = 1;
        select->iInitAction = 3;
        select->MyRoot = std::make_shared<stage::Container>();
        select->MyBack = std::make_shared<stage::Clip>();
        // This record serves to grow the list up to depth 8; the next line replaces it with the
        // choice record.
        put(8, "sound", 1)->strObject = "fx";
        player->m_pLayer[8] = select;

        music = put(9, "bgm", 1);
        // Both background slots get the same three children under their root, so that the loss of
        // one picture shows as a count of 2.
        for (auto* slot : {&player->m_pBack_1, &player->m_pBack_2}) {
            auto& s = **slot;
            s.MyRoot = std::make_shared<stage::Container>();
            s.MyBlack = std::make_shared<stage::Container>();
            s.MyBack = std::make_shared<stage::Container>();
            s.MyMask = std::make_shared<stage::Container>();
            s.MyRoot->addChild(s.MyBlack);
            s.MyRoot->addChild(s.MyBack);
            s.MyRoot->addChild(s.MyMask);
        }
        auto& upper = *player->m_pBack_2;
        upper.strNode = "background";
        upper.iStartAction = 1;
        // The mask and the bitmap caches are switched on so that the reset has something to undo.
        upper.MyBack->setMask(upper.MyMask);
        upper.MyBack->setCacheAsBitmap(true);
        upper.MyMask->setCacheAsBitmap(true);
        // This opens depths 10 to 14. Depth 13 is never filled, so the reset also passes over a
        // null entry.
        player->m_pLayer.resize(15);
        player->m_pLayer[10] = player->m_pBack_2;

        // R is added before Q although it lies deeper in number, which leaves the view out of
        // depth order until the reset sorts it.
        plain = image(12, "R");
        kept = image(11, "Q");
        // A reserved image outlives the reset, in contrast to the otherwise equal one at depth 12.
        kept->bReserve = true;
        call = image(14, "__Call__14");
        call->ifo_ID = "fadeout";
        // These two pictures have no record. "P" is a layer of the scene and gets depth 10 from
        // its name, while "X" is unknown.
        view->addChild(std::make_shared<stage::Container>());
        view->children().back()->setName("P");
        view->addChild(std::make_shared<stage::Container>());
        view->children().back()->setName("X");

        player->m_pFullBack = std::make_shared<stage::Clip>();
        player->m_dInstTimer = 1234;
        player->m_pEventObject.push_back({"btn", "B", 0, 0, 10, 10});
    }

    // The picture carries the ID of its record as its name, because the order in the view is
    // worked out from names.
    std::shared_ptr<ZmImageLayer> image(size_t depth, const std::string& id) {
        auto record = put<ZmImageLayer>(depth, "image", 1, 0, id, "obj");
        record->MyImg = std::make_shared<stage::Container>();
        record->MyImg->setName(id);
        view->addChild(record->MyImg);
        return record;
    }

    std::vector<std::string> viewNames() const {
        std::vector<std::string> names;
        for (const auto& child : view->children()) names.push_back(child->name());
        return names;
    }

    std::shared_ptr<stage::Container> view;
    std::shared_ptr<ZmTextState> text;
    std::shared_ptr<ZmSelectState> select;
    std::shared_ptr<ZmLayer> music;
    std::shared_ptr<ZmImageLayer> plain, kept, call;
};

TEST_F(ZmUtillRenderReset, EachKindIsClearedByItsRule) {
    // With both flags off, pictures are hidden but stay in the view, and the backgrounds keep
    // theirs.
    utill.QV_Render_Reset(false, false);
    const auto& layers = player->m_pLayer;

    // The text and choice records are player fields that stay in the list; the reset returns them
    // to their idle state and does not drop them.
    EXPECT_EQ(layers[0], text);
    EXPECT_EQ(text->iStartAction, 0);
    EXPECT_EQ(text->MyText->text(), "");

    EXPECT_EQ(layers[8], select);
    EXPECT_EQ(select->iStartAction, 0);
    EXPECT_EQ(select->iInitAction, -1);
    EXPECT_EQ(select->MyBack->alpha(), 0);
    EXPECT_FALSE(select->MyRoot->visible());

    // Music plays on across the reset, so its record must be neither removed nor stopped.
    EXPECT_EQ(layers[9], music);
    EXPECT_EQ(music->iStartAction, 1);

    // The list lets go of the background record, but the player's own slot still holds it, so it
    // can be examined here.
    EXPECT_EQ(layers[10], nullptr);
    EXPECT_EQ(player->m_pBack_2->iStartAction, 0);
    EXPECT_TRUE(player->m_pBack_1->MyBack && player->m_pBack_2->MyBack);  // pictures stay
    // The mask link has to be cut as well, or the hidden mask would go on clipping the picture.
    EXPECT_EQ(player->m_pBack_2->MyBack->mask(), nullptr);
    EXPECT_FALSE(player->m_pBack_2->MyBack->cacheAsBitmap());
    EXPECT_FALSE(player->m_pBack_2->MyMask->visible());
    EXPECT_FALSE(player->m_pBack_2->MyMask->cacheAsBitmap());

    EXPECT_EQ(layers[12], nullptr);
    EXPECT_EQ(plain->iStartAction, 0);
    EXPECT_FALSE(plain->MyImg->visible());
    // The record has left the list, yet its picture is still a child of the view; taking it out
    // depends on a flag, as the next test shows.
    EXPECT_EQ(plain->MyImg->parent(), view.get());
    EXPECT_EQ(layers[11], kept);
    EXPECT_TRUE(kept->MyImg->visible());
    // The call image, which has a fade-out set, keeps its depth and goes on running.
    EXPECT_EQ(layers[14], call);
    EXPECT_EQ(call->iStartAction, 1);

    // Event areas belong to the pictures just cleared; a leftover entry would still answer to a
    // button that is gone.
    EXPECT_TRUE(player->m_pEventObject.empty());
    EXPECT_EQ(player->m_pFullBack->alpha(), 0);
    EXPECT_FALSE(player->m_pFullBack->visible());
    EXPECT_EQ(player->m_dInstTimer, 0);
}

TEST_F(ZmUtillRenderReset, RemoveTakesPicturesOutAndLoadDropsBackgrounds) {
    // With both flags on, the plain picture leaves the view and both slots lose their background
    // picture, while the reserved image is spared again.
    utill.QV_Render_Reset(true, true);
    EXPECT_EQ(plain->MyImg->parent(), nullptr);
    EXPECT_EQ(kept->MyImg->parent(), view.get());
    for (const auto& slot : {player->m_pBack_1, player->m_pBack_2}) {
        EXPECT_EQ(slot->MyBack, nullptr);
        // Three children were added to the root in SetUp, so 2 means that the background picture
        // was detached as well and not just forgotten by the record.
        EXPECT_EQ(slot->MyRoot->numChildren(), 2);
    }
}

// Call images stack by their call depth, above every layer of the scene.
TEST_F(ZmUtillRenderReset, ViewIsOrderedByDepthKeepingUnknownNamesInOrder) {
    EXPECT_EQ(viewNames(), (std::vector<std::string>{"R", "Q", "__Call__14", "P", "X"}));
    utill.QV_Render_Reset(false, false);
    // The unknown "X" counts as depth 0 and goes to the bottom; P, Q, R and the call image follow
    // at 10, 11, 12 and 14.
    EXPECT_EQ(viewNames(), (std::vector<std::string>{"X", "P", "Q", "R", "__Call__14"}));

    auto named = std::make_shared<stage::Container>();
    named->setName("R");
    // A picture for depth 12 goes above those at or below that depth and under the call image at
    // 14, without sorting the whole view again.
    utill.QV_Insert_By_Depth(named, 12);
    EXPECT_EQ(viewNames(), (std::vector<std::string>{"X", "P", "Q", "R", "R", "__Call__14"}))
        << "a layer's picture goes below the call images";
    // A call name yields a depth only if a fitting number follows the prefix. No number, a letter,
    // and 3, which lies below the layers of the scene, all give 0, the same as an unknown name.
    for (const char* name : {"__Call__", "__Call__x", "__Call__3"}) EXPECT_EQ(utill.QV_Get_View_Depth(name), 0) << name;
}

}  // namespace

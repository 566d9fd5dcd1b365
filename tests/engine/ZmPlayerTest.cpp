/*
 * Checks the state of a newly built player: its start values, its folder paths, and the objects it
 * shares with the script library. Several tests compare addresses instead of values, because the
 * library and the accessors work on the player's own fields and must see later changes to them.
 * The last two tests drive the setters for scene and page jumps, where a request is stored beside
 * the current position until it is carried out or dropped.
 */
#include <cmath>

#include "PlayerFixture.h"

namespace {

using ZmPlayerFields = PlayerFixture;

TEST_F(ZmPlayerFields, StartValues) {
    EXPECT_EQ(player->m_iMode, 1);
    EXPECT_EQ(player->m_strMarket, "google");
    EXPECT_EQ(player->m_iXMLVersion, 1);
    EXPECT_EQ(player->m_strVersion, "1");
    EXPECT_FALSE(player->m_bDebug);
    EXPECT_EQ(player->m_strScene, "");
    EXPECT_EQ(player->m_iPage, 0);
    EXPECT_EQ(player->m_iInst, 0);
    // NaN is unequal even to itself, so EXPECT_EQ could not match these fields and isnan is
    // needed.
    EXPECT_TRUE(std::isnan(player->m_iPageNext));
    EXPECT_TRUE(std::isnan(player->m_iInstTotal));
    EXPECT_TRUE(std::isnan(player->m_iPageTotal));
    EXPECT_TRUE(std::isnan(player->m_iSceneEffect));
    EXPECT_FALSE(player->m_bScenePlay);
    EXPECT_FALSE(player->m_bMenuLoad);
    EXPECT_FALSE(player->m_bBgmLoad);
    EXPECT_TRUE(player->m_bSkipRead);
    EXPECT_FALSE(player->m_bSkipMode);
    EXPECT_TRUE(player->m_bActive);
    EXPECT_EQ(player->m_iLoading, 1);
    EXPECT_EQ(player->m_iDebug, -1);
    EXPECT_EQ(player->m_iTouch_TimePast, 0);
    EXPECT_EQ(player->m_iTouch_Active, 1);
    EXPECT_EQ(player->m_dNowTime, 0);
    EXPECT_TRUE(player->m_pEventObject.empty());
    EXPECT_TRUE(player->m_pLog.empty());
    EXPECT_EQ(player->m_pMyFilter_Black.color, 0x000000u);
    EXPECT_EQ(player->m_pMyFilter_White.color, 0xFFFFFFu);
    EXPECT_EQ(player->m_pMyFilter_White.blurX, 2);
    EXPECT_EQ(player->m_pMyFilter_White.strength, 1);
    EXPECT_EQ(player->m_pMyFilter_White.quality, 1);
    for (const auto& slot : {player->m_pBGM, player->m_pFX, player->m_pFXUI, player->m_pVoice}) {
        // The slot records exist from the start but hold no sound yet; the ASSERT stops the test
        // before a null slot is dereferenced.
        ASSERT_TRUE(slot);
        EXPECT_FALSE(slot->MySound);
    }
    EXPECT_TRUE(player->m_pUtill);
}

TEST_F(ZmPlayerFields, PathsFollowTheDeviceLayout) {
    EXPECT_EQ(player->m_pMaskPath, "/app/mask/");
    EXPECT_EQ(player->m_pSoundPath, "/app/sound/");
    EXPECT_EQ(player->m_pBgmPath, "/store/quorvel/r81/bgm/");
    EXPECT_EQ(player->m_pSDPath, "/docs/quorvel/r81/bgm/");
    EXPECT_EQ(player->m_pDownPath, "/docs/quorvel/");
    EXPECT_EQ(player->m_pSavPath, "/store/quorvel/r81/save/");
}

TEST_F(ZmPlayerFields, TheTextRecordHoldsDepthZeroFromTheStart) {
    ASSERT_EQ(player->m_pLayer.size(), 1u);
    // Both names lead to one shared record, so a change made through m_pText shows at depth 0 as
    // well.
    EXPECT_EQ(player->m_pLayer[0], player->m_pText);
    EXPECT_EQ(&utill.m_pLayer, &player->m_pLayer);
}

TEST_F(ZmPlayerFields, AccessorsReturnTheFieldsThemselves) {
    // Equal addresses show that the accessor hands out a reference to the field, so what is read
    // through it cannot go stale.
    EXPECT_EQ(&player->getXML(), &player->qvscript);
    EXPECT_EQ(&player->getLayer(), &player->m_pLayer);
    EXPECT_EQ(&player->getView(), &player->m_pView);
    EXPECT_EQ(&player->getMask(), &player->m_pMask);
    EXPECT_EQ(&player->getResource(), &player->m_pResource);
    EXPECT_EQ(&player->getVar(), &player->m_pVar);
    EXPECT_EQ(&player->getFont(), &player->m_strFont);
    EXPECT_EQ(&player->getScene(), &player->m_strScene);
    EXPECT_EQ(&player->getPage(), &player->m_iPage);
    EXPECT_EQ(&player->getInst(), &player->m_iInst);
    EXPECT_EQ(&player->getInstTotal(), &player->m_iInstTotal);
    EXPECT_EQ(&player->getPageTotal(), &player->m_iPageTotal);
    EXPECT_EQ(&player->getTextPos(), &player->m_pText->iPosAction);
}

TEST_F(ZmPlayerFields, TheLibraryKeepsThePlayersObjects) {
    ASSERT_TRUE(player->m_pView);
    EXPECT_EQ(player->m_pView->name(), "MyView");
    EXPECT_EQ(utill.m_pView, player->m_pView);
    EXPECT_EQ(utill.m_pResource, player->m_pResource);
    EXPECT_EQ(utill.m_pMask, nullptr);  // fetched on first use
    // The list is resized before mask() is first called, so the size check below shows that the
    // late fetch reaches the player's own list.
    player->m_pMask.resize(40);
    EXPECT_EQ(&utill.mask(), &player->m_pMask);
    EXPECT_EQ(utill.mask().size(), 40u);
    EXPECT_EQ(&utill.script(), &player->qvscript);
}

TEST_F(ZmPlayerFields, PageNextCountsAsPageZeroUnlessItIsAPage) {
    // A fraction is cut off, so 2.5 starts at page 2, while NaN, -1 and infinity give 0. Casting
    // NaN or infinity to an integer is undefined in C++, so they must be caught before the
    // conversion.
    const struct {
        double next;
        int64_t start;
    } cases[] = {{std::nan(""), 0}, {0, 0}, {3, 3}, {2.5, 2}, {-1, 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        player->setPageNext(c.next);
        EXPECT_EQ(player->pageNextStart(), c.start);
    }
}

TEST_F(ZmPlayerFields, ResetSceneDropsAPendingJump) {
    // An empty current scene with a name in m_strSceneNext is a pending jump. resetScene fills
    // both from m_strSceneTmp, so "s2" is lost and "s1" is current again.
    player->m_strSceneTmp = "s1";
    player->setScene("");
    player->setSceneNext("s2");
    player->resetScene();
    EXPECT_EQ(player->m_strScene, "s1");
    EXPECT_EQ(player->m_strSceneNext, "s1");

    player->setPage(4);
    player->setPageNext(9);
    // For pages the current value overwrites the requested one: 9 becomes 4.
    player->resetPage();
    EXPECT_EQ(player->m_iPageNext, 4);
    player->setInst(2);
    EXPECT_EQ(player->m_iInst, 2);
}

}  // namespace

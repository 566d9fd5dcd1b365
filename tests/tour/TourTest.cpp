// The recorded tour of the whole demo, from the install offer to the ending: at each step the scene,
// the page, the open panel and the visible texts, and a picture for the contact sheet.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tour/DemoTour.h"

namespace tour {
namespace {

constexpr double kFastestText = 0;

// Times are those of tests/tour/demo-tour.txt; each step looks a little after the input it follows.
const std::vector<Step> kSteps = {
    {1400, "", 0, "MyCroudMsg", {"다운로드"}, "install"},
    {8800, "시작장면", 0, "", {"MENU"}, "title"},
    {11000, "시작장면", 0, "MyOption", {"텍스트 속도", "빠르게"}, "options"},
    {15200, "TITLE", 0, "", {"오늘은 어떤 기분으로 시작할까요?", "설레는 기분으로"}, "choice"},
    {20200, "00_01", 0, "", {"끝없는 초원"}},
    {26000, "00_01", 45, "", {"꿈에서 깨어나면, 새 학기의 첫날이다."}},
    {30600, "01", 1, "", {"하늘", "오늘은 시간이 정말 빨리 가네."}, "story"},
    {41000, "02", 2, "", {"SKIP"}},
    {48500, "03", 4, "", {"그럼 난 먼저 갈게."}},
    {55000, "04", 1, "", {"이름 정하기", "새 친구의 이름을 적어 주세요."}, "name"},
    {57500, "04", 2, "", {"별이는 좋은 이름이네!"}},
    {60000, "04", 3, "", {"상태", "별이", "5초 안에 골라 줘!"}, "timed-choice"},
    {64000, "04", 7, "", {"문을 옆으로 200픽셀 넘게 끌어서 열어 보자."}},
    {75200, "05", 3, "", {"약속대로 같이 왔네."}},
    {90600, "엔딩1", 112, "", {"양의 꿈 · 끝"}, "ending"},
    {107000, "26-B-STAFF", 1, "", {}, "staff-roll"},
    {125000, "24-T-STAFF", 1, "", {"특전에서 그림, 장면, 목소리와 추가 이야기를"}},
    {131200, "시작장면", 0, "MyAchieve", {"업적", "조건 : "}},
    {135800, "시작장면", 0, "MyCG+MyImg", {}, "picture"},
    {142000, "시작장면", 0, "MyCG", {"하늘 - 인사"}, "voices"},
    {144400, "시작장면", 0, "", {"/quorvel/g_ex_1.mp3’다운로드 완료"}},
    {148000, "시작장면", 0, "MyData", {"TIP 01", "목록으로"}, "tip"},
    {152000, "시작장면", 0, "MyCG+MyExit", {"선택한 장면을 감상하시겠습니까?"}},
    {157500, "01", 1, "", {"어, 벌써 수업 끝났어?"}},
    {162000, "01", 2, "MyPre", {"[하늘] 어, 벌써 수업 끝났어?"}, "backlog"},
};

TEST_F(DemoTour, PlaysTheWholeDemoFromTheInstallToTheEnding) {
    for (const Step& step : kSteps) {
        runUntil(step.ms);
        const Seen now = seen();
        std::printf("tour %6lld ms: %s\n", static_cast<long long>(step.ms), describe(now).c_str());
        check(step, now);
        keep(step);
    }
    writeContactSheet();

    // The next start plays from the installed media, with the settings the tour changed.
    ASSERT_EQ(player().m_iBody_Speed, kFastestText) << "the tour sets the fastest text";
    restart();
    runUntil(harness.nowMs() + 8000);
    const Seen again = seen();
    std::printf("tour after a restart: %s\n", describe(again).c_str());
    EXPECT_EQ(again.scene, "시작장면");
    EXPECT_EQ(again.panel, "MyExit") << "the continue offer, not the install offer";
    EXPECT_TRUE(std::find(again.texts.begin(), again.texts.end(), "이전의 게임을 계속하시겠습니까?") != again.texts.end());
    EXPECT_EQ(player().m_iBody_Speed, kFastestText);
}

}  // namespace
}  // namespace tour

// The recorded tour of the whole demo, from the install offer to the ending: at each step the scene,
// the page, the open panel and the visible texts, and a picture for the contact sheet.

#include <cstdio>
#include <vector>

#include "tour/DemoTour.h"

namespace tour {
namespace {

// Times are those of tests/tour/demo-tour.txt; each step looks a little after the input it follows.
const std::vector<Step> kSteps = {
    {1400, "", 0, "MyCroudMsg", {"다운로드"}, "install"},
    {9000, "시작장면", 0, "", {"MENU"}, "title"},
    {11200, "TITLE", 0, "", {"어디서부터 볼까요?", "첫 번째 이야기: 봄날의 복도"}, "choice"},
    {18000, "01", 1, "", {"하늘", "오늘은 시간이 정말 빨리 가네."}, "story"},
    {27500, "01", 4, "", {"두 사람은 웃으며 계단 쪽으로 걸어갔다."}},
    {30500, "01", 4, "", {"창밖에서는 벚꽃잎이 바람을 따라 천천히 흩날렸다."}, "added-line"},
    {34000, "TITLE", 0, "", {"어디서부터 볼까요?"}},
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
}

}  // namespace
}  // namespace tour

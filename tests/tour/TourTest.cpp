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
    {11200, "TITLE", 0, "", {"오늘은 어떤 기분으로 시작할까요?", "설레는 기분으로"}, "choice"},
    {18000, "00_01", 1, "", {"하늘", "아, 또 그 꿈이구나."}, "story"},
    {27500, "01", 0, "", {"TIPS [ 001 ]"}, "tip"},
    {30500, "01", 1, "", {"하늘", "오늘은 시간이 정말 빨리 가네."}},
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

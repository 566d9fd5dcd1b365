#pragma once
// The text box's settings from "text.xml": font size, speaker-box offset, the insets and extra
// width of the two text-area layouts, and the colours of the colour tags.

#include <array>
#include <string>

struct ZmTextInset {
    double x = 0;
    double y = 0;
    double extra = 0;  // width added to the text area
};

struct ZmTextConfig {
    double size = 18;
    double headX = 0;  // speaker box, from the text box's top-left corner
    double headY = -47;
    ZmTextInset normal{40, 65, 0};
    ZmTextInset full{50, 90, 0};
    std::array<std::string, 9> color;  // c1 ... c9 as written; "" when missing

    // The normal layout for a box starting at y 320 or lower, the full one for a box above.
    const ZmTextInset& layoutFor(double boxY) const { return boxY < 320 ? full : normal; }
};

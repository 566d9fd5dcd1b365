#include <gtest/gtest.h>

#include "stage/text/TextLayout.h"

namespace stage {
namespace {

// Masks that uncover whole lines are placed at multiples of a pitch; the glyphs must sit on it.
TEST(TextLayout, AFixedLineHeightSetsThePitchWhateverTheFontsOwnHeight) {
    for (double size : {18.0, 30.0}) {
        TextFormat f;
        f.size = size;
        f.bold = true;
        f.leading = 5;
        f.lineHeight = size + 10;
        TextLayout layout;
        layout.setFormat(f);
        layout.setText(parseHtml("가나\n다라\r마바"));
        ASSERT_EQ(layout.lineCount(), 3);
        for (int line = 0; line < 3; ++line) {
            EXPECT_NEAR(layout.lineMetrics(line).y, line * (size + 10), 0.01) << size;
            EXPECT_NEAR(layout.lineMetrics(line).height, size + 10, 0.01) << size;
        }
        // The glyphs keep their size: the same width as without the fixed height.
        TextFormat natural = f;
        natural.lineHeight = 0;
        EXPECT_NEAR(measureTextWidth("가나", f), measureTextWidth("가나", natural), 0.01);
    }
}

}  // namespace
}  // namespace stage

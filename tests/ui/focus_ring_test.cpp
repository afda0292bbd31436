// The focus ring's colour against what it is drawn on, and the ring itself in a DIB.
#include "draw_support.h"

#include "ui/focus_ring.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace pm::ui;

class FocusRing : public pm::test::ThemeKept {
protected:
    void SetUp() override {
        ThemeKept::SetUp();
        theme.text = 0xFF15222F;
        theme.onAccent = 0xFFFFFFFF;
        theme.accent = 0xFF00864D;
        theme.background = 0xFFF4F7F9;
        theme.highContrast = false;
    }
};

TEST_F(FocusRing, TakesTheInkWhenItStandsOutElseTheThemeColourThatDoes) {
    const struct {
        Argb under, ink;
        bool highContrast;
        Argb ring;
    } cases[] = {
        {0xFF00864D, 0xFFFFFFFF, false, 0xFFFFFFFF},  // text colour on the accent fill
        {0xFFFFFFFF, 0xFF15222F, false, 0xFF15222F},  // text on a card
        {0xFF00864D, 0xFF00864D, false, 0xFFFFFFFF},  // ink lost on its fill: white stands out most
        {0xFF101010, 0xFF202020, false, 0xFFFFFFFF},
        {0xFFF0F0F0, 0xFFE0E0E0, false, 0xFF000000},
        // High contrast keeps to the theme's (the system's) colours.
        {0xFFF0F0F0, 0xFFE0E0E0, true, 0xFF15222F},
        {0xFF00864D, 0x0000864D, false, 0xFFFFFFFF},  // alpha of the ink is ignored
    };
    for (const auto& c : cases) {
        theme.highContrast = c.highContrast;
        EXPECT_EQ(focusRingColour(c.under, c.ink), c.ring) << std::hex << c.under << " " << c.ink;
        EXPECT_GE(contrastRatio(focusRingColour(c.under, c.ink), c.under), 3.0f);
    }
    EXPECT_NEAR(contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0f, 0.01f);
    EXPECT_NEAR(contrastRatio(0xFF777777, 0xFF777777), 1.0f, 0.001f);
}

TEST_F(FocusRing, DrawsTheRingInsideItsRectangleAndNothingForADegenerateOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    enum Drawn { None, Inside, CutToTheSurface };
    const struct {
        float x, y, w, h;
        Drawn drawn;
    } cases[] = {{4, 4, 92, 32, Inside},         {4, 4, 0, 32, None},   {4, 4, -5, 32, None},
                 {4, 4, nan, 32, None},          {1e30f, 4, 92, 32, None},
                 {4, 4, 92, 1e30f, CutToTheSurface}, {4, 4, 12250, 12250, CutToTheSurface}};
    for (const auto& c : cases) {
        pm::test::Dib dib(100, 40, 0xFF00864D);
        {
            Gdiplus::Graphics g(dib.dc());
            drawFocusRing(&g, c.x, c.y, c.w, c.h, 9, 0xFF00864D, 0xFFFFFFFF);
        }
        const RECT ink = dib.inkBounds(0xFF00864D);
        if (c.drawn == None) {
            EXPECT_EQ(ink.right, 0) << c.w << " " << c.h;
            continue;
        }
        EXPECT_GE(ink.left, 3) << c.w << " " << c.h;
        EXPECT_GE(ink.top, 3) << c.w << " " << c.h;
        if (c.drawn == Inside) {
            EXPECT_LE(ink.right, 97);
            EXPECT_LE(ink.bottom, 37);
        }
        int leftDots = 0;
        for (int y = 10; y < 30; ++y) leftDots += dib.rgb(4, y) == 0xFFFFFFu ? 1 : 0;
        EXPECT_GE(leftDots, 5) << "white dots on the left side, " << c.w << " " << c.h;
    }
}

}  // namespace

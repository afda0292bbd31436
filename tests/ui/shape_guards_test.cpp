// The toolkit's shapes at the values data, layout and animation can bring: zero, negative, not a number,
// sub-pixel and huge. Each table holds values at which Wine's GDI+ ends the calling thread when they reach
// it unguarded (docs/testing.md); a case that dies here fails (see tests/support/test_main.cpp).
#include "draw_support.h"

#include "ui/gauge_arc.h"
#include "ui/line_icons.h"
#include "ui/shape_guards.h"
#include "ui/shapes.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace pm::ui;
using pm::test::Dib;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr uint32_t Paper = 0xFFFFFFFF;
constexpr Argb Ink = 0xFF00864D;
constexpr Argb Edge = 0xFF202020;

class ShapeGuards : public pm::test::ThemeKept {
protected:
    void SetUp() override {
        ThemeKept::SetUp();
        theme.surface = 0xFFC0C0C0;
        theme.accent = Ink;
    }
    // Draws on a Graphics over the DIB at the scale, as the windows do.
    template <typename Draw>
    static void paint(Dib& dib, float scale, Draw draw) {
        dib.fillAll(Paper);
        Gdiplus::Graphics g(dib.dc());
        g.ScaleTransform(scale, scale);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        draw(&g);
        g.Flush(Gdiplus::FlushIntentionSync);
    }
    static void roundCaps(Gdiplus::Pen& pen) {
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
    }
};

TEST_F(ShapeGuards, ArcsOfEverySweepLiveAndATinyOneIsItsPensDot) {
    // Tiny sweeps, and sweeps a hair past a quarter, a half and three quarters (GDI+'s last 90° piece).
    const float tiny[] = {1e-7f, 3.16e-5f, 1e-4f, 3.6e-4f, 7.2e-4f, 1e-3f, 3.6e-3f, 0.01f, 0.1f};
    const float quarters[] = {90.0001f, 180.000054f, 180.001f, 270.0003f, 90.0f, 180.0f, 270.0f};
    const struct {
        float x, y, d, pen, scale;
    } rings[] = {{276, 175, 178, 10, 1.0f}, {286, 177, 178, 10, 1.0f}, {22, 234, 35, 3, 1.0f},
                 {22, 234, 35, 3, 2.0f}, {150, 150, 140, 10, 0.8f}};
    for (const auto& r : rings) {
        Dib dib(static_cast<int>((r.x + r.d + 20) * r.scale), static_cast<int>((r.y + r.d + 20) * r.scale));
        Gdiplus::Pen pen(Gdiplus::Color(Ink), r.pen);
        roundCaps(pen);
        for (const float sweep : tiny) {
            for (const float sign : {1.0f, -1.0f}) {
                paint(dib, r.scale, [&](Gdiplus::Graphics* g) { strokeArc(g, pen, r.x, r.y, r.d, r.d, -90, sign * sweep); });
                // The dot sits at twelve o'clock: the ring's top middle.
                const int cx = static_cast<int>((r.x + r.d / 2) * r.scale);
                const int cy = static_cast<int>(r.y * r.scale);
                EXPECT_EQ(dib.rgb(cx, cy), Ink & 0xFFFFFF) << "sweep " << sign * sweep << " at " << r.x << ", " << r.y;
            }
        }
        for (const float sweep : quarters) {
            paint(dib, r.scale, [&](Gdiplus::Graphics* g) { strokeArc(g, pen, r.x, r.y, r.d, r.d, -90, sweep); });
            // Clockwise from twelve o'clock over at least a quarter: three o'clock is drawn.
            const int x = static_cast<int>((r.x + r.d) * r.scale);
            const int y = static_cast<int>((r.y + r.d / 2) * r.scale);
            EXPECT_EQ(dib.rgb(x, y), Ink & 0xFFFFFF) << "sweep " << sweep << " at " << r.x << ", " << r.y;
        }
        for (const float sweep : {0.0f, NaN, Inf, -Inf}) {
            paint(dib, r.scale, [&](Gdiplus::Graphics* g) { strokeArc(g, pen, r.x, r.y, r.d, r.d, -90, sweep); });
            EXPECT_EQ(dib.count(Ink), 0) << "sweep " << sweep;
        }
    }
}

TEST_F(ShapeGuards, EllipsesAndArcsOfNoSizeOrAHugeOneDrawNothing) {
    Dib dib(200, 200);
    Gdiplus::Pen pen(Gdiplus::Color(Ink), 10);
    roundCaps(pen);
    for (const float d : {NaN, Inf, -Inf, 0.0f, -10.0f, 30000.0f, 1e6f, 1e30f}) {
        paint(dib, 1.0f, [&](Gdiplus::Graphics* g) {
            strokeEllipse(g, pen, 20, 20, d, d);
            strokeArc(g, pen, 20, 20, d, d, -90, 90);
            strokeArc(g, pen, 20, 20, 100, 100, -90, d);  // a huge sweep is the whole ring
            drawGaugeArc(g, 20, 20, d, 10, Ink, 0.5);
            fillEllipse(g, Gdiplus::SolidBrush(Gdiplus::Color(Edge)), 20, 20, d, d);
        });
        EXPECT_EQ(dib.count(Edge), 0) << "filled " << d;
        const bool ring = std::isfinite(d) && std::fabs(d) >= 360;
        EXPECT_EQ(dib.rgb(120, 70), ring ? Ink & 0xFFFFFF : Paper & 0xFFFFFF) << "sweep " << d;
    }
    // An ellipse too small to stroke is what the pen covers of it, a gauge's arc on it the pen's dot: a dot
    // the pen's width across.
    for (const float d : {1e-7f, 1e-4f, 3e-3f, 0.3f}) {
        paint(dib, 1.0f, [&](Gdiplus::Graphics* g) {
            strokeEllipse(g, pen, 100, 100, d, d);
            drawGaugeArc(g, 100, 100, d, 10, Ink, 0.5);
        });
        const RECT ink = dib.inkBounds(Paper);
        EXPECT_NEAR(ink.right - ink.left, 10, 2) << d;
        EXPECT_NEAR(ink.bottom - ink.top, 10, 2) << d;
    }
}

// A solid outline is whole and of one colour all round: Wine leaves the pixel where an ellipse's figure
// closes (three o'clock) empty at some sizes and scales, and a second stroke over it would darken a
// translucent pen (and, where GDI+ smooths edges, the edges) there.
TEST_F(ShapeGuards, ASolidEllipseIsWholeAndOfOneColourAllRound) {
    const struct {
        float x, y, d, pen, scale;
    } rings[] = {{22, 234, 35, 3, 1.25f}, {276, 175, 178, 10, 1.0f}, {150, 150, 140, 10, 1.25f}};
    for (const auto& r : rings) {
        Dib dib(static_cast<int>((r.x + r.d + 20) * r.scale), static_cast<int>((r.y + r.d + 20) * r.scale));
        for (const Argb colour : {Ink, Ink & 0x80FFFFFF}) {
            const Gdiplus::Pen pen(Gdiplus::Color(colour), r.pen);
            paint(dib, r.scale, [&](Gdiplus::Graphics* g) { strokeEllipse(g, pen, r.x, r.y, r.d, r.d); });
            const double radius = r.d / 2 * r.scale;
            const double cx = (r.x + r.d / 2) * r.scale;
            const double cy = (r.y + r.d / 2) * r.scale;
            const uint32_t nine = dib.rgb(static_cast<int>(std::lround(cx - radius)), static_cast<int>(std::lround(cy)));
            ASSERT_NE(nine, Paper & 0xFFFFFF) << r.d << " across at " << r.scale;
            for (int k = 0; k < 720; ++k) {  // from three o'clock, where the figure closes
                const double a = k * 3.14159265358979 / 360.0;
                const int x = static_cast<int>(std::lround(cx + radius * std::cos(a)));
                const int y = static_cast<int>(std::lround(cy + radius * std::sin(a)));
                if (dib.rgb(x, y) != nine) {
                    ADD_FAILURE() << std::hex << dib.rgb(x, y) << " at " << std::dec << k / 2.0 << "° from three o'clock, "
                                  << std::hex << nine << " at nine, pen " << colour << std::dec << ", " << r.d
                                  << " across at " << r.scale;
                    break;
                }
            }
        }
    }
}

TEST_F(ShapeGuards, RoundedRectanglesOfAnySizeLiveAndShowWhatTheyCan) {
    Dib dib(200, 120);
    // A corner too small to see is square: with its outline, the rectangle's corner pixel is the pen's.
    for (const float radius : {1e-5f, 3e-5f, 1e-4f, 3e-4f, 1e-3f, 0.3f, -4.0f, NaN}) {
        paint(dib, 1.0f, [&](Gdiplus::Graphics* g) { fillRoundRect(g, 20, 20, 100, 30, radius, Ink, Edge, 1); });
        EXPECT_EQ(dib.rgb(20, 20), Edge & 0xFFFFFF) << "radius " << radius;
        EXPECT_EQ(dib.rgb(70, 35), Ink & 0xFFFFFF) << "radius " << radius;
    }
    // No size: nothing.
    for (const float size : {NaN, Inf, -Inf, 0.0f, -30.0f}) {
        paint(dib, 1.0f, [&](Gdiplus::Graphics* g) {
            fillRoundRect(g, 20, 20, size, 30, 8, Ink, Edge, 1);
            fillRoundRect(g, 20, 20, 100, size, 8, Ink, Edge, 1);
            if (!std::isfinite(size)) fillRoundRect(g, size, 20, 100, 30, 8, Ink, Edge, 1);
        });
        EXPECT_EQ(dib.count(Ink) + dib.count(Edge), 0) << "size " << size;
    }
    // Huge: the surface is covered, at every scale; a dotted outline alone (a focus ring) lives, off the surface.
    Gdiplus::Pen dotted(Gdiplus::Color(Edge), 1.5f);
    dotted.SetDashStyle(Gdiplus::DashStyleDot);
    for (const float scale : {1.0f, 2.0f}) {
        for (const float size : {6000.0f, 1e4f, 12250.0f, 1e6f, 1e9f, 1e30f}) {
            paint(dib, scale, [&](Gdiplus::Graphics* g) {
                fillRoundRect(g, -size / 2, -size / 2, size, size, 8, Ink, Edge, 1);
                strokeRoundRect(g, dotted, -size / 2, -size / 2, size, size, 8);
            });
            EXPECT_EQ(dib.count(Ink), 200 * 120) << "a square " << size << " across at scale " << scale;
        }
    }
    for (const float radius : {3e-5f, 3e-4f, 8.0f}) {
        paint(dib, 1.0f, [&](Gdiplus::Graphics* g) { strokeRoundRect(g, dotted, 20, 20, 100, 30, radius); });
        EXPECT_GT(dib.count(Edge), 0) << "a dotted outline, corners " << radius << " round";
    }
    // Where a huge one shows, it looks as it would whole: its end on the surface, the rest far off it.
    Dib whole(200, 120);
    paint(whole, 1.5f, [](Gdiplus::Graphics* g) { fillRoundRect(g, -100, 20, 200, 40, 16, Ink, Edge, 1.5f); });
    paint(dib, 1.5f, [](Gdiplus::Graphics* g) { fillRoundRect(g, -30000, 20, 30100, 40, 16, Ink, Edge, 1.5f); });
    EXPECT_TRUE(dib.samePixels(whole));
    EXPECT_GT(dib.count(Edge), 0);
}

TEST_F(ShapeGuards, ProgressBarsOfNoWidthOrNoFractionShowNoFill) {
    Dib dib(320, 20);
    for (const float w : {NaN, -300.0f, 0.0f}) {
        paint(dib, 1.0f, [&](Gdiplus::Graphics* g) { drawProgressBar(g, 10, 6, w, 0.5f); });
        EXPECT_EQ(dib.count(Ink) + dib.count(theme.surface), 0) << "width " << w;
    }
    paint(dib, 1.0f, [](Gdiplus::Graphics* g) { drawProgressBar(g, 10, 6, 300, NaN); });
    EXPECT_EQ(dib.count(Ink), 0);
    EXPECT_GT(dib.count(theme.surface), 0) << "the track";
}

TEST_F(ShapeGuards, LineIconsAtAnySizeAndScaleLive) {
    Dib dib(64, 64);
    for (const float scale : {0.1f, 0.25f, 1.0f, 4.0f}) {
        for (const float size : {0.0f, 1e-4f, 0.01f, 1.0f, 5.0f, 24.0f, -24.0f, NaN, 1e9f}) {
            for (int kind = 0; kind <= 7; ++kind) {
                paint(dib, scale, [&](Gdiplus::Graphics* g) { drawLineIcon(g, kind, 2, 2, size, Ink); });
            }
        }
    }
    paint(dib, 1.0f, [](Gdiplus::Graphics* g) { drawBroomIcon(g, 2, 2, 40, Ink); });
    EXPECT_GT(dib.count(Ink), 40) << "a broom of a usual size still shows";
}

}  // namespace

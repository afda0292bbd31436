// The two ring gauges (the Clean PC page's and a desktop widget drive row's) at the shares data and the
// easing bring them, tiny ones included: Wine's GDI+ ends the whole process on some tiny arcs, so a case
// that dies here is a gauge that would take the program with it.
#include "paint_support.h"

#include "app/desktop_widget_internal.h"
#include "app/main_layout.h"
#include "app/main_layout_internal.h"
#include "app/main_pages_internal.h"
#include "ui/canvas.h"
#include "ui/ui_font.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using namespace pm;
using pm::test::Dib;
using pm::test::PaintFixture;

constexpr double Shares[] = {1e-12, 1e-9, 1e-7, 1.2e-7, 3e-7, 1e-6, 2e-6, 1e-5, 0.5, 1};
constexpr double Pi = 3.14159265358979;

class Gauges : public PaintFixture {
protected:
    static constexpr uint32_t Card = 0xFFFFFFFF;

    static int pixelsOf(const Dib& dib, ui::Argb colour) { return dib.count(colour); }
    // Whether every one of 720 points along the circle (centre, radius in device pixels) is in the accent.
    static testing::AssertionResult wholeRing(const Dib& dib, double cx, double cy, double radius) {
        for (int k = 0; k < 720; ++k) {
            const double a = k * Pi / 360.0;
            const int x = static_cast<int>(std::lround(cx + radius * std::sin(a)));
            const int y = static_cast<int>(std::lround(cy - radius * std::cos(a)));
            if (dib.rgb(x, y) != rgbOf(ui::theme.accent)) {
                return testing::AssertionFailure() << "no accent at (" << x << ", " << y << "), " << k / 2.0
                                                   << "° clockwise from twelve: " << std::hex << dib.rgb(x, y);
            }
        }
        return testing::AssertionSuccess();
    }
};

// The page's ring where the window's layout puts it, painted as the frame painter paints it. Wine's GDI+
// dies on different tiny arcs at different places and scales, so the shares go through several windows.
class PageGauge : public Gauges {
protected:
    struct Ring {
        float x, y, d, scale;
    };
    static Ring ringOf(int width, int height, float scale) {
        clientWidth = width;
        clientHeight = height;
        ui::layoutScale = scale;
        const MainLayout layout = computeMainLayout();
        return {layout.contentX + 26, layout.top + 41, detail::ringDiameter(layout.mainWidth), scale};
    }
    static Dib dibFor(const Ring& r) {
        return Dib(static_cast<int>((r.x + r.d + 20) * r.scale), static_cast<int>((r.y + r.d + 20) * r.scale));
    }
    static void paint(Dib& dib, const Ring& r, double value) {
        dib.fillAll(Card);
        Gdiplus::Graphics g(dib.dc());
        g.ScaleTransform(r.scale, r.scale);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        detail::paintRingGauge(&g, r.x, r.y, r.d, value);
        g.Flush(Gdiplus::FlushIntentionSync);
    }
    // What a share must show: the accent at twelve o'clock, where the arc (or the dot of a tiny share)
    // starts, when above 0; the whole ring at 1; no accent otherwise.
    static void expectShows(const Dib& dib, const Ring& r, double value, const std::string& where) {
        if (value > 0) {
            const int x = static_cast<int>((r.x + r.d / 2) * r.scale);
            EXPECT_EQ(dib.rgb(x, static_cast<int>(r.y * r.scale)), rgbOf(ui::theme.accent))
                << where << ": a share of " << value << " shows nothing at twelve o'clock";
        } else {
            EXPECT_EQ(pixelsOf(dib, ui::theme.accent), 0) << where << ": a share of " << value << " shows the accent";
        }
        if (value >= 1) {
            const float radius = r.d / 2;
            EXPECT_TRUE(wholeRing(dib, (r.x + radius) * r.scale, (r.y + radius) * r.scale, radius * r.scale))
                << where << ": a share of 1 leaves part of the ring empty";
        }
    }
    static std::string nameOf(int width, int height, float scale) {
        std::ostringstream s;
        s << width << " x " << height << " at " << scale;
        return s.str();
    }
};

TEST_F(PageGauge, EveryShareOfTheTableShowsOnItsRing) {
    const struct {
        int width, height;
    } windows[] = {{1100, 790}, {1264, 861}, {1366, 705}, {1920, 1017}, {980, 700}};
    for (const auto& w : windows) {
        for (const float scale : {1.0f, 1.25f, 1.5f}) {
            const Ring ring = ringOf(w.width, w.height, scale);
            const std::string where = nameOf(w.width, w.height, scale);
            Dib dib = dibFor(ring);
            const auto shows = [&](double share) {
                paint(dib, ring, share);
                expectShows(dib, ring, share, where);
            };
            for (const double share : Shares) shows(share);
            // A share of no float angle; shares a hair past a quarter, a half, three quarters (GDI+'s 90° pieces).
            for (const double share : {1e-300, 0.25000001, 0.5000002, 0.75000001, 0.999999}) shows(share);
            for (const double none : {0.0, -0.5, -1e-9, std::numeric_limits<double>::quiet_NaN()}) {
                paint(dib, ring, none);
                EXPECT_EQ(pixelsOf(dib, ui::theme.accent), 0) << where << ", value " << none;
                EXPECT_GT(pixelsOf(dib, ui::theme.surface), 0) << where << ": the track is always there";
            }
            paint(dib, ring, 7.5);
            expectShows(dib, ring, 1.0, where + ", a share above 1");
        }
    }
}

// Every millisecond of the 300 ms ease toward each share (from 0, and from 1 as when a category is
// unticked), then back to 0 as after a clean-up: the value each frame would paint, painted.
TEST_F(PageGauge, EveryFrameOfTheEaseTowardATinyShareAndBackToZeroShows) {
    ui::theme.reduceMotion = false;
    const Ring ring = ringOf(1100, 790, 1.0f);
    Dib dib = dibFor(ring);
    int frames = 0;
    for (const double share : Shares) {
        for (const double from : {0.0, 1.0}) {
            gaugeFrom = gaugeTo = from;
            gaugeStart = gaugeDuration = 0;
            uint64_t now = 10000;
            for (const double target : {share, 0.0}) {
                const bool staysPut = gaugeValueAt(now) == target;  // a share of 1 from 1
                retargetGauge(target, now, false);
                ASSERT_EQ(gaugeDuration, staysPut ? 0u : 300u);
                for (uint64_t t = now; t <= now + 300; ++t) {
                    const double value = gaugeValueAt(t);
                    paint(dib, ring, value);
                    std::ostringstream where;
                    where << "ease from " << from << " to " << target << " (share " << share << ") at "
                          << (t - now) << " ms";
                    expectShows(dib, ring, value, where.str());
                    if (HasFailure()) return;
                    ++frames;
                }
                EXPECT_NEAR(gaugeValueAt(now + 300), target, 1e-15);
                now += 1000;
            }
        }
    }
    EXPECT_EQ(frames, 10 * 2 * 2 * 301);  // the ones that stay put are painted as often
}

// A drive row of the desktop widget, at the real first row of a 360 DIP wide widget.
class WidgetGauge : public Gauges {
protected:
    static constexpr float Top = 229;
    void paint(Dib& dib, float scale, const DriveInfo& drive) {
        dib.fillAll(Card);
        ui::Canvas canvas(dib.dc(), scale, ui::uiFontFace(), false, nullptr);
        drawWidgetDriveRow(canvas, drive, Top, 360);
    }
    // The ring's middle circle: 35 across at (22, top + 5).
    testing::AssertionResult wholeRingAt(const Dib& dib, float scale) {
        return wholeRing(dib, (22 + 17.5) * scale, (Top + 5 + 17.5) * scale, 17.5 * scale);
    }
};

TEST_F(WidgetGauge, ANearlyEmptyDriveAndEveryShareOfTheTableShowOnTheRing) {
    constexpr uint64_t Total = 12'000'000'000ULL;
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        Dib dib(static_cast<int>(360 * scale), static_cast<int>(290 * scale));
        paint(dib, scale, DriveInfo{L"C:\\", Total - 4096, Total});
        EXPECT_GT(pixelsOf(dib, ui::theme.accent), 0) << "4 KiB used of 12 GB at scale " << scale;

        constexpr uint64_t Huge = 1'000'000'000'000'000ULL;  // so that 1e-12 of it is still 1000 bytes
        for (const double share : Shares) {
            const auto used = static_cast<uint64_t>(std::llround(share * static_cast<double>(Huge)));
            paint(dib, scale, DriveInfo{L"C:\\", Huge - used, Huge});
            EXPECT_GT(pixelsOf(dib, ui::theme.accent), 0) << "share " << share << " at scale " << scale;
            if (share >= 1) {
                EXPECT_TRUE(wholeRingAt(dib, scale)) << "a full drive at scale " << scale;
            }
        }
        paint(dib, scale, DriveInfo{L"C:\\", Total, Total});
        EXPECT_EQ(pixelsOf(dib, ui::theme.accent), 0) << "an empty drive at scale " << scale;
        paint(dib, scale, DriveInfo{L"C:\\", 0, 0});
        EXPECT_EQ(pixelsOf(dib, ui::theme.accent), 0) << "a drive of no size at scale " << scale;
    }
}

}  // namespace

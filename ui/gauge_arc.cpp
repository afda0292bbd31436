#include "ui/gauge_arc.h"

#include "ui/shape_guards.h"

#include <cmath>

namespace pm::ui {

void drawGaugeArc(Gdiplus::Graphics* g, float x, float y, float d, float penWidth, Argb colour, double share) {
    if (!(share > 0.0) || !drawableGeometry({x, y, d, penWidth}) || !(d > 0.0f) || !(penWidth > 0.0f)) return;
    Gdiplus::Pen pen(Gdiplus::Color(colour), penWidth);
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    const float angle = static_cast<float>(share * 360.0);
    // A 360° arc leaves a seam where its round ends meet: a full share draws the whole ellipse instead.
    if (share >= 1.0 || angle >= 359.999f) {
        strokeEllipse(g, pen, x, y, d, d);
        return;
    }
    // Measured on the share itself: a float angle of a tiny share may be 0.
    if (share * 3.14159265358979 * d < MinArcDip || d < MinCurveDip) {
        drawPenDot(g, pen, x + d / 2, y);
        return;
    }
    strokeArc(g, pen, x, y, d, d, -90.0f, angle);
}

}  // namespace pm::ui

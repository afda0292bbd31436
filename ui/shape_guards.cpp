#include "ui/shape_guards.h"

#include <algorithm>
#include <cmath>

namespace pm::ui {

namespace {

constexpr float Pi = 3.14159265f;
constexpr float MaxArcPieceDegrees = 60.0f;
// A whole solid ellipse: 400° from -20°, in pieces GDI+ takes whole.
constexpr int SeamlessPieces = 8;
constexpr float SeamlessPieceDegrees = 50.0f;

bool positive(float w, float h) { return w > 0.0f && h > 0.0f; }

// What the pen covers of an ellipse too small to stroke: a disc (or an oval) the pen's width wider, in its colour.
void coverWithPen(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h) {
    const float pw = std::max(pen.GetWidth(), 0.0f);
    Gdiplus::Color colour;
    pen.GetColor(&colour);
    Gdiplus::SolidBrush brush(colour);
    fillEllipse(g, brush, x - pw / 2, y - pw / 2, w + pw, h + pw);
}

}  // namespace

bool drawableGeometry(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(),
                       [](float v) { return std::isfinite(v) && std::fabs(v) <= MaxCoordinateDip; });
}

void strokeLine(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x1, float y1, float x2, float y2) {
    if (!drawableGeometry({x1, y1, x2, y2})) return;
    g->DrawLine(&pen, x1, y1, x2, y2);
}

void strokeRectangle(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h) {
    if (!drawableGeometry({x, y, w, h}) || !positive(w, h)) return;
    g->DrawRectangle(&pen, x, y, w, h);
}

void strokeEllipse(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h) {
    if (!drawableGeometry({x, y, w, h}) || !positive(w, h) || std::max(w, h) > MaxCurveDip) return;
    if (std::min(w, h) < MinCurveDip) {
        coverWithPen(g, pen, x, y, w, h);
        return;
    }
    if (pen.GetDashStyle() != Gdiplus::DashStyleSolid) {
        g->DrawEllipse(&pen, x, y, w, h);
        return;
    }
    // Wine's GDI+ may leave a pixel of an ellipse's seam (three o'clock, where its figure closes) empty
    // at some sizes and scales. A solid outline goes as one open figure that runs on 40° past its start,
    // so no seam and no bare end: stroked in one call, the overlap is covered once and keeps the colour
    // of the rest (a second stroke over the seam would darken anti-aliased edges and translucent pens).
    Gdiplus::GraphicsPath path;
    for (int i = 0; i < SeamlessPieces; ++i) {
        path.AddArc(x, y, w, h, -20.0f + SeamlessPieceDegrees * static_cast<float>(i), SeamlessPieceDegrees);
    }
    g->DrawPath(&pen, &path);
}

void fillEllipse(Gdiplus::Graphics* g, const Gdiplus::Brush& brush, float x, float y, float w, float h) {
    if (!drawableGeometry({x, y, w, h}) || !positive(w, h)) return;
    g->FillEllipse(&brush, x, y, w, h);
}

void strokeArc(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h, float start,
               float sweep) {
    if (!drawableGeometry({x, y, w, h, start}) || !std::isfinite(sweep) || !positive(w, h) || sweep == 0.0f) return;
    if (std::fabs(sweep) >= 360.0f) {
        strokeEllipse(g, pen, x, y, w, h);
        return;
    }
    if (std::max(w, h) > MaxCurveDip) return;
    const float length = std::fabs(sweep) / 360.0f * Pi * (w + h) / 2.0f;
    if (std::min(w, h) < MinCurveDip || length < MinArcDip) {
        if (pen.GetStartCap() != Gdiplus::LineCapRound) return;
        const float a = start * Pi / 180.0f;
        drawPenDot(g, pen, x + w / 2 + w / 2 * std::cos(a), y + h / 2 + h / 2 * std::sin(a));
        return;
    }
    // GDI+ cuts an arc into 90° pieces from its start, and a last piece of a few thousandths of a degree
    // (a sweep just past 90°, 180° or 270°) ends the thread as a tiny arc does: the arc goes to GDI+ as
    // one figure of equal pieces of at most 60°, so that none of GDI+'s own pieces is tiny.
    const int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / MaxArcPieceDegrees));
    const float piece = sweep / static_cast<float>(pieces);
    Gdiplus::GraphicsPath path;
    for (int i = 0; i < pieces; ++i) path.AddArc(x, y, w, h, start + piece * static_cast<float>(i), piece);
    g->DrawPath(&pen, &path);
}

void drawPenDot(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float cx, float cy) { coverWithPen(g, pen, cx, cy, 0, 0); }

bool clampToVisible(const Gdiplus::Graphics* g, float& x, float& y, float& w, float& h, float keep) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !positive(w, h)) {
        return false;
    }
    Gdiplus::RectF visible;
    if (g->GetVisibleClipBounds(&visible) != Gdiplus::Ok ||
        !drawableGeometry({visible.X, visible.Y, visible.Width, visible.Height})) {
        visible = Gdiplus::RectF(-MaxCoordinateDip / 2, -MaxCoordinateDip / 2, MaxCoordinateDip, MaxCoordinateDip);
    }
    keep = std::max(keep, 0.0f);
    const double left = std::max<double>(x, visible.X - keep);
    const double top = std::max<double>(y, visible.Y - keep);
    const double right = std::min<double>(static_cast<double>(x) + w, static_cast<double>(visible.X) + visible.Width + keep);
    const double bottom =
        std::min<double>(static_cast<double>(y) + h, static_cast<double>(visible.Y) + visible.Height + keep);
    if (right <= left || bottom <= top) return false;
    x = static_cast<float>(left);
    y = static_cast<float>(top);
    w = static_cast<float>(right - left);
    h = static_cast<float>(bottom - top);
    return true;
}

}  // namespace pm::ui

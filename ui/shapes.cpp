#include "ui/shapes.h"

#include "ui/shape_guards.h"

#include <algorithm>
#include <cmath>

namespace pm::ui {

void addRoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float radius) {
    if (!drawableGeometry({x, y, w, h}) || !(w > 0.0f && h > 0.0f)) return;
    const float r = std::isfinite(radius) ? std::min(std::min(w, h) / 2.0f, radius) : 0.0f;
    if (!(r >= MinCurveDip)) {
        // GDI+ on Windows may refuse zero-sized arcs and lose the whole shape, and Wine's ends the thread
        // that strokes a corner a few ten-thousandths of a DIP round: too small to see, so left square.
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
        path.CloseFigure();
        return;
    }
    const float d = 2.0f * r;
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
}

namespace {

// Cuts a huge rounded rectangle from data to what can show of it, its corners and a pen penWidth wide kept
// beyond the edges; false when none of it can show.
bool visiblePart(const Gdiplus::Graphics* graphics, float& x, float& y, float& w, float& h, float radius,
                 float penWidth) {
    const float r = std::isfinite(radius) ? std::clamp(std::min(w, h) / 2.0f, 0.0f, std::max(radius, 0.0f)) : 0.0f;
    return clampToVisible(graphics, x, y, w, h, 2.0f * r + penWidth + 2.0f);
}

}  // namespace

void fillRoundRect(Gdiplus::Graphics* graphics, float x, float y, float w, float h, float radius, Argb fill,
                   Argb border, float borderWidth) {
    const float pen = std::isfinite(borderWidth) ? std::max(borderWidth, 0.0f) : 0.0f;
    if (!visiblePart(graphics, x, y, w, h, radius, pen)) return;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    addRoundRectPath(path, x, y, w, h, radius);
    Gdiplus::SolidBrush brush{Gdiplus::Color(fill)};
    graphics->FillPath(&brush, &path);
    if ((border >> 24) != 0 && pen > 0.0f) {
        Gdiplus::Pen outline(Gdiplus::Color(border), pen);
        graphics->DrawPath(&outline, &path);
    }
}

void strokeRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Pen& pen, float x, float y, float w, float h,
                     float radius) {
    const float width = pen.GetWidth();
    if (!visiblePart(graphics, x, y, w, h, radius, std::isfinite(width) ? std::max(width, 0.0f) : 0.0f)) return;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    addRoundRectPath(path, x, y, w, h, radius);
    graphics->DrawPath(&pen, &path);
}

void drawProgressBar(Gdiplus::Graphics* graphics, float x, float y, float w, float fraction) {
    fillRoundRect(graphics, x, y, w, 8.0f, 4.0f, theme.surface, 0, 1.0f);
    if (fraction > 0.0f && w > 0.0f) {  // never for a fraction that is not a number
        float filled = fraction < 1.0f ? w * fraction : w;
        if (filled <= 8.0f) filled = 8.0f;
        fillRoundRect(graphics, x, y, filled, 8.0f, 4.0f, theme.accent, 0, 1.0f);
    }
}

void drawCard(Gdiplus::Graphics* graphics, float x, float y, float w, float h) {
    if (!theme.highContrast) {
        fillRoundRect(graphics, x, y + 3.0f, w, h, 16.0f, mixColor(theme.background, theme.border, 0.14f), 0, 1.0f);
    }
    fillRoundRect(graphics, x, y, w, h, 16.0f, theme.card, theme.border, 1.0f);
}

}  // namespace pm::ui

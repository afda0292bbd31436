#include "ui/focus_ring.h"

#include "ui/shapes.h"

#include <cmath>
#include <initializer_list>

namespace pm::ui {

namespace {

// At least 3:1 against what it is drawn on: the least a control's boundary needs to be seen.
constexpr float RingContrast = 3.0f;
float linearChannel(Argb colour, int shift) {
    const float c = static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(Argb colour) {
    return 0.2126f * linearChannel(colour, 16) + 0.7152f * linearChannel(colour, 8) + 0.0722f * linearChannel(colour, 0);
}

}  // namespace

float contrastRatio(Argb a, Argb b) {
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

Argb focusRingColour(Argb under, Argb ink) {
    ink |= 0xFF000000;
    if (contrastRatio(ink, under) >= RingContrast) return ink;
    Argb best = ink;
    float bestRatio = contrastRatio(ink, under);
    const auto consider = [&](Argb candidate) {
        const float ratio = contrastRatio(candidate, under);
        if (ratio > bestRatio) {
            best = candidate | 0xFF000000;
            bestRatio = ratio;
        }
    };
    for (Argb candidate : {theme.text, theme.onAccent, theme.accent, theme.background}) consider(candidate);
    // The user's high-contrast colours are the only ones such a screen shows.
    if (!theme.highContrast) {
        consider(0xFF000000);
        consider(0xFFFFFFFF);
    }
    return best;
}

void drawFocusRing(Gdiplus::Graphics* graphics, float x, float y, float w, float h, float radius, Argb under,
                   Argb ink) {
    if (!graphics) return;
    Gdiplus::Pen pen(Gdiplus::Color(focusRingColour(under, ink)), 1.5f);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    // The guard cuts a huge ring to the surface and refuses sizes that are not numbers: Wine 8's GDI+ ends
    // the thread that draws a dotted pen along a path 1e30 long, or a square about 12,000 DIPs across.
    strokeRoundRect(graphics, pen, x, y, w, h, radius);
}

}  // namespace pm::ui

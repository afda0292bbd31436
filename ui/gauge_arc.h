// The arc of a ring gauge, for every gauge of the program: a share of the whole ring drawn clockwise
// from twelve o'clock with a round-ended pen.
#pragma once

#include "ui/theme.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace pm::ui {

// Over the ellipse (x, y, d, d), in a pen penWidth wide of the colour: nothing for a share of 0, below 0
// or not a number; the whole ring for 1 or more; a share too small to draw as an arc (shorter than
// MinArcDip along the ring) shows as the pen's round dot at twelve o'clock, so that a share above 0 never
// disappears and never reaches GDI+ as an arc it cannot take.
void drawGaugeArc(Gdiplus::Graphics* g, float x, float y, float d, float penWidth, Argb colour, double share);

}  // namespace pm::ui

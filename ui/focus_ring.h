// The keyboard focus ring of every owner-drawn button, in every window: a dotted rounded rectangle inside
// the face, in a colour that stands out from what it is drawn on. A ring in the accent colour vanishes on a
// button filled with the accent; the face's own ink (its text colour) is made to be read on its fill, so the
// ring takes it, and falls back to whichever colour of the theme stands out most when the ink does not.
#pragma once

#include "ui/theme.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace pm::ui {

// The contrast ratio of two colours (1 to 21) by their relative luminance; alpha is ignored.
float contrastRatio(Argb a, Argb b);
// The ring's colour on `under`: `ink` when it stands out from it (at least 3:1, what a control's outline
// needs), else the colour of the theme (and, outside high contrast, black or white) that stands out most.
// In high contrast only the system's colours are used.
Argb focusRingColour(Argb under, Argb ink);
// The ring: a dotted rounded rectangle of width 1.5 at (x, y, w, h) in DIPs, in focusRingColour(under,
// ink). Nothing for an empty or non-finite rectangle; a huge one is cut to what the surface shows of it.
void drawFocusRing(Gdiplus::Graphics* graphics, float x, float y, float w, float h, float radius, Argb under,
                   Argb ink);

}  // namespace pm::ui

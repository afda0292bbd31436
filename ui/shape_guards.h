// The GDI+ calls whose geometry comes from data, layout or animation, guarded. Wine 8's GDI+ ends the
// calling thread (the whole program on the UI thread: no message, exit code 0) on some stroked curves:
// tiny ones (an arc sweeping a few thousandths of a degree or less, or that much past 90°, 180° or 270°,
// a rounded corner of radius 1e-5 to
// 3e-4, an ellipse 1e-4 to 3e-3 across), huge ones (an ellipse some 30,000 pixels across) and any that
// is not finite; the values at which it does so are listed in docs/testing.md. Each guard below draws
// what the shape would show instead, or nothing when it could not show. Sizes are in DIPs, in world
// units of the Graphics; a failing call keeps its status in the Graphics, as any other call does.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <initializer_list>

namespace pm::ui {

// A curve smaller than this across (a corner's radius, an ellipse's side) is drawn straight or as a dot.
inline constexpr float MinCurveDip = 0.5f;
// An arc shorter than this along its ellipse is drawn as the round dot of its pen at its start.
inline constexpr float MinArcDip = 1.0f;
// An ellipse or arc larger than this across is not drawn: no window is that large.
inline constexpr float MaxCurveDip = 4096.0f;
// A coordinate beyond this (either sign) keeps its shape from being drawn.
inline constexpr float MaxCoordinateDip = 100000.0f;

// Every value finite and within MaxCoordinateDip.
bool drawableGeometry(std::initializer_list<float> values);

void strokeLine(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x1, float y1, float x2, float y2);
// Nothing unless w and h are above 0.
void strokeRectangle(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h);
// Nothing unless w and h are above 0; one smaller than MinCurveDip shows as what its pen covers. A solid
// pen goes round as one open figure past its start (Wine may leave the closing pixel of an ellipse empty).
void strokeEllipse(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h);
void fillEllipse(Gdiplus::Graphics* g, const Gdiplus::Brush& brush, float x, float y, float w, float h);
// An arc of the ellipse (x, y, w, h) from start over sweep degrees (clockwise when positive), drawn as one
// figure of pieces of at most 60° (GDI+ would cut it into 90° pieces, the last one perhaps tiny). 360° or
// more is the whole ellipse; an arc shorter than MinArcDip is the pen's dot at its start when the pen's start
// cap is round (a flat end would not show); a sweep of 0 draws nothing.
void strokeArc(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float x, float y, float w, float h, float start,
               float sweep);
// The round dot a pen leaves where it starts: a disc of the pen's width in its colour centred at (cx, cy).
void drawPenDot(Gdiplus::Graphics* g, const Gdiplus::Pen& pen, float cx, float cy);

// Shrinks the rectangle to the part that can show on the Graphics' visible area, keeping keep DIPs of it
// beyond each edge (room for corners and a pen, which then look the same where they show); false when
// none of it can show. A huge rectangle from data thus reaches GDI+ about the size of its surface.
bool clampToVisible(const Gdiplus::Graphics* g, float& x, float& y, float& w, float& h, float keep);

}  // namespace pm::ui

// What the focus-ring cases share: every look the theme can take (light and dark in each palette, and
// high contrast), and how much a ring shows, counted from a button's pixels painted without and
// with the keyboard focus.
#pragma once

#include "ui/theme.h"
#include "ui/theme_internal.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pm::test {

struct ThemeLook {
    std::string name;
    bool dark;
    std::string palette;
    bool highContrast;
};

// Light and dark in each palette, and high contrast once: it takes every colour from the system, whatever
// the theme and the palette.
inline std::vector<ThemeLook> everyThemeLook() {
    std::vector<ThemeLook> looks;
    for (bool dark : {false, true}) {
        for (const char* palette : {"emerald", "blue", "violet", "amber", "rose", "teal"}) {
            looks.push_back({std::string(dark ? "dark " : "light ") + palette, dark, palette, false});
        }
    }
    looks.push_back({"high contrast", false, "emerald", true});
    return looks;
}

// The theme's colours for the look, as applyTheme resolves them (high contrast from the system's colours).
inline void useThemeLook(const ThemeLook& look) {
    ui::detail::fillThemeColours(ui::theme, look.dark, ui::detail::paletteAccent(look.palette), look.highContrast);
    ui::theme.dark = look.dark;
    ui::theme.highContrast = look.highContrast;
}

// Two pixels differ clearly: their RGB distance is at least 96 of 441.
inline bool clearlyDifferent(uint32_t a, uint32_t b) {
    const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    const int dr = channel(a, 16) - channel(b, 16);
    const int dg = channel(a, 8) - channel(b, 8);
    const int db = channel(a, 0) - channel(b, 0);
    return std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)) >= 96.0;
}

// Pixels of the band where a ring inset 4 DIPs in a width x height face runs (3 to 6 DIPs from its edge),
// at the scale, that differ clearly between the two paints (rows of `width` pixels each).
inline int ringPixelsChanged(const std::vector<uint32_t>& without, const std::vector<uint32_t>& with, int width,
                             int height, float scale) {
    const int inner = static_cast<int>(std::floor(3 * scale));
    const int outer = static_cast<int>(std::ceil(6 * scale));
    int changed = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            if (edge < inner || edge > outer) continue;
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            changed += clearlyDifferent(without[i], with[i]);
        }
    }
    return changed;
}

// The least a ring must show: a fifth of the rectangle's perimeter in pixels (a dotted line inks half).
inline int ringPixelsNeeded(int width, int height, float scale) {
    return static_cast<int>(2 * (width + height - 16 * scale) / 5);
}

}  // namespace pm::test

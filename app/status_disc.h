#pragma once

#include <string>

#include "platform/gdi_types.h"

class DeviceContext;

// The status bar's position: "Symbol c+1 of n", and a navy disc whose yellow slice grows
// clockwise from twelve o'clock as the current row c runs from the first to the last of n rows.

// "Symbol %d of %d" with c + 1 and n, or "No Symbols Read" when n is 0.
std::string PositionText(int current, int count);

// The slice's angle in degrees: c * 360 / (n - 1); 0 for fewer than two rows.
double DiscAngle(int current, int count);
// The slice is outlined in yellow for the first half of the rows, in navy after.
bool DiscOutlineIsYellow(int current, int count);
// The slice shows once c exceeds n / 50 (integer division).
bool DiscShowsSlice(int current, int count);
// The point of the ellipse inscribed in `rect` at angle theta (degrees, counter-clockwise from
// three o'clock, y growing downward), with the arithmetic of the original: pi as 3.1415926535,
// x = centre + trunc(w cos / 2), y = centre + trunc(h (-sin)) / 2.
Point EllipsePoint(const Rect& rect, double theta);

inline constexpr ColorRef kDiscNavy = Rgb(0, 0, 128);
inline constexpr ColorRef kDiscYellow = Rgb(255, 255, 0);

// Paints the disc into `rect` (device units, MM_TEXT), restoring the tools it selects.
void PaintStatusDisc(DeviceContext& dc, const Rect& rect, int current, int count);

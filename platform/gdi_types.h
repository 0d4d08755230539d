#pragma once

#include <cstdint>
#include <string>

// The value types of the device-context layer, with the graphics device interface's meanings:
// integer logical coordinates, colours as 0x00BBGGRR, and the usual mode and alignment constants.

using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef color) {
    return static_cast<int>(color & 0xFF);
}
constexpr int GreenOf(ColorRef color) {
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef color) {
    return static_cast<int>((color >> 16) & 0xFF);
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// left/top inclusive, right/bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment: one horizontal and one vertical flag.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
inline constexpr unsigned TA_HORIZONTAL_MASK = 6;
inline constexpr unsigned TA_VERTICAL_MASK = 24;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;  // one-pixel pens only: every fourth device pixel painted
inline constexpr int FW_BOLD = 700;
inline constexpr int ANSI_CHARSET = 0;

// A solid (or, one pixel wide, dotted) pen. Width 0 is one device pixel whatever the mapping; other
// widths are logical.
struct Pen {
    int style = PS_SOLID;
    int width = 0;
    ColorRef color = 0;
};

struct Brush {
    ColorRef color = 0;
};

// A font described in logical units: `height` is the height of the character cell. A font without
// a face is the device's own font at that height (weight and style as the device's font has them).
struct Font {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = ANSI_CHARSET;
    friend bool operator==(const Font&, const Font&) = default;
};

#pragma once

#include <array>

#include "platform/gdi_types.h"

// The ten colourable elements of the chart, in the order of the colour list and of the persisted
// "Colors" string.
enum class ChartColorIndex {
    Background,
    Axes,
    HighLowBar,
    CloseTick,
    NormalText,
    TitleText,
    CloseTickText,
    MovingAverage1,
    MovingAverage2,
    Volume,
};

inline constexpr int kChartColorCount = 10;
inline constexpr int kPaletteSize = 8;

// A palette index (0 to 7) per element.
using ColorSet = std::array<int, kChartColorCount>;

inline constexpr std::array<const char*, kChartColorCount> kElementNames = {
    "Background",       "Axes",       "High-Low Bar",    "Close Tick",
    "Normal Text",      "Title Text", "Close Tick Text", "Moving Average 1",
    "Moving Average 2", "Volume"};

// Black background, white axes and text, green bars, cyan close ticks and title, a red first and
// a blue second average, red volume.
inline constexpr ColorSet kDefaultScreenColors = {0, 7, 2, 3, 7, 3, 3, 4, 1, 4};
// Paper: white background, blue close ticks, everything else black.
inline constexpr ColorSet kDefaultPrintColors = {7, 0, 0, 1, 0, 0, 1, 0, 0, 0};

// The palette colour of an index: bit 4 turns red full on, 2 green, 1 blue. Indices outside
// 0 to 7 have no colour and give black.
constexpr ColorRef PaletteColor(int index) {
    if (index < 0 || index >= kPaletteSize) {
        return Rgb(0, 0, 0);
    }
    return Rgb(index & 4 ? 255 : 0, index & 2 ? 255 : 0, index & 1 ? 255 : 0);
}

// The colours the eight palette indices stand for in a colour scheme: black, blue, green, cyan,
// red, magenta, yellow and white, at full strength in the classic scheme, in tones that read on
// the background of another (color_schemes.h).
using Palette = std::array<ColorRef, kPaletteSize>;
inline constexpr Palette kClassicPalette = {PaletteColor(0), PaletteColor(1), PaletteColor(2),
                                            PaletteColor(3), PaletteColor(4), PaletteColor(5),
                                            PaletteColor(6), PaletteColor(7)};

// The colour of palette index `index` in `palette`; black outside 0 to 7.
constexpr ColorRef PaletteColor(const Palette& palette, int index) {
    return index >= 0 && index < kPaletteSize ? palette[static_cast<std::size_t>(index)]
                                              : Rgb(0, 0, 0);
}

constexpr bool IsPaletteIndex(int index) {
    return index >= 0 && index < kPaletteSize;
}
constexpr bool IsElement(int element) {
    return element >= 0 && element < kChartColorCount;
}

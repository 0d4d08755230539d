#include "chart/color_schemes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Index:                      0 bg/black 1 blue 2 green 3 cyan 4 red 5 magenta 6 yellow 7 white
constexpr std::array<ColorSchemeRow, 3> kSchemes = {{
    {ColorScheme::kClassic, "Classic", kClassicPalette, kDefaultScreenColors,
     kDefaultScreenLookColors},
    // White paper with ink that keeps its hue: the light palette colours are taken darker, so
    // that yellow, cyan and green lines stay visible on white.
    {ColorScheme::kLight,
     "Light",
     {Rgb(0, 0, 0), Rgb(21, 67, 196), Rgb(22, 128, 50), Rgb(0, 121, 140), Rgb(204, 30, 30),
      Rgb(150, 40, 160), Rgb(166, 118, 0), Rgb(255, 255, 255)},
     // White background, black axes, bars and text, blue close ticks and title, a red first
     // and a green second average, blue volume.
     {7, 0, 0, 1, 0, 1, 1, 4, 2, 1},
     // Green up, red down, a light grid in yellow.
     {2, 4, 6}},
    // A deep blue-grey with softened colours, as modern charting screens have: black stands for
    // the background's tone, white for a light grey.
    {ColorScheme::kDark,
     "Dark",
     {Rgb(19, 23, 34), Rgb(90, 130, 230), Rgb(38, 166, 154), Rgb(77, 208, 225), Rgb(239, 83, 80),
      Rgb(186, 104, 200), Rgb(255, 213, 79), Rgb(209, 212, 220)},
     kDefaultScreenColors,
     {2, 4, 1}},
}};

double Luminance(ColorRef color) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(RedOf(color)) + 0.7152 * channel(GreenOf(color)) +
           0.0722 * channel(BlueOf(color));
}

}  // namespace

std::span<const ColorSchemeRow> ColorSchemes() {
    return kSchemes;
}

const ColorSchemeRow& ColorSchemeOf(ColorScheme scheme) {
    return kSchemes[static_cast<std::size_t>(scheme)];
}

std::optional<ColorScheme> ColorSchemeFromNumber(int number) {
    if (number < 0 || number >= static_cast<int>(kSchemes.size())) {
        return std::nullopt;
    }
    return static_cast<ColorScheme>(number);
}

double ContrastRatio(ColorRef a, ColorRef b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "chart/chart_colors.h"
#include "chart/chart_looks.h"

// The colour schemes View Options offers: the classic black screen the chart has always had, a
// light one on white and a dark one on a deep blue-grey. Each gives every element a colour that
// reads on its background, study lines and panes included; the user may still change any element
// after choosing one.
enum class ColorScheme { kClassic = 0, kLight = 1, kDark = 2 };

struct ColorSchemeRow {
    ColorScheme scheme;
    const char* name;    // "Classic": the dialog's
    Palette palette;     // what the palette indices stand for
    ColorSet colors;     // a palette index per element
    LookColorSet looks;  // Up, Down and Grid
};

// Every scheme, in the order of ColorScheme.
std::span<const ColorSchemeRow> ColorSchemes();
const ColorSchemeRow& ColorSchemeOf(ColorScheme scheme);
// A scheme from its stored number; none for anything unknown.
std::optional<ColorScheme> ColorSchemeFromNumber(int number);

// How far apart two colours are to the eye: the WCAG contrast ratio of their luminances, from 1
// (the same) to 21 (black on white).
double ContrastRatio(ColorRef a, ColorRef b);

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi_types.h"

class ChartScene;
class QPainter;

// The labels a chart draws right of its price axis, and the font that keeps them whole on screen.

// The texts of the labels `scene` draws right of the price axis, in the order it draws them: the
// last close, the highest and the lowest price where they show, the volume label; none without
// bars.
std::vector<std::string> MarginLabels(const ChartScene& scene);

// The font for those labels on the painter's device: none (the painter's font, as everything else
// of the chart) while every one of them fits the room right of the axis; else the painter's font
// at the largest size at which they all do, or at its smallest readable size.
std::optional<Font> MarginLabelFont(const QPainter& painter, const ChartScene& scene);

#pragma once

#include <optional>

#include "platform/gdi_types.h"

class ChartScene;
class QPainter;

// The font for the labels a chart draws right of its price axis (MarginLabels) on the painter's
// device: none (the painter's font, as everything else
// of the chart) while every one of them fits the room right of the axis; else the painter's font
// at the largest size at which they all do, or at its smallest readable size.
std::optional<Font> MarginLabelFont(const QPainter& painter, const ChartScene& scene);

#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QString>

// How wide texts come out, kept from one paint to the next: a chart measures the same few dozen
// labels (dates, prices, names) at every paint, and shaping a text to measure it costs more than
// drawing a line. The same text in the same font on a device of the same resolution is as wide
// as it was, so the kept width is exact. One table a thread, started afresh past 4,096 texts.
//
// `font` names the font and the device's resolution (FontKey); `metrics` measures what is not
// kept yet.
double TextAdvance(const QString& font, const QFontMetricsF& metrics, const QString& text);
// The name TextAdvance keeps widths under for `font` on `device`: the font, the device's
// resolution and its pixel ratio.
QString FontKey(const QFont& font, const QPaintDevice* device);

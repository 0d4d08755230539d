#pragma once

#include <QByteArray>

class QImage;

// PNG files of charts, written fast. A chart holds a handful of colours (a few more where text is
// smoothed), so an image of at most 256 distinct colours is written as an 8-bit palette image
// holding exactly those colours, and one of more as 24-bit RGB: either way the file decodes to
// the very pixels drawn. The rows are stored unfiltered and compressed by RunLengthDeflate, which
// finds the runs of one colour and the rows like the row above that a chart is made of.
//
// `image` must be Format_RGB32 or Format_ARGB32 (alpha is dropped). Returns the file's bytes,
// empty for an image of another format or of no pixels.
QByteArray EncodeChartPng(const QImage& image);

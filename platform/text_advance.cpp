/*
 * Caches measured text widths per thread in a hash keyed by the FontKey text, a 0x1F character and
 * the text, and measures with QFontMetricsF only on a miss.
 */
#include "platform/text_advance.h"

#include <QFont>
#include <QHash>

namespace {

constexpr qsizetype kMostKept = 4096;

}  // namespace

double TextAdvance(const QString& font, const QFontMetricsF& metrics, const QString& text) {
    thread_local QHash<QString, double> kept;
    QString key;
    key.reserve(font.size() + 1 + text.size());
    key += font;
    key += QChar(0x1F);
    key += text;
    if (const auto found = kept.constFind(key); found != kept.constEnd()) {
        return *found;
    }
    // A full table is dropped whole rather than trimmed, and the width just measured becomes its
    // first entry.
    if (kept.size() >= kMostKept) {
        kept.clear();
    }
    const double width = metrics.horizontalAdvance(text);
    kept.insert(key, width);
    return width;
}

QString FontKey(const QFont& font, const QPaintDevice* device) {
    QString key = font.key();
    if (device != nullptr) {
        key += QStringLiteral("@%1x%2/%3")
                   .arg(device->logicalDpiX())
                   .arg(device->logicalDpiY())
                   .arg(device->devicePixelRatioF());
    }
    return key;
}

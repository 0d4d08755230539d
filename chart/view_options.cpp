/*
 * Builds a fresh ViewOptions from this one with every field forced into the range the dialog
 * allows.
 */
#include "chart/view_options.h"

#include <algorithm>

ViewOptions ViewOptions::Clamped() const {
    // Any nonzero flag, negative included, becomes 1.
    auto flag = [](int value) { return value != 0 ? 1 : 0; };
    ViewOptions clamped;
    clamped.hideBadData = flag(hideBadData);
    clamped.showVolume = flag(showVolume);
    clamped.showMA1 = flag(showMA1);
    clamped.showMA2 = flag(showMA2);
    clamped.barSpace = std::clamp(barSpace, kMinBarSpace, kMaxBarSpace);
    clamped.ma1Length = std::clamp(ma1Length, kMinLength, kMaxLength);
    clamped.ma2Length = std::clamp(ma2Length, kMinLength, kMaxLength);
    return clamped;
}

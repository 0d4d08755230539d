#pragma once

// The viewing options of a chart: whether volume and each moving average are drawn, the two
// averages' lengths, the spacing of the bars and whether bad data is hidden. One value, read from
// the settings, applied to the engine, edited by the View Options dialog and stored, as a whole.
// A default-made value holds the defaults that the engine's reset, missing settings and the
// dialog's Default button all use.
struct ViewOptions {
    int hideBadData = 0;
    int showVolume = 1;
    int showMA1 = 1;
    int showMA2 = 1;
    int barSpace = 4;    // logical units between bars
    int ma1Length = 10;  // bars
    int ma2Length = 20;

    // The ranges the View Options dialog allows.
    static constexpr int kMinBarSpace = 2;
    static constexpr int kMaxBarSpace = 10;
    static constexpr int kMinLength = 2;
    static constexpr int kMaxLength = 50;

    // The options brought within what the dialog allows: flags to 0 or 1, the spacing to 2..10,
    // the lengths to 2..50. Values read from elsewhere (settings edited by hand) pass through it,
    // so the layout never divides by zero.
    ViewOptions Clamped() const;

    friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

// The colour tables of the chart engine.

#include "chart/bars.h"

const char* CBars::GetElementName(int element) const {
    return IsElement(element) ? kElementNames[static_cast<std::size_t>(element)] : "";
}

// Resolved through the working scheme's palette, so a scheme being chosen shows its tones before
// it is committed.
ColorRef CBars::GetPaletteColor(int index) const {
    return PaletteColor(ColorSchemeOf(m_workingScheme).palette, index);
}

ColorRef CBars::GetElementColor(int element) const {
    // An element outside the ten gives classic black, not the scheme's colour for index 0.
    return IsElement(element)
               ? GetPaletteColor(m_workingColorSet[static_cast<std::size_t>(element)])
               : PaletteColor(0);
}

void CBars::SetWorkingScheme(ColorScheme scheme, bool withColors) {
    m_workingScheme = scheme;
    if (withColors) {
        // The ten elements and Up, Down and Grid are replaced together, so all thirteen listed
        // rows come from the one scheme.
        m_workingColorSet = ColorSchemeOf(scheme).colors;
        m_lookWorking = ColorSchemeOf(scheme).looks;
    }
}

int CBars::GetWorkingColor(int element) const {
    return IsElement(element) ? m_workingColorSet[static_cast<std::size_t>(element)] : 0;
}

void CBars::SetWorkingColor(int element, int index) {
    // Both checks must pass; otherwise nothing changes and nothing is reported.
    if (IsElement(element) && IsPaletteIndex(index)) {
        m_workingColorSet[static_cast<std::size_t>(element)] = index;
    }
}

const char* CBars::GetListedName(int row) const {
    // Rows 10 to 12 are the look elements (row 11 is kLookElementNames[1]); every other row,
    // negative ones included, goes to GetElementName, which gives "" outside 0 to 9.
    if (row >= kChartColorCount && row < kListedColorCount) {
        return kLookElementNames[static_cast<std::size_t>(row - kChartColorCount)];
    }
    return GetElementName(row);
}

ColorRef CBars::GetListedColor(int row) const {
    // Look rows use m_lookWorking through the working palette, so row 12 gives the colour of
    // m_lookWorking[2].
    if (row >= kChartColorCount && row < kListedColorCount) {
        return GetPaletteColor(m_lookWorking[static_cast<std::size_t>(row - kChartColorCount)]);
    }
    return GetElementColor(row);
}

void CBars::SetListedWorkingColor(int row, int index) {
    if (row >= kChartColorCount && row < kListedColorCount) {
        // Here the cast only sees 0 to kLookColorCount - 1, and SetLookWorkingColor still rejects
        // indices outside 0 to 7.
        SetLookWorkingColor(static_cast<LookColorIndex>(row - kChartColorCount), index);
    } else {
        SetWorkingColor(row, index);
    }
}

// The colour tables of the chart engine.

#include "chart/bars.h"

const char* CBars::GetElementName(int element) const {
    return IsElement(element) ? kElementNames[static_cast<std::size_t>(element)] : "";
}

ColorRef CBars::GetPaletteColor(int index) const {
    return PaletteColor(index);
}

ColorRef CBars::GetElementColor(int element) const {
    return IsElement(element) ? PaletteColor(m_workingColorSet[static_cast<std::size_t>(element)])
                              : PaletteColor(0);
}

int CBars::GetWorkingColor(int element) const {
    return IsElement(element) ? m_workingColorSet[static_cast<std::size_t>(element)] : 0;
}

void CBars::SetWorkingColor(int element, int index) {
    if (IsElement(element) && IsPaletteIndex(index)) {
        m_workingColorSet[static_cast<std::size_t>(element)] = index;
    }
}

const char* CBars::GetListedName(int row) const {
    if (row >= kChartColorCount && row < kListedColorCount) {
        return kLookElementNames[static_cast<std::size_t>(row - kChartColorCount)];
    }
    return GetElementName(row);
}

ColorRef CBars::GetListedColor(int row) const {
    if (row >= kChartColorCount && row < kListedColorCount) {
        return PaletteColor(m_lookWorking[static_cast<std::size_t>(row - kChartColorCount)]);
    }
    return GetElementColor(row);
}

void CBars::SetListedWorkingColor(int row, int index) {
    if (row >= kChartColorCount && row < kListedColorCount) {
        SetLookWorkingColor(static_cast<LookColorIndex>(row - kChartColorCount), index);
    } else {
        SetWorkingColor(row, index);
    }
}

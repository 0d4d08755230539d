#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_expression.h"
#include "studies/study_choice.h"

// The functions of the scan language and how each reads its arguments.
enum class ScanShape {
    kSeriesStudy,  // a study of the close that takes a series in its place: sma(x, n), (n), (x), ()
    kStudy,        // a study's line with up to all of its parameters: bb_upper(n, k), obv()
    kLookBack,     // highest, lowest, ref, change: (x, n)
    kCross,        // cross: (a, b)
};

struct ScanFunction {
    std::string name;
    ScanShape shape = ScanShape::kStudy;
    StudyKind kind = StudyKind::kSma;  // of a study
    int line = 0;                      // of the study's lines
    ScanOp op = ScanOp::kLine;         // of a look-back or cross
};

// Every function: a line of each study of the table of studies under its column's name (sma,
// bb_upper, macd_signal), then highest, lowest, ref, change and cross.
const std::vector<ScanFunction>& ScanFunctions();

// The function named `name` (in lower case), or none.
const ScanFunction* FindScanFunction(std::string_view name);

#include "scan/scan_functions.h"

#include "studies/study_table.h"

namespace {

std::vector<ScanFunction> MakeFunctions() {
    std::vector<ScanFunction> functions;
    const std::vector<StudyRow>& rows = StudyRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::vector<StudyOutput>& outputs = rows[row].outputs;
        for (std::size_t line = 0; line < outputs.size(); ++line) {
            functions.push_back(
                {outputs[line].column,
                 rows[row].takesSeries ? ScanShape::kSeriesStudy : ScanShape::kStudy,
                 static_cast<StudyKind>(row), static_cast<int>(line), ScanOp::kLine,
                 outputs[line].column == rows[row].keyword});
        }
    }
    // A study whose keyword names none of the lines: its first line, and the others after a point.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        bool named = false;
        for (const ScanFunction& function : functions) {
            named = named || function.name == rows[row].keyword;
        }
        if (!named) {
            functions.push_back(
                {rows[row].keyword,
                 rows[row].takesSeries ? ScanShape::kSeriesStudy : ScanShape::kStudy,
                 static_cast<StudyKind>(row), 0, ScanOp::kLine, true});
        }
    }
    const std::pair<const char*, ScanOp> kLookBacks[] = {
        {"highest", ScanOp::kHighest}, {"lowest", ScanOp::kLowest}, {"ref", ScanOp::kRef},
        {"change", ScanOp::kChange},   {"sum", ScanOp::kSum},       {"stdev", ScanOp::kStdev}};
    for (const auto& [name, op] : kLookBacks) {
        functions.push_back({name, ScanShape::kLookBack, StudyKind::kSma, 0, op});
    }
    functions.push_back({"cross", ScanShape::kCross, StudyKind::kSma, 0, ScanOp::kCross});
    functions.push_back({"if", ScanShape::kIf, StudyKind::kSma, 0, ScanOp::kIf});
    for (const auto& [name, op] : {std::pair{"abs", ScanOp::kAbs}, std::pair{"log", ScanOp::kLog},
                                   std::pair{"sqrt", ScanOp::kSqrt}}) {
        functions.push_back({name, ScanShape::kOneNumber, StudyKind::kSma, 0, op});
    }
    for (const auto& [name, op] :
         {std::pair{"min", ScanOp::kMin}, std::pair{"max", ScanOp::kMax}}) {
        functions.push_back({name, ScanShape::kTwoNumbers, StudyKind::kSma, 0, op});
    }
    functions.push_back({"barssince", ScanShape::kSince, StudyKind::kSma, 0, ScanOp::kBarsSince});
    functions.push_back({"valuewhen", ScanShape::kSince, StudyKind::kSma, 0, ScanOp::kValueWhen});
    functions.push_back({"line", ScanShape::kDrawnLine, StudyKind::kSma, 0, ScanOp::kDrawnLine});
    return functions;
}

}  // namespace

const std::vector<ScanFunction>& ScanFunctions() {
    static const std::vector<ScanFunction> functions = MakeFunctions();
    return functions;
}

const ScanFunction* FindScanFunction(std::string_view name) {
    for (const ScanFunction& function : ScanFunctions()) {
        if (function.name == name) {
            return &function;
        }
    }
    return nullptr;
}

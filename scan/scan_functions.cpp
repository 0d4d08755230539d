/*
 * Builds, once on first use, the table of names the parser resolves calls against: one entry per
 * output column of every study row, then highest, lowest, ref, change and cross. FindScanFunction
 * walks this table in order and compares names exactly, so callers pass a name already in lower
 * case.
 */
#include "scan/scan_functions.h"

#include "studies/study_table.h"

namespace {

std::vector<ScanFunction> MakeFunctions() {
    std::vector<ScanFunction> functions;
    const std::vector<StudyRow>& rows = StudyRows();
    // A row's position becomes its StudyKind, so the nth row gets enum value n.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::vector<StudyOutput>& outputs = rows[row].outputs;
        for (std::size_t line = 0; line < outputs.size(); ++line) {
            functions.push_back(
                {outputs[line].column,
                 rows[row].takesSeries ? ScanShape::kSeriesStudy : ScanShape::kStudy,
                 static_cast<StudyKind>(row), static_cast<int>(line), ScanOp::kLine});
        }
    }
    for (const auto& [name, op] :
         {std::pair{"highest", ScanOp::kHighest}, std::pair{"lowest", ScanOp::kLowest},
          std::pair{"ref", ScanOp::kRef}, std::pair{"change", ScanOp::kChange}}) {
        functions.push_back({name, ScanShape::kLookBack, StudyKind::kSma, 0, op});
    }
    functions.push_back({"cross", ScanShape::kCross, StudyKind::kSma, 0, ScanOp::kCross});
    return functions;
}

}  // namespace

const std::vector<ScanFunction>& ScanFunctions() {
    // Built once, on the first call; the table lives until the program ends, so the pointers
    // FindScanFunction returns stay valid.
    static const std::vector<ScanFunction> functions = MakeFunctions();
    return functions;
}

const ScanFunction* FindScanFunction(std::string_view name) {
    for (const ScanFunction& function : ScanFunctions()) {
        // Where two entries share a name, the earlier one wins.
        if (function.name == name) {
            return &function;
        }
    }
    return nullptr;
}

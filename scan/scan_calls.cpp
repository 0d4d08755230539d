// The calls of the scan language: the studies' lines with their parameters, the look-backs and
// cross.

#include <charconv>
#include <cmath>

#include "scan/scan_parser.h"
#include "studies/study_table.h"

namespace {

// ref, change, highest and lowest reach back at most this many bars (a file holds at most 65,534).
constexpr int kMaxLookBack = 65535;

std::string NumberText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

std::optional<ScanOperand> ScanParser::Call(const ScanFunction& function, int position) {
    // Taken before Arguments consumes the list; the shape handlers report a wrong argument count
    // at this position.
    const int open = m_lexer.Start();
    const std::optional<std::vector<ScanOperand>> args = Arguments(function);
    if (!args) {
        return std::nullopt;
    }
    switch (function.shape) {
        case ScanShape::kSeriesStudy:
            return SeriesStudyCall(function, position, open, *args);
        case ScanShape::kStudy:
            return StudyCall(function, position, open, *args);
        case ScanShape::kLookBack:
            return LookBackCall(function, position, open, *args);
        case ScanShape::kCross:
            return CrossCall(function, position, open, *args);
    }
    return std::nullopt;
}

// (x, n), (n), (x) or (): one argument written as a number is the period; anything else is the
// series in place of the close.
std::optional<ScanOperand> ScanParser::SeriesStudyCall(const ScanFunction& function, int position,
                                                       int open,
                                                       const std::vector<ScanOperand>& args) {
    if (args.size() > 2) {
        return WrongCount(function, open, "at most two arguments: (x, n)");
    }
    std::optional<ScanOperand> source;
    std::optional<ScanOperand> period;
    // With one argument, a literal number becomes the period, as in f(20). Any other expression
    // becomes the series, as in f(close*2).
    if (args.size() == 2) {
        source = args[0];
        period = args[1];
    } else if (args.size() == 1) {
        (IsLiteral(args[0]) ? period : source) = args[0];
    }
    if (source && !Number(*source)) {
        return std::nullopt;
    }
    // Starting from the defaults means an omitted period keeps the row's default.
    StudyChoice study = DefaultStudy(function.kind);
    if (period && !Parameter(function, *period, 0, study)) {
        return std::nullopt;
    }
    // A source of -1 means the study reads the close; FieldsRead in the formula code relies on
    // this when deciding whether the close is read.
    return ScanOperand{StudyLine(study, source ? source->node : -1, function.line), position};
}

// Up to all of the study's parameters, in its row's order; those left out take their defaults.
std::optional<ScanOperand> ScanParser::StudyCall(const ScanFunction& function, int position,
                                                 int open, const std::vector<ScanOperand>& args) {
    const StudyRow& row = StudyRowOf(function.kind);
    const std::size_t most = row.parameters.size();
    // The usage text is chosen by the row's parameter count. A row of two parameters given three
    // arguments gives "takes at most two arguments". The static_assert keeps the table one entry
    // longer than the largest count.
    if (args.size() > most) {
        static const char* const kUsage[] = {"no arguments", "at most one argument",
                                             "at most two arguments", "at most three arguments",
                                             "at most four arguments"};
        static_assert(std::size(kUsage) == kMaxStudyParameters + 1);
        return WrongCount(function, open, kUsage[most]);
    }
    StudyChoice study = DefaultStudy(function.kind);
    // Arguments fill parameters by position; those left out keep their defaults.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!Parameter(function, args[i], static_cast<int>(i), study)) {
            return std::nullopt;
        }
    }
    // Checked only after every argument is set, because the rule compares two parameters with each
    // other.
    if (!StudyChoiceIsValid(study)) {
        const std::vector<StudyParameter>& parameters = row.parameters;
        return Fail(position, function.name + "'s " +
                                  parameters[static_cast<std::size_t>(row.rule->lower)].name +
                                  " must be below its " +
                                  parameters[static_cast<std::size_t>(row.rule->upper)].name);
    }
    return ScanOperand{StudyLine(study, -1, function.line), position};
}

std::optional<ScanOperand> ScanParser::LookBackCall(const ScanFunction& function, int position,
                                                    int open,
                                                    const std::vector<ScanOperand>& args) {
    if (args.size() != 2) {
        return WrongCount(function, open, "two arguments: (x, n)");
    }
    if (!Number(args[0])) {
        return std::nullopt;
    }
    // ref may look back 0 bars, while the look-backs need a period of at least 1. Example: ref(x,
    // 0) is accepted, but highest(x, 0) fails with "period is a whole number from 1 to 65535".
    const bool ref = function.op == ScanOp::kRef;
    const std::optional<int> n = WholeNumber(function, args[1], ref ? "number of bars" : "period",
                                             ref ? 0 : 1, kMaxLookBack);
    if (!n) {
        return std::nullopt;
    }
    ScanNode node;
    node.op = function.op;
    node.a = args[0].node;
    node.period = *n;
    return ScanOperand{Add(node), position};
}

std::optional<ScanOperand> ScanParser::CrossCall(const ScanFunction& function, int position,
                                                 int open, const std::vector<ScanOperand>& args) {
    if (args.size() != 2) {
        return WrongCount(function, open, "two arguments: (a, b)");
    }
    if (!Number(args[0]) || !Number(args[1])) {
        return std::nullopt;
    }
    return ScanOperand{Binary(ScanOp::kCross, args[0].node, args[1].node), position};
}

// True only when the operand's node is a number node.
bool ScanParser::IsLiteral(const ScanOperand& operand) const {
    return m_program.nodes[static_cast<std::size_t>(operand.node)].op == ScanOp::kNumber;
}

double ScanParser::Literal(const ScanOperand& operand) const {
    return m_program.nodes[static_cast<std::size_t>(operand.node)].number;
}

std::optional<int> ScanParser::WholeNumber(const ScanFunction& function, const ScanOperand& operand,
                                           const std::string& what, int low, int high) {
    // A non-literal becomes NaN, which fails every comparison below, so one message covers both a
    // computed value and a value out of range or with a fraction, such as 2.5.
    const double value = IsLiteral(operand) ? Literal(operand) : std::nan("");
    if (!(value >= low && value <= high && value == std::floor(value))) {
        Fail(operand.position, function.name + "'s " + what + " is a whole number from " +
                                   std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool ScanParser::Parameter(const ScanFunction& function, const ScanOperand& operand, int index,
                           StudyChoice& study) {
    const StudyParameter& parameter =
        StudyRowOf(function.kind).parameters[static_cast<std::size_t>(index)];
    // Whole parameters take int bounds cast from the row; the formula rows' ±1e6 fits in an int.
    if (parameter.whole) {
        const std::optional<int> n =
            WholeNumber(function, operand, parameter.name, static_cast<int>(parameter.lowest),
                        static_cast<int>(parameter.highest));
        if (n) {
            SetStudyParameter(study, index, *n);
        }
        return n.has_value();
    }
    // Decimal parameters are only range-checked; a non-literal becomes NaN and fails like an
    // out-of-range value.
    const double value = IsLiteral(operand) ? Literal(operand) : std::nan("");
    if (!(value >= parameter.lowest && value <= parameter.highest)) {
        Fail(operand.position, function.name + "'s " + parameter.name +
                                   (parameter.plural ? " are" : " is") + " a number from " +
                                   NumberText(parameter.lowest) + " to " +
                                   NumberText(parameter.highest));
        return false;
    }
    SetStudyParameter(study, index, value);
    return true;
}

// Returns Fail's nullopt so callers can return it directly as an empty operand.
std::nullopt_t ScanParser::WrongCount(const ScanFunction& function, int position,
                                      const char* usage) {
    return Fail(position, function.name + " takes " + usage);
}

// Adds two nodes: the study over its source (-1 for the close), then a node picking line `line` of
// it. Returns the picking node's index.
int ScanParser::StudyLine(const StudyChoice& study, int source, int line) {
    ScanNode node;
    node.op = ScanOp::kStudy;
    node.study = study;
    node.a = source;
    ScanNode pick;
    pick.op = ScanOp::kLine;
    pick.a = Add(node);
    pick.line = line;
    return Add(pick);
}

// The calls of the scan language: the studies' lines with their parameters, the look-backs,
// cross, the arithmetic functions, line("NAME") and the formulas.

#include <algorithm>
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

// "no arguments", "at most one argument", ... "at most 6 arguments".
std::string AtMost(std::size_t count) {
    static const char* const kWords[] = {"no", "one", "two", "three", "four", "five"};
    if (count == 0) {
        return "no arguments";
    }
    const std::string number = count < std::size(kWords) ? kWords[count] : std::to_string(count);
    return "at most " + number + (count == 1 ? " argument" : " arguments");
}

// The names of a study's lines as a point after its keyword picks them: the line's name, or its
// part after the keyword's own ("lower" for bb_lower, "signal" for macd_signal).
std::vector<std::string> StudyLineLabels(const StudyRow& row) {
    std::vector<std::string> labels;
    for (const StudyOutput& output : row.outputs) {
        const auto underscore = output.column.find('_');
        labels.push_back(underscore == std::string::npos ? output.column
                                                         : output.column.substr(underscore + 1));
    }
    // Where two lines share the part (+DI and -DI), their whole names.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (std::count(labels.begin(), labels.end(), labels[i]) > 1) {
            for (std::size_t j = 0; j < labels.size(); ++j) {
                labels[j] = row.outputs[j].column;
            }
            break;
        }
    }
    return labels;
}

constexpr const char* kFormulaLoop = "a loop of formula calls: ";

}  // namespace

std::optional<ScanOperand> ScanParser::Call(const ScanFunction& function, int position) {
    if (function.shape == ScanShape::kDrawnLine) {
        return DrawnLineCall(position);
    }
    const int open = m_lexer.Start();
    const std::optional<std::vector<ScanOperand>> args = Arguments(function.name);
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
        case ScanShape::kIf:
        case ScanShape::kOneNumber:
        case ScanShape::kTwoNumbers:
        case ScanShape::kSince:
            return MathCall(function, position, open, *args);
        case ScanShape::kDrawnLine:
            break;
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
    if (args.size() == 2) {
        source = args[0];
        period = args[1];
    } else if (args.size() == 1) {
        (IsLiteral(args[0]) ? period : source) = args[0];
    }
    if (source && !Number(*source)) {
        return std::nullopt;
    }
    StudyChoice study = DefaultStudy(function.kind);
    if (period && !Parameter(function, *period, 0, study)) {
        return std::nullopt;
    }
    const int line =
        function.keyword
            ? PickedLine(function.name, StudyLineLabels(StudyRowOf(function.kind)), function.line)
            : function.line;
    if (line < 0) {
        return std::nullopt;
    }
    return ScanOperand{StudyLine(study, source ? source->node : -1, line), position};
}

// Up to all of the study's parameters, in its row's order; those left out take their defaults.
std::optional<ScanOperand> ScanParser::StudyCall(const ScanFunction& function, int position,
                                                 int open, const std::vector<ScanOperand>& args) {
    const StudyRow& row = StudyRowOf(function.kind);
    const std::size_t most = row.parameters.size();
    if (args.size() > most) {
        return WrongCount(function, open, AtMost(most).c_str());
    }
    StudyChoice study = DefaultStudy(function.kind);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!Parameter(function, args[i], static_cast<int>(i), study)) {
            return std::nullopt;
        }
    }
    if (!StudyChoiceIsValid(study)) {
        const std::vector<StudyParameter>& parameters = row.parameters;
        return Fail(position, function.name + "'s " +
                                  parameters[static_cast<std::size_t>(row.rule->lower)].name +
                                  " must be below its " +
                                  parameters[static_cast<std::size_t>(row.rule->upper)].name);
    }
    const int line = function.keyword
                         ? PickedLine(function.name, StudyLineLabels(row), function.line)
                         : function.line;
    if (line < 0) {
        return std::nullopt;
    }
    return ScanOperand{StudyLine(study, -1, line), position};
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
    // ref(x, 0) is x itself; the others look over at least one bar.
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

// if(c, a, b), abs(x), log(x), sqrt(x), min(a, b), max(a, b), barssince(c), valuewhen(c, x).
std::optional<ScanOperand> ScanParser::MathCall(const ScanFunction& function, int position,
                                                int open, const std::vector<ScanOperand>& args) {
    // Which arguments are conditions; the others are numbers.
    std::vector<bool> conditions;
    const char* usage = "";
    switch (function.op) {
        case ScanOp::kIf:
            conditions = {true, false, false};
            usage = "three arguments: (condition, a, b)";
            break;
        case ScanOp::kMin:
        case ScanOp::kMax:
            conditions = {false, false};
            usage = "two arguments: (a, b)";
            break;
        case ScanOp::kBarsSince:
            conditions = {true};
            usage = "one argument: (condition)";
            break;
        case ScanOp::kValueWhen:
            conditions = {true, false};
            usage = "two arguments: (condition, x)";
            break;
        default:
            conditions = {false};
            usage = "one argument: (x)";
            break;
    }
    if (args.size() != conditions.size()) {
        return WrongCount(function, open, usage);
    }
    ScanNode node;
    node.op = function.op;
    int* operands[] = {&node.a, &node.b, &node.c};
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (conditions[i] ? !Condition(args[i]) : !Number(args[i])) {
            return std::nullopt;
        }
        *operands[i] = args[i].node;
    }
    return ScanOperand{Add(node), position};
}

// line("NAME"): the user's drawing of that name, as a series.
std::optional<ScanOperand> ScanParser::DrawnLineCall(int position) {
    if (!m_lexer.IsSymbol("(")) {
        return Fail(m_lexer.Start(), "line takes the name of a drawing in quotes: line(\"SU\")");
    }
    m_lexer.Next();
    if (m_lexer.Token() != ScanToken::kString) {
        return m_lexer.UnclosedString()
                   ? Unexpected()
                   : Fail(m_lexer.Start(),
                          "line takes the name of a drawing in quotes: line(\"SU\")");
    }
    ScanNode node;
    node.op = ScanOp::kDrawnLine;
    node.text = std::string(m_lexer.StringText());
    if (node.text.empty()) {
        return Fail(m_lexer.Start(), "the drawing's name is empty");
    }
    m_lexer.Next();
    if (!m_lexer.IsSymbol(")")) {
        return Fail(m_lexer.Start(), "expected ')' after the drawing's name");
    }
    m_lexer.Next();
    return ScanOperand{Add(node), position};
}

// name(numbers)[.label]: the formula's lines read into this program with those parameters.
std::optional<ScanOperand> ScanParser::FormulaCall(const FormulaDefinition& formula, int position) {
    const int open = m_lexer.Start();
    const std::optional<std::vector<ScanOperand>> args = Arguments(formula.name);
    if (!args) {
        return std::nullopt;
    }
    if (args->size() > formula.parameters.size()) {
        return Fail(open, formula.name + " takes " + AtMost(formula.parameters.size()));
    }
    std::vector<double> values;
    for (const ScanOperand& argument : *args) {
        if (!IsLiteral(argument)) {
            return Fail(argument.position,
                        formula.name + "'s arguments are numbers: the values of its parameters");
        }
        values.push_back(Literal(argument));
    }
    std::vector<std::string> labels;
    for (const FormulaLine& line : formula.lines) {
        labels.push_back(line.label);
    }
    const int line = PickedLine(formula.name, labels, 0);
    if (line < 0) {
        return std::nullopt;
    }
    const std::vector<std::string> none;
    const std::vector<std::string>& calling = m_names != nullptr ? m_names->calling : none;
    std::string loop;
    for (const std::string& caller : calling) {
        if (!loop.empty() || LowerName(caller) == LowerName(formula.name)) {
            loop += caller + " -> ";
        }
    }
    if (!loop.empty()) {
        return Fail(position, kFormulaLoop + loop + formula.name);
    }
    if (static_cast<int>(calling.size()) >= kMaxFormulaCallDepth) {
        return Fail(position, "formulas call each other more than " +
                                  std::to_string(kMaxFormulaCallDepth) + " deep");
    }
    ScanNames inner;
    if (m_names != nullptr) {
        inner.formulas = m_names->formulas;
        inner.calling = m_names->calling;
    }
    std::vector<int> lineNodes;
    FormulaLineError error;
    if (!ExpandFormulaIn(formula, values, m_program, inner, lineNodes, error)) {
        // A loop names every formula in it already.
        if (error.message.rfind(kFormulaLoop, 0) == 0) {
            return Fail(position, error.message);
        }
        std::string where;
        if (error.line >= 0) {
            where = " (its line " + formula.lines[static_cast<std::size_t>(error.line)].label +
                    ", at column " + std::to_string(error.position + 1) + ")";
        }
        return Fail(position, formula.name + ": " + error.message + where);
    }
    return ScanOperand{lineNodes[static_cast<std::size_t>(line)], position};
}

bool ScanParser::IsLiteral(const ScanOperand& operand) const {
    return m_program.nodes[static_cast<std::size_t>(operand.node)].op == ScanOp::kNumber;
}

double ScanParser::Literal(const ScanOperand& operand) const {
    return m_program.nodes[static_cast<std::size_t>(operand.node)].number;
}

std::optional<int> ScanParser::WholeNumber(const ScanFunction& function, const ScanOperand& operand,
                                           const std::string& what, int low, int high) {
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
    if (parameter.whole) {
        const std::optional<int> n =
            WholeNumber(function, operand, parameter.name, static_cast<int>(parameter.lowest),
                        static_cast<int>(parameter.highest));
        if (n) {
            SetStudyParameter(study, index, *n);
        }
        return n.has_value();
    }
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

std::nullopt_t ScanParser::WrongCount(const ScanFunction& function, int position,
                                      const char* usage) {
    return Fail(position, function.name + " takes " + usage);
}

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

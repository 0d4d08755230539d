/*
 * Turns a user's formula into a row of the table of studies and supplies the code that fills that
 * row's lines. FormulaStudyRow takes the row's parameters and outputs from the formula's
 * definition. It finds the fields read by expanding the formula once. Its kernel expands the
 * formula again with the chosen parameters and runs the scan's evaluator over the caller's bars.
 * Expansions and evaluators are cached per thread, keyed by the definition's address and the exact
 * parameter values. InstallFormulas builds rows for a list of formulas. ParseInlineFormula builds
 * a one-line formula from command-line text and rejects it unless it expands against the given
 * lookup.
 */
#include "scan/formula_study.h"

#include <algorithm>
#include <limits>

#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"

namespace {

// The colours of a formula's lines that name none, in turn.
constexpr int kLineColours[] = {6, 4, 3, 5, 2, 1};
// A formula's parameter may be any number in this range; what its lines make of it (a period
// must be a whole number from 1) is the check's affair.
constexpr double kParameterBound = 1e6;

// The fields the expanded program reads, in the table's order.
std::vector<FieldRole> FieldsRead(const ScanProgram& program) {
    // Indexed by FieldRole. It collects the fields from nodes in any order, and the loop below
    // puts them in the table's order.
    bool read[kFieldRoleCount] = {};
    for (const ScanNode& node : program.nodes) {
        if (node.op == ScanOp::kField) {
            read[node.field] = true;
        } else if (node.op == ScanOp::kStudy) {
            // For a study node, every field of the study's row is marked. The close is the
            // exception: this node marks it only when `a` is negative, meaning the study was given
            // no series. A given series is made of nodes of its own and is counted through them.
            for (const FieldRole field : StudyRowOf(node.study.kind).fields) {
                // A study given a series in place of the close reads that series.
                read[field] = read[field] || field != kCloseField || node.a < 0;
            }
        }
    }
    // Fields are emitted in this fixed order whatever order the nodes read them in; a program
    // reading volume and then close gives {close, volume}.
    std::vector<FieldRole> fields;
    for (const FieldRole field :
         {kOpenField, kHighField, kLowField, kCloseField, kVolumeField, kOpenInterestField}) {
        if (read[field]) {
            fields.push_back(field);
        }
    }
    return fields;
}

// A formula's lines read with one set of parameters, and an evaluator over them whose storage
// is kept for the next computation: a chart computes the same formulas again at each change of
// security or period, and fresh storage for every series would cost more than the operations.
struct Evaluation {
    // The cache key, compared by address and not by text, so another definition object with the
    // same content makes a separate entry.
    std::shared_ptr<const FormulaDefinition> formula;
    // The second half of the key, compared element by element and by length.
    std::vector<double> parameters;
    ScanProgram program;
    // One node per formula line, as ExpandFormula returned them; the kernel pairs them with its
    // output lines by index.
    std::vector<int> nodes;
    // False when expansion failed; the entry is still cached, with no evaluator, so bad parameters
    // are not expanded again on every computation.
    bool expanded = false;
    std::unique_ptr<ScanEvaluator> evaluator;
};

// The few formulas each thread computed last; the first is the newest.
constexpr std::size_t kEvaluationsKept = 4;

// Returns the thread's cached evaluation for this formula and these parameters, building it on a
// miss. Being thread_local, the list needs no lock. A hit is moved to the front. A miss is
// expanded and inserted at the front, dropping the last entry when four are held. Example: with
// A,B,C,D kept, a hit on C gives C,A,B,D, and a miss on E then gives E,C,A,B.
Evaluation& EvaluationOf(const std::shared_ptr<const FormulaDefinition>& formula,
                         std::span<const double> parameters) {
    thread_local std::vector<std::unique_ptr<Evaluation>> kept;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& evaluation) {
        return evaluation->formula == formula &&
               std::equal(parameters.begin(), parameters.end(), evaluation->parameters.begin(),
                          evaluation->parameters.end());
    });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return *kept.front();
    }
    auto made = std::make_unique<Evaluation>();
    made->formula = formula;
    made->parameters.assign(parameters.begin(), parameters.end());
    FormulaLineError error;
    made->expanded = ExpandFormula(*formula, parameters, made->program, {}, made->nodes, error);
    if (made->expanded) {
        made->evaluator = std::make_unique<ScanEvaluator>(made->program);
        made->evaluator->Keep(made->nodes);
    }
    if (kept.size() == kEvaluationsKept) {
        kept.pop_back();
    }
    kept.insert(kept.begin(), std::move(made));
    return *kept.front();
}

// A negative line means the fault belongs to no single line, so the message is returned as it is;
// otherwise it is prefixed with the line's label, as "its line fast: …".
std::string ExpansionProblem(const FormulaDefinition& formula, const FormulaLineError& error) {
    if (error.line < 0) {
        return error.message;
    }
    return "its line " + formula.lines[static_cast<std::size_t>(error.line)].label + ": " +
           error.message;
}

}  // namespace

// Uses the formula's name for the row's keyword, title and label, and each parameter's name for
// all of that parameter's texts.
StudyRow FormulaStudyRow(std::shared_ptr<const FormulaDefinition> formula) {
    StudyRow row;
    row.keyword = formula->name;
    row.title = formula->name;
    row.label = formula->name;
    for (const FormulaParameter& parameter : formula->parameters) {
        StudyParameter made;
        made.letter = parameter.name;
        made.label = parameter.name;
        made.name = parameter.name;
        made.description = parameter.name;
        made.defaultValue = parameter.defaultValue;
        // Every formula parameter gets the same wide range; the check below rejects values the
        // lines cannot use.
        made.lowest = -kParameterBound;
        made.highest = kParameterBound;
        // A default written with a point takes decimals (2.5); one without, whole numbers.
        made.whole = parameter.written.find('.') == std::string::npos;
        row.parameters.push_back(std::move(made));
    }
    for (std::size_t i = 0; i < formula->lines.size(); ++i) {
        const FormulaLine& line = formula->lines[i];
        StudyOutput output;
        output.column = line.label;
        output.label = line.label;
        // A formula of one line shows no separate read-out label; with several lines each is shown
        // under its own label.
        output.readout = formula->lines.size() == 1 ? std::string() : line.label;
        // Colours cycle by the line's position among all lines, coloured or not: the third line (i
        // = 2) takes 3, and the seventh (i = 6) wraps to 6.
        output.color = line.color >= 0 ? line.color : kLineColours[i % std::size(kLineColours)];
        output.style = line.histogram ? StudyLineStyle::kHistogram : StudyLineStyle::kLine;
        row.outputs.push_back(std::move(output));
    }
    row.placement = formula->placement;
    {
        ScanProgram program;
        std::vector<int> nodes;
        FormulaLineError error;
        // The fields come from an expansion with an empty parameter list; when that fails, the row
        // keeps the fields it was made with.
        if (ExpandFormula(*formula, {}, program, {}, nodes, error)) {
            row.fields = FieldsRead(program);
        }
    }
    row.formula = formula;
    // The lambda holds the definition by shared pointer, so the formula stays alive as long as the
    // row does.
    row.barsKernel = [formula](const StudyBars& bars, std::span<const double> parameters,
                               std::span<double* const> lines) {
        const std::size_t count = bars.bars.size();
        // Every line starts as NaN, so a failed expansion, a missing node or a series of the wrong
        // length leaves bars with no value instead of stale numbers.
        for (double* line : lines) {
            std::fill(line, line + count, std::numeric_limits<double>::quiet_NaN());
        }
        Evaluation& evaluation = EvaluationOf(formula, parameters);
        if (!evaluation.expanded) {
            return;
        }
        ScanEvaluator& evaluator = *evaluation.evaluator;
        evaluator.SetLineSource(bars.lineSource);
        evaluator.Start(bars.bars, *bars.fields);
        const std::vector<int>& nodes = evaluation.nodes;
        // Stops at the shorter of the output lines and the line nodes.
        for (std::size_t i = 0; i < lines.size() && i < nodes.size(); ++i) {
            const std::vector<double>& series = evaluator.Series(nodes[i]);
            if (series.size() == count) {
                std::copy(series.begin(), series.end(), lines[i]);
            }
        }
        // The bars and the drawings are the caller's: not held past the computation.
        evaluator.SetLineSource(nullptr);
        // Restarted on no bars so the cached evaluator keeps no reference to the caller's bars
        // between computations.
        evaluator.Start({}, *bars.fields);
    };
    // Returns an empty string when the parameters expand; otherwise it returns the problem text
    // built by ExpansionProblem.
    row.check = [formula](std::span<const double> parameters) {
        ScanProgram program;
        std::vector<int> nodes;
        FormulaLineError error;
        return ExpandFormula(*formula, parameters, program, {}, nodes, error)
                   ? std::string()
                   : ExpansionProblem(*formula, error);
    };
    return row;
}

// Builds rows in the order given and hands them all to SetFormulaRows, returning the kinds it
// assigns.
std::vector<StudyKind> InstallFormulas(
    const std::vector<std::shared_ptr<const FormulaDefinition>>& formulas) {
    std::vector<StudyRow> rows;
    rows.reserve(formulas.size());
    for (const std::shared_ptr<const FormulaDefinition>& formula : formulas) {
        rows.push_back(FormulaStudyRow(formula));
    }
    return SetFormulaRows(std::move(rows));
}

bool ParseInlineFormula(const std::string& text, const FormulaLookup& formulas,
                        std::shared_ptr<const FormulaDefinition>& formula, std::string& error) {
    // Positions passed in are zero-based offsets into the whole text, including any "pane:"
    // prefix.
    const auto fail = [&text, &error](std::size_t at, const std::string& message) {
        error = DescribeScanError(text, ScanError{static_cast<int>(at), message});
        return false;
    };
    std::size_t start = 0;
    bool pane = false;
    // The prefix must start the text exactly, in lower case with no blanks before it.
    if (text.compare(0, 5, "pane:") == 0) {
        pane = true;
        start = 5;
    }
    // The first '=' after the prefix splits the text, so any later '=' belongs to the expression.
    // Example: "pane: fast = x" gives the label "fast" and the expression "x".
    const std::size_t equals = text.find('=', start);
    if (equals == std::string::npos) {
        return fail(text.size(), "write the formula as LABEL=EXPR, or pane:LABEL=EXPR");
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t labelBegin = start;
    while (labelBegin < equals && blank(text[labelBegin])) {
        ++labelBegin;
    }
    std::size_t labelEnd = equals;
    while (labelEnd > labelBegin && blank(text[labelEnd - 1])) {
        --labelEnd;
    }
    const std::string label = text.substr(labelBegin, labelEnd - labelBegin);
    // The name rules are checked first; the language's rules are checked only when those pass.
    std::string problem = FormulaNameProblem(label);
    if (problem.empty()) {
        problem = LanguageNameProblem(label);
    }
    if (!problem.empty()) {
        return fail(labelBegin, "the label: " + problem);
    }
    std::size_t expressionBegin = equals + 1;
    while (expressionBegin < text.size() && blank(text[expressionBegin])) {
        ++expressionBegin;
    }
    // Also catches an expression that is nothing but blanks.
    if (expressionBegin == text.size()) {
        return fail(expressionBegin, "expected an expression after '='");
    }
    auto made = std::make_shared<FormulaDefinition>();
    made->name = label;
    if (pane) {
        made->placement = StudyPlacement{};
    }
    FormulaLine line;
    line.label = label;
    line.expression = text.substr(expressionBegin);
    line.lineNumber = 1;
    line.labelColumn = static_cast<int>(labelBegin) + 1;
    line.expressionColumn = static_cast<int>(expressionBegin);
    made->lines.push_back(line);
    // Keeps the whole input, prefix included.
    made->text = text;
    ScanProgram program;
    std::vector<int> nodes;
    FormulaLineError expansion;
    // Expands against the given lookup, so the inline formula may call formulas found there.
    if (!ExpandFormula(*made, {}, program, formulas, nodes, expansion)) {
        // The expansion's position is relative to the expression and is shifted to the whole text;
        // a negative one points at the expression's start. Example: a fault at 3 with the
        // expression starting at 5 is reported at 8.
        return fail(expressionBegin + static_cast<std::size_t>(std::max(expansion.position, 0)),
                    expansion.message);
    }
    formula = std::move(made);
    return true;
}

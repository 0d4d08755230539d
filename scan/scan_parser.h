#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/scan_expression.h"
#include "scan/scan_formula.h"
#include "scan/scan_functions.h"
#include "scan/scan_lexer.h"

// What names mean beyond the language's own while an expression is read: the formulas a call may
// name, and inside a formula its parameters and the lines before the one read.
struct ScanNames {
    FormulaLookup formulas;                          // empty: the table's current formulas
    std::vector<std::pair<std::string, int>> bound;  // a lower-case name and its node
    std::vector<std::string> calling;                // the formulas being read, outermost first
};

// Reads the lines of `formula` into `program` as ExpandFormula does, inside the formulas `outer`
// is reading (a call of one of them is a loop).
bool ExpandFormulaIn(const FormulaDefinition& formula, std::span<const double> values,
                     ScanProgram& program, const ScanNames& outer, std::vector<int>& lineNodes,
                     FormulaLineError& error);

// A parsed sub-expression: its node and where its text starts.
struct ScanOperand {
    int node;
    int position;
};

// A recursive-descent parser of one expression into the nodes of a program: the grammar in
// scan_parser.cpp, the function calls in scan_calls.cpp. The first fault found is kept.
class ScanParser {
public:
    // `names`, when given, must outlive the parser.
    ScanParser(std::string_view text, ScanProgram& program, const ScanNames* names = nullptr);

    std::optional<ScanOperand> Expression() { return Or(); }

    bool AtEnd() const { return m_lexer.Token() == ScanToken::kEnd; }
    const ScanError& Error() const { return m_error; }

    std::nullopt_t Fail(int position, std::string message);
    // Adds `node` to the program, or finds an equal one there: its index.
    int Add(ScanNode node);
    // The token at hand was not looked for.
    std::nullopt_t Unexpected();

private:
    int Binary(ScanOp op, int a, int b);
    // The operand is a number (a condition) or else the fault is told.
    bool Number(const ScanOperand& operand);
    bool Condition(const ScanOperand& operand);

    // The grammar, from the loosest binding down.
    std::optional<ScanOperand> Or();
    std::optional<ScanOperand> And();
    std::optional<ScanOperand> Not();
    std::optional<ScanOp> ComparisonOp() const;
    std::optional<ScanOperand> Comparison();
    std::optional<ScanOperand> Additive();
    std::optional<ScanOperand> Term();
    std::optional<ScanOperand> Unary();
    std::optional<ScanOperand> Primary();
    std::optional<ScanOperand> NumberLiteral();
    std::optional<ScanOperand> Parenthesised();
    std::optional<ScanOperand> Name();
    // The arguments of a call of `name`, each with where it starts; none when the parentheses are
    // left out.
    std::optional<std::vector<ScanOperand>> Arguments(const std::string& name);
    // After a study's keyword or a formula's name: the line picked by `.label`, or `line` when
    // none is; `labels` are the lines' names. -1 after a fault.
    int PickedLine(const std::string& name, const std::vector<std::string>& labels, int line);
    // Each level that recurses guards the nesting.
    bool TooDeep();

    // The calls, shape by shape.
    std::optional<ScanOperand> Call(const ScanFunction& function, int position);
    std::optional<ScanOperand> SeriesStudyCall(const ScanFunction& function, int position, int open,
                                               const std::vector<ScanOperand>& args);
    std::optional<ScanOperand> StudyCall(const ScanFunction& function, int position, int open,
                                         const std::vector<ScanOperand>& args);
    std::optional<ScanOperand> LookBackCall(const ScanFunction& function, int position, int open,
                                            const std::vector<ScanOperand>& args);
    std::optional<ScanOperand> CrossCall(const ScanFunction& function, int position, int open,
                                         const std::vector<ScanOperand>& args);
    std::optional<ScanOperand> MathCall(const ScanFunction& function, int position, int open,
                                        const std::vector<ScanOperand>& args);
    std::optional<ScanOperand> DrawnLineCall(int position);
    std::optional<ScanOperand> FormulaCall(const FormulaDefinition& formula, int position);
    bool IsLiteral(const ScanOperand& operand) const;
    double Literal(const ScanOperand& operand) const;
    // A whole number from `low` to `high` written as it is, for a period.
    std::optional<int> WholeNumber(const ScanFunction& function, const ScanOperand& operand,
                                   const std::string& what, int low, int high);
    // Reads parameter `index` of the function's study into `study`.
    bool Parameter(const ScanFunction& function, const ScanOperand& operand, int index,
                   StudyChoice& study);
    std::nullopt_t WrongCount(const ScanFunction& function, int position, const char* usage);
    // The node of line `line` of `study` over `source` (-1: the close).
    int StudyLine(const StudyChoice& study, int source, int line);

    // Unary operators and parentheses recurse: the depth of them at the token at hand.
    struct Nest {
        explicit Nest(int& depth) : m_depth(depth) { ++m_depth; }
        ~Nest() { --m_depth; }
        int& m_depth;
    };

    ScanLexer m_lexer;
    ScanProgram& m_program;
    const ScanNames* m_names;
    int m_depth = 0;
    ScanError m_error;
};

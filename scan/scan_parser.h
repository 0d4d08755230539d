#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_expression.h"
#include "scan/scan_functions.h"
#include "scan/scan_lexer.h"

// A parsed sub-expression: its node and where its text starts.
struct ScanOperand {
    int node;
    int position;
};

// A recursive-descent parser of one expression into the nodes of a program: the grammar in
// scan_parser.cpp, the function calls in scan_calls.cpp. The first fault found is kept.
class ScanParser {
public:
    ScanParser(std::string_view text, ScanProgram& program);

    std::optional<ScanOperand> Expression() { return Or(); }

    bool AtEnd() const { return m_lexer.Token() == ScanToken::kEnd; }
    const ScanError& Error() const { return m_error; }

    std::nullopt_t Fail(int position, std::string message);
    // The token at hand was not looked for.
    std::nullopt_t Unexpected();

private:
    // Nodes: equal ones are one.
    int Add(ScanNode node);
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
    // The arguments of a call, each with where it starts; none when the parentheses are left out.
    std::optional<std::vector<ScanOperand>> Arguments(const ScanFunction& function);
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
    int m_depth = 0;
    ScanError m_error;
};

// The grammar of the scan language: logic, comparisons, arithmetic, numbers, fields and
// parentheses, and the arguments of a call.

#include "scan/scan_parser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "quotes/format.h"
#include "studies/study_choice.h"

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxNesting = 100;

struct FieldName {
    const char* name;
    FieldRole role;
};
// Name looks these up before the function table, so any of these six names always reads as a
// field.
constexpr FieldName kFields[] = {
    {"open", kOpenField},   {"high", kHighField},     {"low", kLowField},
    {"close", kCloseField}, {"volume", kVolumeField}, {"oi", kOpenInterestField},
};

}  // namespace

ScanParser::ScanParser(std::string_view text, ScanProgram& program)
    : m_lexer(text), m_program(program) {}

// Only the first fault is kept, so checks that fail later while the calls unwind leave its
// position and message as they were. Returning nullopt lets a parse step end with return
// Fail(...).
std::nullopt_t ScanParser::Fail(int position, std::string message) {
    if (m_error.message.empty()) {
        m_error = {position, std::move(message)};
    }
    return std::nullopt;
}

std::nullopt_t ScanParser::Unexpected() {
    const int start = m_lexer.Start();
    if (m_lexer.Token() == ScanToken::kEnd) {
        return Fail(start, "unexpected end of the expression");
    }
    const std::string spelling(m_lexer.Spelling());
    if (m_lexer.Token() == ScanToken::kBad) {
        return Fail(start, "unexpected character '" + spelling + "'");
    }
    return Fail(start, "unexpected '" + spelling + "'");
}

// Nodes are shared by content. The node's fields form a text key, and a node equal to one already
// in the program returns that node's index. In "close > 10 and close > 10" the second comparison
// gets the first one's index, so it is computed once. Seventeen significant digits keep distinct
// doubles apart in the key.
int ScanParser::Add(ScanNode node) {
    char number[32];
    std::snprintf(number, sizeof number, "%.17g", node.number);
    const std::string key = std::to_string(static_cast<int>(node.op)) + ':' +
                            std::to_string(node.a) + ':' + std::to_string(node.b) + ':' + number +
                            ':' + std::to_string(node.field) + ':' + std::to_string(node.period) +
                            ':' + std::to_string(node.line) + ':' +
                            (node.op == ScanOp::kStudy ? StudyText(node.study) : std::string());
    const auto found = m_program.byKey.find(key);
    if (found != m_program.byKey.end()) {
        return found->second;
    }
    // Operands are added before the node that uses them, so a node's a and b are always smaller
    // indices than its own.
    m_program.nodes.push_back(std::move(node));
    const int index = static_cast<int>(m_program.nodes.size()) - 1;
    m_program.byKey.emplace(key, index);
    return index;
}

int ScanParser::Binary(ScanOp op, int a, int b) {
    ScanNode node;
    node.op = op;
    node.a = a;
    node.b = b;
    return Add(node);
}

// Number and Condition classify an operand by its node. On a mismatch they record the fault at the
// operand's start and return false, and the caller then returns nullopt.
bool ScanParser::Number(const ScanOperand& operand) {
    if (m_program.IsCondition(operand.node)) {
        Fail(operand.position, "expected a number here, not a condition");
        return false;
    }
    return true;
}

bool ScanParser::Condition(const ScanOperand& operand) {
    if (!m_program.IsCondition(operand.node)) {
        Fail(operand.position,
             "expected a condition here (a comparison such as close > 10), not a number");
        return false;
    }
    return true;
}

// Not, Unary, Parenthesised and Arguments call this before going one level deeper. A run of nots,
// signs, parentheses or calls is cut off where it passes kMaxNesting, with the message at that
// token.
bool ScanParser::TooDeep() {
    if (m_depth > kMaxNesting) {
        Fail(m_lexer.Start(), "the expression is nested too deeply");
        return true;
    }
    return false;
}

// This is the lowest precedence and groups to the left: "a or b or c" builds or(or(a, b), c), and
// both sides must be conditions.
std::optional<ScanOperand> ScanParser::Or() {
    std::optional<ScanOperand> left = And();
    while (left && m_lexer.IsWord("or")) {
        m_lexer.Next();
        const std::optional<ScanOperand> right = And();
        if (!right || !Condition(*left) || !Condition(*right)) {
            return std::nullopt;
        }
        left->node = Binary(ScanOp::kOr, left->node, right->node);
    }
    return left;
}

std::optional<ScanOperand> ScanParser::And() {
    std::optional<ScanOperand> left = Not();
    while (left && m_lexer.IsWord("and")) {
        m_lexer.Next();
        const std::optional<ScanOperand> right = Not();
        if (!right || !Condition(*left) || !Condition(*right)) {
            return std::nullopt;
        }
        left->node = Binary(ScanOp::kAnd, left->node, right->node);
    }
    return left;
}

// This binds looser than a comparison, so "not close > 10" negates the whole comparison. It calls
// itself so that "not not x" works, and the result's position is the word not.
std::optional<ScanOperand> ScanParser::Not() {
    if (!m_lexer.IsWord("not")) {
        return Comparison();
    }
    const Nest nest(m_depth);
    if (TooDeep()) {
        return std::nullopt;
    }
    const int position = m_lexer.Start();
    m_lexer.Next();
    const std::optional<ScanOperand> operand = Not();
    if (!operand || !Condition(*operand)) {
        return std::nullopt;
    }
    return ScanOperand{Binary(ScanOp::kNot, operand->node, -1), position};
}

std::optional<ScanOp> ScanParser::ComparisonOp() const {
    if (m_lexer.Token() != ScanToken::kSymbol) {
        return std::nullopt;
    }
    const std::string_view s = m_lexer.Spelling();
    if (s == "<")
        return ScanOp::kLess;
    if (s == "<=")
        return ScanOp::kLessEqual;
    if (s == ">")
        return ScanOp::kGreater;
    if (s == ">=")
        return ScanOp::kGreaterEqual;
    if (s == "=" || s == "==")
        return ScanOp::kEqual;
    if (s == "<>" || s == "!=")
        return ScanOp::kNotEqual;
    return std::nullopt;
}

// There is at most one comparison, with no loop: after the right side, a further operator such as
// the second '<' in "1 < 2 < 3" is refused.
std::optional<ScanOperand> ScanParser::Comparison() {
    std::optional<ScanOperand> left = Additive();
    const std::optional<ScanOp> op = ComparisonOp();
    // With no operator the operand passes through untouched, number or condition alike, so plain
    // arithmetic reaches the logic levels.
    if (!left || !op) {
        return left;
    }
    m_lexer.Next();
    const std::optional<ScanOperand> right = Additive();
    if (!right || !Number(*left) || !Number(*right)) {
        return std::nullopt;
    }
    if (ComparisonOp()) {
        return Fail(m_lexer.Start(), "comparisons do not chain: join them with and");
    }
    return ScanOperand{Binary(*op, left->node, right->node), left->position};
}

std::optional<ScanOperand> ScanParser::Additive() {
    std::optional<ScanOperand> left = Term();
    while (left && (m_lexer.IsSymbol("+") || m_lexer.IsSymbol("-"))) {
        const ScanOp op = m_lexer.IsSymbol("+") ? ScanOp::kAdd : ScanOp::kSubtract;
        m_lexer.Next();
        const std::optional<ScanOperand> right = Term();
        if (!right || !Number(*left) || !Number(*right)) {
            return std::nullopt;
        }
        left->node = Binary(op, left->node, right->node);
    }
    return left;
}

std::optional<ScanOperand> ScanParser::Term() {
    std::optional<ScanOperand> left = Unary();
    while (left && (m_lexer.IsSymbol("*") || m_lexer.IsSymbol("/"))) {
        const ScanOp op = m_lexer.IsSymbol("*") ? ScanOp::kMultiply : ScanOp::kDivide;
        m_lexer.Next();
        const std::optional<ScanOperand> right = Unary();
        if (!right || !Number(*left) || !Number(*right)) {
            return std::nullopt;
        }
        left->node = Binary(op, left->node, right->node);
    }
    return left;
}

// A sign binds tighter than * and /, so "-a * b" is (-a) * b. Unary plus returns its operand's
// node at the sign's position. Minus on a literal folds into a literal: "-5" is one number node,
// and "--5" folds twice back to 5.
std::optional<ScanOperand> ScanParser::Unary() {
    if (!m_lexer.IsSymbol("-") && !m_lexer.IsSymbol("+")) {
        return Primary();
    }
    const Nest nest(m_depth);
    if (TooDeep()) {
        return std::nullopt;
    }
    const bool negate = m_lexer.IsSymbol("-");
    const int position = m_lexer.Start();
    m_lexer.Next();
    const std::optional<ScanOperand> operand = Unary();
    if (!operand || !Number(*operand)) {
        return std::nullopt;
    }
    if (!negate) {
        return ScanOperand{operand->node, position};
    }
    // inner is a reference into nodes. Its number is copied into folded before Add, whose
    // push_back may move the vector's elements.
    const ScanNode& inner = m_program.nodes[static_cast<std::size_t>(operand->node)];
    if (inner.op == ScanOp::kNumber) {
        ScanNode folded;
        folded.number = -inner.number;
        return ScanOperand{Add(folded), position};
    }
    return ScanOperand{Binary(ScanOp::kNegate, operand->node, -1), position};
}

std::optional<ScanOperand> ScanParser::Primary() {
    if (m_lexer.Token() == ScanToken::kNumber) {
        return NumberLiteral();
    }
    if (m_lexer.IsSymbol("(")) {
        return Parenthesised();
    }
    if (m_lexer.Token() == ScanToken::kName) {
        return Name();
    }
    return Unexpected();
}

// The lexer has already checked the digit form, so strtod reads the whole spelling. A value beyond
// double's range, such as 1e999, comes back infinite and is refused.
std::optional<ScanOperand> ScanParser::NumberLiteral() {
    const int position = m_lexer.Start();
    const std::string text(m_lexer.Spelling());
    ScanNode node;
    node.number = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(node.number)) {
        return Fail(position, "the number " + text + " is too large");
    }
    m_lexer.Next();
    return ScanOperand{Add(node), position};
}

// The result takes the '(' as its position, so a later type fault on the group points at the
// parenthesis.
std::optional<ScanOperand> ScanParser::Parenthesised() {
    const int position = m_lexer.Start();
    const Nest nest(m_depth);
    if (TooDeep()) {
        return std::nullopt;
    }
    m_lexer.Next();
    std::optional<ScanOperand> inner = Or();
    if (!inner) {
        return std::nullopt;
    }
    // A missing ')' is reported by what stands there instead: the end of the text or some other
    // token.
    if (!m_lexer.IsSymbol(")")) {
        return m_lexer.Token() == ScanToken::kEnd
                   ? Fail(m_lexer.Start(), "expected ')' to close the '('")
                   : Fail(m_lexer.Start(), "expected ')' or an operator");
    }
    m_lexer.Next();
    return ScanOperand{inner->node, position};
}

// A field, a function or a fault.
std::optional<ScanOperand> ScanParser::Name() {
    // Names are compared in lower case. An and, or or not reaching here stands where an operand
    // belongs, as in "close > and".
    const int position = m_lexer.Start();
    const std::string name = LowerName(m_lexer.Spelling());
    if (name == "and" || name == "or" || name == "not") {
        return Fail(position, "expected a number, a field or a function before '" + name + "'");
    }
    for (const FieldName& field : kFields) {
        if (name == field.name) {
            m_lexer.Next();
            if (m_lexer.IsSymbol("(")) {
                return Fail(m_lexer.Start(), "'" + name + "' is a field: it takes no arguments");
            }
            ScanNode node;
            node.op = ScanOp::kField;
            node.field = field.role;
            return ScanOperand{Add(node), position};
        }
    }
    if (const ScanFunction* function = FindScanFunction(name)) {
        m_lexer.Next();
        return Call(*function, position);
    }
    // The lexer has not moved, so the message quotes the name as written rather than in lower
    // case.
    return Fail(position, "unknown name '" + std::string(m_lexer.Spelling()) + "'");
}

// A call with no '(' and one with "()" both give an empty list, so the caller gets the same for
// "obv" and "obv()". Each argument is a whole expression, conditions included, and whether it fits
// is left to the caller. In "sma(close,)" the ')' is unexpected.
std::optional<std::vector<ScanOperand>> ScanParser::Arguments(const ScanFunction& function) {
    std::vector<ScanOperand> arguments;
    if (!m_lexer.IsSymbol("(")) {
        return arguments;
    }
    const Nest nest(m_depth);
    if (TooDeep()) {
        return std::nullopt;
    }
    m_lexer.Next();
    if (m_lexer.IsSymbol(")")) {
        m_lexer.Next();
        return arguments;
    }
    for (;;) {
        const std::optional<ScanOperand> argument = Or();
        if (!argument) {
            return std::nullopt;
        }
        arguments.push_back(*argument);
        if (m_lexer.IsSymbol(")")) {
            m_lexer.Next();
            return arguments;
        }
        if (!m_lexer.IsSymbol(",")) {
            // At the end of the text the message names the function whose arguments are still
            // open; otherwise the token found is neither ',' nor ')'.
            return m_lexer.Token() == ScanToken::kEnd
                       ? Fail(m_lexer.Start(),
                              "expected ')' to close " + function.name + "'s arguments")
                       : Fail(m_lexer.Start(), "expected ',' or ')'");
        }
        m_lexer.Next();
    }
}

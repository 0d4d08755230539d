#include "scan/scan_expression.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "quotes/format.h"

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxNesting = 100;
// ref, change, highest and lowest reach back at most this many bars (a file holds at most 65,534).
constexpr int kMaxLookBack = 65535;

struct FieldName {
    const char* name;
    FieldRole role;
};
constexpr FieldName kFields[] = {
    {"open", kOpenField},   {"high", kHighField},     {"low", kLowField},
    {"close", kCloseField}, {"volume", kVolumeField}, {"oi", kOpenInterestField},
};

// The functions and how they read their arguments.
enum class Shape {
    kAverage,   // sma, ema: (x, n), (n), (x) or ()
    kRsi,       // rsi: (x, n), (n), (x) or ()
    kStudy,     // atr, bb_*, macd*, stoch_*, obv: up to all of the study's parameters
    kLookBack,  // highest, lowest, ref, change: (x, n)
    kCross,     // cross: (a, b)
};
struct Function {
    const char* name;
    Shape shape;
    StudyKind kind = StudyKind::kSma;  // of a study
    int line = 0;                      // of the study's lines
    ScanOp op = ScanOp::kLine;         // of a look-back or cross
};
constexpr Function kFunctions[] = {
    {"sma", Shape::kAverage, StudyKind::kSma},
    {"ema", Shape::kAverage, StudyKind::kEma},
    {"rsi", Shape::kRsi, StudyKind::kRsi},
    {"atr", Shape::kStudy, StudyKind::kAtr},
    {"bb_upper", Shape::kStudy, StudyKind::kBollinger, 0},
    {"bb_middle", Shape::kStudy, StudyKind::kBollinger, 1},
    {"bb_lower", Shape::kStudy, StudyKind::kBollinger, 2},
    {"macd", Shape::kStudy, StudyKind::kMacd, 0},
    {"macd_signal", Shape::kStudy, StudyKind::kMacd, 1},
    {"macd_hist", Shape::kStudy, StudyKind::kMacd, 2},
    {"stoch_k", Shape::kStudy, StudyKind::kStochastic, 0},
    {"stoch_d", Shape::kStudy, StudyKind::kStochastic, 1},
    {"obv", Shape::kStudy, StudyKind::kObv},
    {"highest", Shape::kLookBack, StudyKind::kSma, 0, ScanOp::kHighest},
    {"lowest", Shape::kLookBack, StudyKind::kSma, 0, ScanOp::kLowest},
    {"ref", Shape::kLookBack, StudyKind::kSma, 0, ScanOp::kRef},
    {"change", Shape::kLookBack, StudyKind::kSma, 0, ScanOp::kChange},
    {"cross", Shape::kCross, StudyKind::kSma, 0, ScanOp::kCross},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

enum class Token { kEnd, kNumber, kName, kSymbol, kBad };

// A parsed sub-expression: its node and where its text starts.
struct Operand {
    int node;
    int position;
};

class Parser {
public:
    Parser(std::string_view text, ScanProgram& program) : m_text(text), m_program(program) {
        Next();
    }

    std::optional<Operand> Expression() { return Or(); }

    bool AtEnd() const { return m_token == Token::kEnd; }
    int Position() const { return m_start; }
    const ScanError& Error() const { return m_error; }

    std::nullopt_t Fail(int position, std::string message) {
        if (m_error.message.empty()) {
            m_error = {position, std::move(message)};
        }
        return std::nullopt;
    }
    std::nullopt_t Unexpected() {
        if (m_token == Token::kEnd) {
            return Fail(m_start, "unexpected end of the expression");
        }
        if (m_token == Token::kBad) {
            return Fail(m_start, "unexpected character '" + std::string(Spelling()) + "'");
        }
        return Fail(m_start, "unexpected '" + std::string(Spelling()) + "'");
    }

private:
    std::string_view Spelling() const { return m_text.substr(m_start, m_end - m_start); }
    bool IsSymbol(std::string_view symbol) const {
        return m_token == Token::kSymbol && Spelling() == symbol;
    }
    bool IsWord(std::string_view word) const {
        return m_token == Token::kName && Lower(Spelling()) == word;
    }

    void Next() {
        std::size_t at = m_end;
        while (at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[at]))) {
            ++at;
        }
        m_start = static_cast<int>(at);
        if (at >= m_text.size()) {
            m_token = Token::kEnd;
            m_end = m_start;
            return;
        }
        const char c = m_text[at];
        std::size_t end = at + 1;
        const auto digit = [this](std::size_t i) {
            return i < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[i]));
        };
        if (digit(at) || (c == '.' && digit(at + 1))) {
            end = at;
            while (digit(end)) {
                ++end;
            }
            if (end < m_text.size() && m_text[end] == '.') {
                ++end;
                while (digit(end)) {
                    ++end;
                }
            }
            // An exponent: 1e6, 2.5E-3.
            if (end < m_text.size() && (m_text[end] == 'e' || m_text[end] == 'E')) {
                const std::size_t sign =
                    end + 1 < m_text.size() && (m_text[end + 1] == '+' || m_text[end + 1] == '-')
                        ? end + 2
                        : end + 1;
                if (digit(sign)) {
                    end = sign;
                    while (digit(end)) {
                        ++end;
                    }
                }
            }
            m_token = Token::kNumber;
        } else if (IsNameStart(c)) {
            while (end < m_text.size() && IsNameChar(m_text[end])) {
                ++end;
            }
            m_token = Token::kName;
        } else if (std::string_view("+-*/(),").find(c) != std::string_view::npos) {
            m_token = Token::kSymbol;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            const char following = end < m_text.size() ? m_text[end] : '\0';
            if (following == '=' || (c == '<' && following == '>')) {
                ++end;
            }
            m_token = c == '!' && end == at + 1 ? Token::kBad : Token::kSymbol;
        } else {
            m_token = Token::kBad;
        }
        m_end = static_cast<int>(end);
    }

    int Add(ScanNode node) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", node.number);
        const std::string key =
            std::to_string(static_cast<int>(node.op)) + ':' + std::to_string(node.a) + ':' +
            std::to_string(node.b) + ':' + number + ':' + std::to_string(node.field) + ':' +
            std::to_string(node.period) + ':' + std::to_string(node.line) + ':' +
            (node.op == ScanOp::kStudy ? StudyText(node.study) : std::string());
        const auto found = m_program.byKey.find(key);
        if (found != m_program.byKey.end()) {
            return found->second;
        }
        m_program.nodes.push_back(std::move(node));
        const int index = static_cast<int>(m_program.nodes.size()) - 1;
        m_program.byKey.emplace(key, index);
        return index;
    }
    int Binary(ScanOp op, int a, int b) {
        ScanNode node;
        node.op = op;
        node.a = a;
        node.b = b;
        return Add(node);
    }

    bool Number(const Operand& operand) {
        if (m_program.IsCondition(operand.node)) {
            Fail(operand.position, "expected a number here, not a condition");
            return false;
        }
        return true;
    }
    bool Condition(const Operand& operand) {
        if (!m_program.IsCondition(operand.node)) {
            Fail(operand.position,
                 "expected a condition here (a comparison such as close > 10), not a number");
            return false;
        }
        return true;
    }

    // Each level guards the nesting: unary operators and parentheses recurse.
    struct Nest {
        explicit Nest(int& depth) : m_depth(depth) { ++m_depth; }
        ~Nest() { --m_depth; }
        int& m_depth;
    };

    std::optional<Operand> Or() {
        std::optional<Operand> left = And();
        while (left && IsWord("or")) {
            Next();
            const std::optional<Operand> right = And();
            if (!right || !Condition(*left) || !Condition(*right)) {
                return std::nullopt;
            }
            left->node = Binary(ScanOp::kOr, left->node, right->node);
        }
        return left;
    }

    std::optional<Operand> And() {
        std::optional<Operand> left = Not();
        while (left && IsWord("and")) {
            Next();
            const std::optional<Operand> right = Not();
            if (!right || !Condition(*left) || !Condition(*right)) {
                return std::nullopt;
            }
            left->node = Binary(ScanOp::kAnd, left->node, right->node);
        }
        return left;
    }

    std::optional<Operand> Not() {
        if (!IsWord("not")) {
            return Comparison();
        }
        const Nest nest(m_depth);
        if (m_depth > kMaxNesting) {
            return Fail(m_start, "the expression is nested too deeply");
        }
        const int position = m_start;
        Next();
        const std::optional<Operand> operand = Not();
        if (!operand || !Condition(*operand)) {
            return std::nullopt;
        }
        return Operand{Binary(ScanOp::kNot, operand->node, -1), position};
    }

    std::optional<ScanOp> ComparisonOp() const {
        if (m_token != Token::kSymbol) {
            return std::nullopt;
        }
        const std::string_view s = Spelling();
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

    std::optional<Operand> Comparison() {
        std::optional<Operand> left = Additive();
        const std::optional<ScanOp> op = ComparisonOp();
        if (!left || !op) {
            return left;
        }
        Next();
        const std::optional<Operand> right = Additive();
        if (!right || !Number(*left) || !Number(*right)) {
            return std::nullopt;
        }
        if (ComparisonOp()) {
            return Fail(m_start, "comparisons do not chain: join them with and");
        }
        return Operand{Binary(*op, left->node, right->node), left->position};
    }

    std::optional<Operand> Additive() {
        std::optional<Operand> left = Term();
        while (left && (IsSymbol("+") || IsSymbol("-"))) {
            const ScanOp op = IsSymbol("+") ? ScanOp::kAdd : ScanOp::kSubtract;
            Next();
            const std::optional<Operand> right = Term();
            if (!right || !Number(*left) || !Number(*right)) {
                return std::nullopt;
            }
            left->node = Binary(op, left->node, right->node);
        }
        return left;
    }

    std::optional<Operand> Term() {
        std::optional<Operand> left = Unary();
        while (left && (IsSymbol("*") || IsSymbol("/"))) {
            const ScanOp op = IsSymbol("*") ? ScanOp::kMultiply : ScanOp::kDivide;
            Next();
            const std::optional<Operand> right = Unary();
            if (!right || !Number(*left) || !Number(*right)) {
                return std::nullopt;
            }
            left->node = Binary(op, left->node, right->node);
        }
        return left;
    }

    std::optional<Operand> Unary() {
        if (!IsSymbol("-") && !IsSymbol("+")) {
            return Primary();
        }
        const Nest nest(m_depth);
        if (m_depth > kMaxNesting) {
            return Fail(m_start, "the expression is nested too deeply");
        }
        const bool negate = IsSymbol("-");
        const int position = m_start;
        Next();
        const std::optional<Operand> operand = Unary();
        if (!operand || !Number(*operand)) {
            return std::nullopt;
        }
        if (!negate) {
            return Operand{operand->node, position};
        }
        const ScanNode& inner = m_program.nodes[static_cast<std::size_t>(operand->node)];
        if (inner.op == ScanOp::kNumber) {
            ScanNode folded;
            folded.number = -inner.number;
            return Operand{Add(folded), position};
        }
        return Operand{Binary(ScanOp::kNegate, operand->node, -1), position};
    }

    std::optional<Operand> Primary() {
        const int position = m_start;
        if (m_token == Token::kNumber) {
            ScanNode node;
            const std::string_view s = Spelling();
            const std::string text(s);
            node.number = std::strtod(text.c_str(), nullptr);
            if (!std::isfinite(node.number)) {
                return Fail(position, "the number " + text + " is too large");
            }
            Next();
            return Operand{Add(node), position};
        }
        if (IsSymbol("(")) {
            const Nest nest(m_depth);
            if (m_depth > kMaxNesting) {
                return Fail(m_start, "the expression is nested too deeply");
            }
            Next();
            std::optional<Operand> inner = Or();
            if (!inner) {
                return std::nullopt;
            }
            if (!IsSymbol(")")) {
                return m_token == Token::kEnd ? Fail(m_start, "expected ')' to close the '('")
                                              : Fail(m_start, "expected ')' or an operator");
            }
            Next();
            return Operand{inner->node, position};
        }
        if (m_token != Token::kName) {
            return Unexpected();
        }
        const std::string name = Lower(Spelling());
        if (name == "and" || name == "or" || name == "not") {
            return Fail(position, "expected a number, a field or a function before '" + name + "'");
        }
        for (const FieldName& field : kFields) {
            if (name == field.name) {
                Next();
                if (IsSymbol("(")) {
                    return Fail(m_start, "'" + name + "' is a field: it takes no arguments");
                }
                ScanNode node;
                node.op = ScanOp::kField;
                node.field = field.role;
                return Operand{Add(node), position};
            }
        }
        for (const Function& function : kFunctions) {
            if (name == function.name) {
                Next();
                return Call(function, position);
            }
        }
        return Fail(position, "unknown name '" + std::string(Spelling()) + "'");
    }

    // The arguments of a call, each with where it starts; none when the parentheses are left out.
    std::optional<std::vector<Operand>> Arguments(const Function& function) {
        std::vector<Operand> arguments;
        if (!IsSymbol("(")) {
            return arguments;
        }
        const Nest nest(m_depth);
        if (m_depth > kMaxNesting) {
            return Fail(m_start, "the expression is nested too deeply");
        }
        Next();
        if (IsSymbol(")")) {
            Next();
            return arguments;
        }
        for (;;) {
            const std::optional<Operand> argument = Or();
            if (!argument) {
                return std::nullopt;
            }
            arguments.push_back(*argument);
            if (IsSymbol(")")) {
                Next();
                return arguments;
            }
            if (!IsSymbol(",")) {
                return m_token == Token::kEnd
                           ? Fail(m_start, std::string("expected ')' to close ") + function.name +
                                               "'s arguments")
                           : Fail(m_start, "expected ',' or ')'");
            }
            Next();
        }
    }

    bool IsLiteral(const Operand& operand) const {
        return m_program.nodes[static_cast<std::size_t>(operand.node)].op == ScanOp::kNumber;
    }
    double Literal(const Operand& operand) const {
        return m_program.nodes[static_cast<std::size_t>(operand.node)].number;
    }

    // A whole number from `low` to `high` written as it is, for a period.
    std::optional<int> Period(const Function& function, const Operand& operand, const char* what,
                              int low, int high) {
        const double value = IsLiteral(operand) ? Literal(operand) : std::nan("");
        if (!(value >= low && value <= high && value == std::floor(value))) {
            Fail(operand.position, std::string(function.name) + "'s " + what +
                                       " is a whole number from " + std::to_string(low) + " to " +
                                       std::to_string(high));
            return std::nullopt;
        }
        return static_cast<int>(value);
    }

    std::optional<Operand> WrongCount(const Function& function, int position, const char* usage) {
        return Fail(position, std::string(function.name) + " takes " + usage);
    }

    int StudyLine(const StudyChoice& study, int source, int line) {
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

    static const char* PeriodWord(StudyKind kind, int index) {
        switch (kind) {
            case StudyKind::kMacd:
                return index == 0 ? "fast period" : index == 1 ? "slow period" : "signal period";
            case StudyKind::kStochastic:
                return index == 0 ? "%K period" : index == 1 ? "slowing" : "%D period";
            default:
                return "period";
        }
    }

    std::optional<Operand> Call(const Function& function, int position) {
        const int open = m_start;
        std::optional<std::vector<Operand>> parsed = Arguments(function);
        if (!parsed) {
            return std::nullopt;
        }
        const std::vector<Operand>& args = *parsed;
        const auto count = args.size();
        StudyChoice study = DefaultStudy(function.kind);
        switch (function.shape) {
            case Shape::kAverage:
            case Shape::kRsi: {
                if (count > 2) {
                    return WrongCount(function, open, "at most two arguments: (x, n)");
                }
                // One argument written as a number is the period; anything else is the series.
                std::optional<Operand> source;
                std::optional<Operand> period;
                if (count == 2) {
                    source = args[0];
                    period = args[1];
                } else if (count == 1) {
                    (IsLiteral(args[0]) ? period : source) = args[0];
                }
                if (source && !Number(*source)) {
                    return std::nullopt;
                }
                if (period) {
                    const StudyPeriodRange range = PeriodRange(function.kind, 0);
                    const std::optional<int> n =
                        Period(function, *period, "period", range.min, range.max);
                    if (!n) {
                        return std::nullopt;
                    }
                    study.periods[0] = *n;
                }
                return Operand{StudyLine(study, source ? source->node : -1, 0), position};
            }
            case Shape::kStudy: {
                const bool bands = function.kind == StudyKind::kBollinger;
                const std::size_t most = bands ? 2 : StudyPeriodCount(function.kind);
                if (count > most) {
                    static const char* const kUsage[] = {"no arguments", "at most one argument",
                                                         "at most two arguments",
                                                         "at most three arguments"};
                    return WrongCount(function, open, kUsage[most]);
                }
                for (std::size_t i = 0; i < count; ++i) {
                    if (bands && i == 1) {
                        const double k = IsLiteral(args[i]) ? Literal(args[i]) : std::nan("");
                        if (!(k >= kMinDeviations && k <= kMaxDeviations)) {
                            return Fail(args[i].position,
                                        std::string(function.name) +
                                            "'s deviations are a number from 0.1 to 10");
                        }
                        SetStudyDeviations(study, k);
                        continue;
                    }
                    const StudyPeriodRange range = PeriodRange(function.kind, static_cast<int>(i));
                    const std::optional<int> n =
                        Period(function, args[i], PeriodWord(function.kind, static_cast<int>(i)),
                               range.min, range.max);
                    if (!n) {
                        return std::nullopt;
                    }
                    study.periods[i] = *n;
                }
                if (!StudyChoiceIsValid(study)) {
                    return Fail(position, std::string(function.name) +
                                              "'s fast period must be below its slow period");
                }
                return Operand{StudyLine(study, -1, function.line), position};
            }
            case Shape::kLookBack: {
                if (count != 2) {
                    return WrongCount(function, open, "two arguments: (x, n)");
                }
                if (!Number(args[0])) {
                    return std::nullopt;
                }
                const int low = function.op == ScanOp::kRef ? 0 : 1;
                const std::optional<int> n = Period(
                    function, args[1], function.op == ScanOp::kRef ? "number of bars" : "period",
                    low, kMaxLookBack);
                if (!n) {
                    return std::nullopt;
                }
                ScanNode node;
                node.op = function.op;
                node.a = args[0].node;
                node.period = *n;
                return Operand{Add(node), position};
            }
            case Shape::kCross:
                if (count != 2) {
                    return WrongCount(function, open, "two arguments: (a, b)");
                }
                if (!Number(args[0]) || !Number(args[1])) {
                    return std::nullopt;
                }
                return Operand{Binary(ScanOp::kCross, args[0].node, args[1].node), position};
        }
        return std::nullopt;
    }

    std::string_view m_text;
    ScanProgram& m_program;
    Token m_token = Token::kEnd;
    int m_start = 0;
    int m_end = 0;
    int m_depth = 0;
    ScanError m_error;
};

std::string Trimmed(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace

bool ScanProgram::IsCondition(int index) const {
    const ScanOp op = nodes[static_cast<std::size_t>(index)].op;
    return op >= ScanOp::kLess && op <= ScanOp::kCross;
}

bool ParseScanExpression(std::string_view text, bool condition, ScanProgram& program, int& root,
                         ScanError& error) {
    if (text.size() > static_cast<std::size_t>(kMaxScanExpressionLength)) {
        error = {kMaxScanExpressionLength, "the expression is longer than " +
                                               std::to_string(kMaxScanExpressionLength) +
                                               " characters"};
        return false;
    }
    ScanProgram parsed = program;
    Parser parser(text, parsed);
    std::optional<Operand> top = parser.Expression();
    if (top && !parser.AtEnd()) {
        top = parser.Unexpected();
    }
    if (top && condition && !parsed.IsCondition(top->node)) {
        top = parser.Fail(top->position,
                          "a scan's condition must be true or false: compare the value, as in "
                          "close > 10");
    }
    if (!top) {
        error = parser.Error();
        return false;
    }
    program = std::move(parsed);
    root = top->node;
    return true;
}

std::string DescribeScanError(std::string_view text, const ScanError& error) {
    const int position = std::clamp(error.position, 0, static_cast<int>(text.size()));
    // The text on one line: a tab or a line break would move the caret away from its place.
    std::string shown(text);
    std::replace_if(
        shown.begin(), shown.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    // The caret counts characters, not bytes, of UTF-8 text before it.
    int column = 0;
    for (int i = 0; i < position; ++i) {
        if ((static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return error.message + " at column " + std::to_string(column + 1) + "\n  " + shown + "\n  " +
           std::string(static_cast<std::size_t>(column), ' ') + "^";
}

bool ParseScanQuery(std::string_view condition, const std::vector<std::string>& columns,
                    ScanQuery& query, std::string& error) {
    ScanQuery parsed;
    ScanError problem;
    parsed.conditionText = std::string(condition);
    if (!ParseScanExpression(condition, true, parsed.program, parsed.condition, problem)) {
        error = "bad condition: " + DescribeScanError(condition, problem);
        return false;
    }
    std::set<std::string> labels = {"symbol", "name", "date", "close"};
    for (const std::string& column : columns) {
        const std::size_t equals = column.find('=');
        if (equals == std::string::npos) {
            error = "bad column \"" + column + "\": write it as label = expression";
            return false;
        }
        ScanColumn made;
        made.label = Trimmed(std::string_view(column).substr(0, equals));
        const std::string_view text = std::string_view(column).substr(equals + 1);
        made.text = Trimmed(text);
        if (made.label.empty()) {
            error = "bad column \"" + column + "\": the label before '=' is empty";
            return false;
        }
        if (!labels.insert(Lower(made.label)).second) {
            error = "bad column \"" + column + "\": the label " + made.label +
                    " is taken (symbol, name, date, close and each column's label are)";
            return false;
        }
        if (!ParseScanExpression(text, false, parsed.program, made.root, problem)) {
            error = "bad column " + made.label + ": " + DescribeScanError(text, problem);
            return false;
        }
        parsed.columns.push_back(std::move(made));
    }
    query = std::move(parsed);
    return true;
}

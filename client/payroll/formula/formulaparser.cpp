/*
 * Turns the text of a salary formula into a FormulaTree, or into a message saying why it is
 * refused. tokenize() splits the text into numbers, ASCII names and operator symbols, closed by an
 * End token. Reader then descends by precedence: or, and, not, a single comparison, + and -, * and
 * /, unary signs, then operands. At each operator it checks whether its operands are numbers or
 * conditions. Every refusal is thrown as a Refusal and caught only in parse(), which then returns
 * a null tree.
 */
#include "formulaparser.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

struct Token {
    enum class Kind { Number, Name, Symbol, End };
    Kind kind = Kind::End;
    QString text;
    double number = 0;
    int position = 1;
};

struct Refusal {
    QString message;
};

// The names are lower-case; call() lowers a name before the lookup, so IIF and Round are accepted
// too.
const QSet<QString> functions = {u"iif"_s, u"abs"_s, u"int"_s, u"round"_s};

QVector<Token> tokenize(const QString &text)
{
    QVector<Token> tokens;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i + 1;
        // A number is digits with an optional fractional part. A leading dot counts only when a
        // digit follows it, so ".5" is 0.5, while "5." is read as 5.
        if (c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j < n && text.at(j) == u'.') {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            t.kind = Token::Kind::Number;
            t.text = text.mid(i, j - i);
            t.number = t.text.toDouble();
            i = j;
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_') {
            int j = i;
            // Names stay within ASCII letters, digits and underscores. A Chinese character
            // therefore ends the name and is then refused as an unrecognised character.
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == u'_') && text.at(j).unicode() < 128)
                ++j;
            t.kind = Token::Kind::Name;
            t.text = text.mid(i, j - i);
            i = j;
        } else {
            // Two-character operators come first so that "<=" is not read as "<" followed by "=".
            static const QStringList symbols = {u"<>"_s, u"<="_s, u">="_s, u"+"_s, u"-"_s, u"*"_s, u"/"_s,
                                                u"("_s,  u")"_s,  u","_s,  u"="_s, u"<"_s, u">"_s};
            bool found = false;
            for (const QString &s : symbols) {
                if (QStringView(text).mid(i).startsWith(s)) {
                    t.kind = Token::Kind::Symbol;
                    t.text = s;
                    i += int(s.size());
                    found = true;
                    break;
                }
            }
            if (!found)
                throw Refusal{FormulaParser::syntaxError(i + 1, u"无法识别的字符“%1”"_s.arg(c))};
        }
        tokens.append(t);
    }
    // The End token sits one past the last character, so "F01+" is refused for a missing operand
    // at position 5.
    Token end;
    end.position = n + 1;
    tokens.append(end);
    return tokens;
}

class Reader {
public:
    explicit Reader(QVector<Token> tokens) : m_tokens(std::move(tokens)) {}

    FormulaTree formula()
    {
        FormulaTree tree = orExpression();
        // Tokens are left over after a whole expression. A ")" there has no opening partner;
        // anything else follows an operand with no operator in between, as in "F01 F02".
        if (peek().kind != Token::Kind::End) {
            if (peek().text == u")"_s)
                throw Refusal{FormulaParser::syntaxError(peek().position, u"多余的右括号"_s)};
            throw Refusal{FormulaParser::syntaxError(peek().position, u"缺少运算符"_s)};
        }
        // The whole formula must be a number, so "F01>1" on its own is refused as a condition.
        expect(tree, FormulaNode::Type::Number);
        return tree;
    }

private:
    // No rule ever takes the End token, so m_at never moves past it.
    const Token &peek() const { return m_tokens.at(m_at); }
    Token take() { return m_tokens.at(m_at++); }
    bool isSymbol(const QString &s) const { return peek().kind == Token::Kind::Symbol && peek().text == s; }
    // Keywords match in any case, so AND and Or work like and and or.
    bool isWord(const QString &w) const
    {
        return peek().kind == Token::Kind::Name && peek().text.compare(w, Qt::CaseInsensitive) == 0;
    }

    static void expect(const FormulaTree &node, FormulaNode::Type type)
    {
        if (node->type() != type)
            throw Refusal{FormulaParser::syntaxError(
                node->position, type == FormulaNode::Type::Number ? u"需要数值而不是条件"_s : u"需要条件"_s)};
    }

    static FormulaTree make(FormulaNode::Kind kind, int position, const QString &name, QVector<FormulaTree> children)
    {
        auto node = std::make_shared<FormulaNode>();
        node->kind = kind;
        node->position = position;
        node->name = name;
        node->children = std::move(children);
        return node;
    }

    // Operand types are checked only after the right side is parsed, so a syntax error there is
    // reported first. "F01 or F02>1" is refused at position 1, because F01 is not a condition.
    FormulaTree orExpression()
    {
        FormulaTree left = andExpression();
        while (isWord(u"or"_s)) {
            const Token op = take();
            FormulaTree right = andExpression();
            expect(left, FormulaNode::Type::Condition);
            expect(right, FormulaNode::Type::Condition);
            left = make(FormulaNode::Kind::Or, op.position, {}, {left, right});
        }
        return left;
    }
    FormulaTree andExpression()
    {
        FormulaTree left = notExpression();
        while (isWord(u"and"_s)) {
            const Token op = take();
            FormulaTree right = notExpression();
            expect(left, FormulaNode::Type::Condition);
            expect(right, FormulaNode::Type::Condition);
            left = make(FormulaNode::Kind::And, op.position, {}, {left, right});
        }
        return left;
    }
    FormulaTree notExpression()
    {
        if (isWord(u"not"_s)) {
            const Token op = take();
            FormulaTree operand = notExpression();
            expect(operand, FormulaNode::Type::Condition);
            return make(FormulaNode::Kind::Not, op.position, {}, {operand});
        }
        return comparison();
    }
    // Allows only one comparison per level: in "1<2<3" the second "<" is left over, and formula()
    // refuses it as a missing operator at position 4.
    FormulaTree comparison()
    {
        FormulaTree left = additive();
        static const QStringList comparisons = {u"="_s, u"<>"_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
        if (peek().kind == Token::Kind::Symbol && comparisons.contains(peek().text)) {
            const Token op = take();
            FormulaTree right = additive();
            expect(left, FormulaNode::Type::Number);
            expect(right, FormulaNode::Type::Number);
            return make(FormulaNode::Kind::Compare, op.position, op.text, {left, right});
        }
        return left;
    }
    FormulaTree additive()
    {
        FormulaTree left = term();
        while (isSymbol(u"+"_s) || isSymbol(u"-"_s)) {
            const Token op = take();
            FormulaTree right = term();
            expect(left, FormulaNode::Type::Number);
            expect(right, FormulaNode::Type::Number);
            left = make(FormulaNode::Kind::Binary, op.position, op.text, {left, right});
        }
        return left;
    }
    FormulaTree term()
    {
        FormulaTree left = unary();
        while (isSymbol(u"*"_s) || isSymbol(u"/"_s)) {
            const Token op = take();
            FormulaTree right = unary();
            expect(left, FormulaNode::Type::Number);
            expect(right, FormulaNode::Type::Number);
            // Only a literal zero divisor, as in F01/0 or F01/0.0, is refused here, and the
            // message has no position. F01/(F02-F02) passes the parser and fails in the evaluator
            // instead.
            if (op.text == u"/"_s && right->kind == FormulaNode::Kind::Number && right->number == 0)
                throw Refusal{u"除数不能为零"_s};
            left = make(FormulaNode::Kind::Binary, op.position, op.text, {left, right});
        }
        return left;
    }
    // A minus wraps its operand in a Negate node, so "--F01" nests two of them. A plus adds no
    // node and returns the operand itself.
    FormulaTree unary()
    {
        if (isSymbol(u"-"_s)) {
            const Token op = take();
            FormulaTree operand = unary();
            expect(operand, FormulaNode::Type::Number);
            return make(FormulaNode::Kind::Negate, op.position, {}, {operand});
        }
        if (isSymbol(u"+"_s)) {
            take();
            FormulaTree operand = unary();
            expect(operand, FormulaNode::Type::Number);
            return operand;
        }
        return primary();
    }
    FormulaTree primary()
    {
        const Token t = peek();
        switch (t.kind) {
        case Token::Kind::Number: {
            take();
            auto node = std::make_shared<FormulaNode>();
            node->kind = FormulaNode::Kind::Number;
            node->number = t.number;
            node->position = t.position;
            return node;
        }
        case Token::Kind::Name:
            take();
            // A name directly followed by "(" is a call; any other name is a column.
            if (isSymbol(u"("_s))
                return call(t);
            return column(t);
        case Token::Kind::Symbol:
            // Parentheses hold a full expression, conditions included, and yield the inner node
            // itself, so iif((F01>1) and (F02>1), 1, 0) is accepted.
            if (t.text == u"("_s) {
                take();
                FormulaTree inner = orExpression();
                closing();
                return inner;
            }
            break;
        case Token::Kind::End:
            break;
        }
        throw Refusal{FormulaParser::syntaxError(t.position, u"缺少运算数"_s)};
    }
    void closing()
    {
        if (!isSymbol(u")"_s))
            throw Refusal{FormulaParser::syntaxError(peek().position, u"缺少右括号"_s)};
        take();
    }
    static FormulaTree column(const Token &t)
    {
        const QString upper = t.text.toUpper();
        // and, or and not where an operand is due, as in "F01 + and", count as a missing operand.
        if (upper == u"AND"_s || upper == u"OR"_s || upper == u"NOT"_s)
            throw Refusal{FormulaParser::syntaxError(t.position, u"缺少运算数"_s)};
        // F41 to F45 are text items and never enter a calculation. Any other name that is not a
        // numeric column is an unknown item and is reported as typed.
        if (FormulaParser::isTextColumn(upper))
            throw Refusal{u"文本项目“%1”不能参与计算"_s.arg(upper)};
        if (!FormulaParser::isNumericColumn(upper))
            throw Refusal{FormulaParser::unknownItemError(t.text)};
        return make(FormulaNode::Kind::Column, t.position, upper, {});
    }
    FormulaTree call(const Token &t)
    {
        const QString name = t.text.toLower();
        // An unknown function is refused before its arguments are read, and that message carries
        // no position.
        if (!functions.contains(name))
            throw Refusal{u"不支持的函数“%1”"_s.arg(t.text)};
        take(); // (
        QVector<FormulaTree> arguments;
        if (!isSymbol(u")"_s)) {
            arguments.append(orExpression());
            while (isSymbol(u","_s)) {
                take();
                arguments.append(orExpression());
            }
        }
        closing();
        const int count = int(arguments.size());
        // iif takes three arguments, round takes one or two, and abs and int take exactly one;
        // "abs()" has none and is refused.
        const bool countFits = name == u"iif"_s     ? count == 3
                               : name == u"round"_s ? (count == 1 || count == 2)
                                                    : count == 1;
        if (!countFits)
            throw Refusal{FormulaParser::syntaxError(t.position, u"函数“%1”的参数个数不对"_s.arg(t.text))};
        for (int i = 0; i < count; ++i)
            expect(arguments.at(i),
                   name == u"iif"_s && i == 0 ? FormulaNode::Type::Condition : FormulaNode::Type::Number);
        if (name == u"round"_s && count == 2) {
            const FormulaTree &digits = arguments.at(1);
            // The digit count must be an integer literal from 0 to 10. A negative one parses as a
            // Negate node and fails the kind check, and round(F01, F02) and round(F01, 2.5) are
            // refused too.
            if (digits->kind != FormulaNode::Kind::Number || digits->number != int(digits->number)
                || digits->number > 10)
                throw Refusal{FormulaParser::syntaxError(digits->position, u"小数位数须为0到10的整数"_s)};
        }
        return make(FormulaNode::Kind::Call, t.position, name, arguments);
    }

    QVector<Token> m_tokens;
    int m_at = 0;
};

} // namespace

// A refusal from tokenizing or from reading gives a null tree and its message; no other exception
// is caught here.
FormulaParser::Result FormulaParser::parse(const QString &text)
{
    try {
        Reader reader(tokenize(text));
        return {reader.formula(), {}};
    } catch (const Refusal &refusal) {
        return {nullptr, refusal.message};
    }
}

// Expects an upper-case name: HH, YGID, ZBID, or F01 to F40.
bool FormulaParser::isNumericColumn(const QString &upperName)
{
    static const QRegularExpression item(u"^F(0[1-9]|[1-3][0-9]|40)$"_s);
    return upperName == u"HH"_s || upperName == u"YGID"_s || upperName == u"ZBID"_s || item.match(upperName).hasMatch();
}

bool FormulaParser::isTextColumn(const QString &upperName)
{
    static const QRegularExpression item(u"^F4[1-5]$"_s);
    return item.match(upperName).hasMatch();
}

// The F prefix leaves out HH, YGID and ZBID, so only F01 to F45 qualify.
bool FormulaParser::isItemColumn(const QString &upperName)
{
    return upperName.startsWith(u'F') && (isNumericColumn(upperName) || isTextColumn(upperName));
}

QString FormulaParser::syntaxError(int position, const QString &what)
{
    return u"公式语法错误：第%1个字符处%2"_s.arg(position).arg(what);
}

QString FormulaParser::unknownItemError(const QString &name)
{
    return u"项目“%1”不存在"_s.arg(name);
}

#include "DesignRules.h"

#include <optional>

namespace tavrin::reports {

QStringList OfferedReportTypes()
{
    return {QStringLiteral("Sales"), QStringLiteral("Quotation"),     QStringLiteral("Purchase"),
            QStringLiteral("Stock"), QStringLiteral("StockMovement"), QStringLiteral("Accounts")};
}

bool HasDetailView(const QString &reportType)
{
    // Every master view the company holds with its "Item" detail view, not only the offered
    // ones: a definition typed by hand in an older installation may still name one of them.
    static const QStringList masters{
        QStringLiteral("Sales"),           QStringLiteral("Quotation"),     QStringLiteral("Purchase"),
        QStringLiteral("Service"),         QStringLiteral("Orders"),        QStringLiteral("StockMovement"),
        QStringLiteral("DeliveryNote"),    QStringLiteral("ReceiptNote"),   QStringLiteral("StockTransfer"),
        QStringLiteral("StockAdjustment"), QStringLiteral("PhysicalStock"),
    };
    return masters.contains(reportType.trimmed(), Qt::CaseInsensitive);
}

bool IsAllowedReportType(const QString &reportType)
{
    // Untrimmed on purpose: the type is written into the query as the view's name, so even a
    // blank around it would be text nobody checked.
    return OfferedReportTypes().contains(reportType, Qt::CaseInsensitive);
}

const QStringList &FunctionList()
{
    static const QStringList functions{QStringLiteral("None"), QStringLiteral("Sum"), QStringLiteral("Avg"),
                                       QStringLiteral("Min"), QStringLiteral("Max")};
    return functions;
}

bool IsAllowedFunction(const QString &function)
{
    const QString name = function.trimmed();
    return name.isEmpty() || FunctionList().contains(name, Qt::CaseInsensitive);
}

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isWordStart(QChar c)
{
    return isAsciiLetter(c) || c == u'_';
}

bool isWordPart(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isAggregate(const QString &word)
{
    return word.compare(u"SUM", Qt::CaseInsensitive) == 0 || word.compare(u"AVG", Qt::CaseInsensitive) == 0
        || word.compare(u"MIN", Qt::CaseInsensitive) == 0 || word.compare(u"MAX", Qt::CaseInsensitive) == 0;
}

enum class TokenKind { Number, Column, Aggregate, Plus, Minus, Times, Divide, Open, Close };

// Splits an expression into its tokens; nothing when any character is not part of one. The
// lists of allowed things are closed, so an unforeseen character is refused rather than passed.
std::optional<QList<TokenKind>> tokenize(const QString &text, const QStringList &viewColumns)
{
    QList<TokenKind> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (isAsciiDigit(c)) {
            while (i < n && isAsciiDigit(text.at(i)))
                ++i;
            if (i < n && text.at(i) == u'.') {
                ++i;
                if (i >= n || !isAsciiDigit(text.at(i)))
                    return std::nullopt;
                while (i < n && isAsciiDigit(text.at(i)))
                    ++i;
            }
            tokens.append(TokenKind::Number);
            continue;
        }
        if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < n && isWordPart(text.at(i)))
                ++i;
            const QString word = text.mid(start, i - start);
            qsizetype next = i;
            while (next < n && isBlank(text.at(next)))
                ++next;
            if (isAggregate(word) && next < n && text.at(next) == u'(')
                tokens.append(TokenKind::Aggregate);
            else if (viewColumns.contains(word, Qt::CaseInsensitive))
                tokens.append(TokenKind::Column);
            else
                return std::nullopt;
            continue;
        }
        const QChar following = i + 1 < n ? text.at(i + 1) : QChar();
        switch (c.unicode()) {
        case u'+': tokens.append(TokenKind::Plus); break;
        case u'-':
            // A line comment would swallow whatever the query puts after the expression.
            if (following == u'-')
                return std::nullopt;
            tokens.append(TokenKind::Minus);
            break;
        case u'*': tokens.append(TokenKind::Times); break;
        case u'/':
            if (following == u'*')
                return std::nullopt;
            tokens.append(TokenKind::Divide);
            break;
        case u'(': tokens.append(TokenKind::Open); break;
        case u')': tokens.append(TokenKind::Close); break;
        default: return std::nullopt;
        }
        ++i;
    }
    return tokens;
}

// expression := term (("+" | "-") term)*
// term       := factor (("*" | "/") factor)*
// factor     := ("+" | "-") factor | Number | Column | Aggregate "(" expression ")" | "(" expression ")"
// An aggregate inside another is refused: no engine runs it, and the field grid's grouping
// rule assumes one level.
class ExpressionParser
{
public:
    explicit ExpressionParser(const QList<TokenKind> &tokens) : m_tokens(tokens) {}

    bool parse() { return !m_tokens.isEmpty() && expression() && m_at == m_tokens.size(); }

private:
    bool peek(TokenKind kind) const { return m_at < m_tokens.size() && m_tokens.at(m_at) == kind; }
    bool take(TokenKind kind)
    {
        if (!peek(kind))
            return false;
        ++m_at;
        return true;
    }

    bool expression()
    {
        if (!term())
            return false;
        while (take(TokenKind::Plus) || take(TokenKind::Minus))
            if (!term())
                return false;
        return true;
    }

    bool term()
    {
        if (!factor())
            return false;
        while (take(TokenKind::Times) || take(TokenKind::Divide))
            if (!factor())
                return false;
        return true;
    }

    bool factor()
    {
        if (++m_depth > MaxDepth)
            return false;
        bool ok = false;
        if (take(TokenKind::Plus) || take(TokenKind::Minus)) {
            ok = factor();
        } else if (take(TokenKind::Number) || take(TokenKind::Column)) {
            ok = true;
        } else if (take(TokenKind::Aggregate)) {
            if (!m_inAggregate && take(TokenKind::Open)) {
                m_inAggregate = true;
                ok = expression() && take(TokenKind::Close);
                m_inAggregate = false;
            }
        } else if (take(TokenKind::Open)) {
            ok = expression() && take(TokenKind::Close);
        }
        --m_depth;
        return ok;
    }

    // Deep enough for any real formula, shallow enough that a hostile text cannot exhaust the stack.
    static constexpr int MaxDepth = 64;
    const QList<TokenKind> &m_tokens;
    qsizetype m_at = 0;
    int m_depth = 0;
    bool m_inAggregate = false;
};

} // namespace

bool IsPlainName(const QString &name)
{
    // ASCII only: the list encodings of tblReports use "æ", "Ç", "ô" and "á" as separators,
    // which are letters too, and the same names must read alike on both engines.
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!isAsciiLetter(c) && !isAsciiDigit(c))
            return false;
    return true;
}

bool IsSafeExpression(const QString &expression, const QStringList &viewColumns)
{
    const auto tokens = tokenize(expression, viewColumns);
    return tokens && ExpressionParser(*tokens).parse();
}

bool IsSafeGroupingText(const QString &text, const QStringList &viewColumns)
{
    if (text.isEmpty())
        return true;
    if (!text.startsWith(u','))
        return false;
    const QStringList parts = text.mid(1).split(u',');
    for (const QString &part : parts) {
        const QString name = part.trimmed();
        if (name.isEmpty() || !viewColumns.contains(name, Qt::CaseInsensitive))
            return false;
        for (const QChar c : name)
            if (!isWordPart(c))
                return false;
    }
    return true;
}

} // namespace tavrin::reports

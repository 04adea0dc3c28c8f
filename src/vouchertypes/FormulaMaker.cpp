/*
 * Works out a formula in two separate steps. Names are first replaced, as plain text, by numbers
 * looked up in a "NAME=value;" list; the resulting text then goes through a recursive descent
 * evaluator. Only that text passes between the steps: the substitution reports no errors, so
 * whatever it leaves unreadable is refused by the evaluator. Number texts are written without an
 * exponent because the evaluator does not read one.
 */
#include "vouchertypes/FormulaMaker.h"

#include <QStringList>

#include <cmath>

namespace tavrin::vouchertypes {

// The figures agree with each other, so results can be checked by hand: 100 - 10 - 5 = 85 taxable,
// and 88.4 - 8.4 = 80 in total.
QList<FormulaSample> BillFormulaSamples()
{
    return {
        {QStringLiteral("GROSSAMT"), QStringLiteral("100")}, {QStringLiteral("ITDISTOT"), QStringLiteral("10")},
        {QStringLiteral("BDISC"), QStringLiteral("5")},      {QStringLiteral("TAXABLE"), QStringLiteral("85")},
        {QStringLiteral("CDISC"), QStringLiteral("8.4")},    {QStringLiteral("NETAMOUNT"), QStringLiteral("88.4")},
        {QStringLiteral("TOTAMOUNT"), QStringLiteral("80")},
    };
}

// These agree in the same way: 100 - 10 - 5 = 85 taxable, plus 3.4 tax = 88.4 net.
QList<FormulaSample> ItemFormulaSamples()
{
    return {
        {QStringLiteral("iMRP"), QStringLiteral("200")},       {QStringLiteral("iWEIGHT"), QStringLiteral("10")},
        {QStringLiteral("iFREE"), QStringLiteral("1")},        {QStringLiteral("iQTY"), QStringLiteral("1")},
        {QStringLiteral("iRATE"), QStringLiteral("100")},      {QStringLiteral("iGROSS"), QStringLiteral("100")},
        {QStringLiteral("iDISC"), QStringLiteral("10")},       {QStringLiteral("iBDISC"), QStringLiteral("5")},
        {QStringLiteral("iTAXABLE"), QStringLiteral("85")},    {QStringLiteral("iTAX"), QStringLiteral("3.4")},
        {QStringLiteral("iNETAMOUNT"), QStringLiteral("88.4")},
    };
}

QString FormulaValueList(const QList<FormulaSample> &samples)
{
    QString list;
    for (const FormulaSample &sample : samples)
        list += sample.name + QLatin1Char('=') + sample.value + QLatin1Char(';');
    return list;
}

QString FormulaNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('e')))
        return text;
    // Fixed notation, so that a value put into a formula reads back as a number.
    text = QString::number(value, 'f', 15);
    // Zeros are cut only behind a point. 0.00001 arrives as 0.000010000000000 and ends as 0.00001,
    // while 1e20 loses its decimals and then the point but keeps the zeros of its whole part.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The number a text begins with, after leading blanks: a sign, digits with a point for the
// decimals and an exponent; 0 when the text begins with no number.
double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text.at(i)))
        ++i, ++digits;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i, ++digits;
    }
    // A sign or a point with no digit beside it is not a number.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    // An exponent counts only when a digit follows it: "2e3x" reads as 2000, but "2ex" reads as 2,
    // with the rest ignored.
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        if (j < text.size() && isDigit(text.at(j))) {
            while (j < text.size() && isDigit(text.at(j)))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok); // C locale: a point always
    // A number too large for a double, such as 1e999, also reads as 0.
    return ok && std::isfinite(value) ? value : 0;
}

// An operand left as written: digits only once its points are dropped, blanks round it allowed.
bool isNumberOperand(const QString &part)
{
    QString digits = part;
    digits.remove(QLatin1Char('.'));
    digits = digits.trimmed();
    // A piece made only of points and blanks is no number, so it is looked up as a name.
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace

QString FormulaOperandValue(const QString &name, const QString &valueList)
{
    // Without this check an entry such as "=5" would match the empty name.
    if (name.isEmpty())
        return {};
    const QString wanted = name.toUpper();
    const QStringList entries = valueList.split(QLatin1Char(';'));
    for (const QString &entry : entries) {
        const QStringList pieces = entry.split(QLatin1Char('='));
        // An entry without "=" is passed over, and anything after a second "=" is ignored: "A=1=2"
        // gives 1.
        if (pieces.size() >= 2 && pieces.at(0).toUpper() == wanted)
            return FormulaNumberText(leadingNumber(pieces.at(1)));
    }
    return {};
}

QString ApplyFormulaValues(const QString &formula, const QString &valueList)
{
    // The operators become one separator in a copy, while the original keeps them for the result:
    // "iRATE*iQTY-5" splits into iRATE, iQTY and 5 and becomes "100*1-5" with the item samples. A
    // "%" or "@" in the formula also separates operands, but stays in the text and is refused by
    // the evaluator.
    QString work = formula;
    for (QChar separator : QStringLiteral("(+-%)*/"))
        work.replace(separator, QLatin1Char('@'));
    const QStringList parts = work.split(QLatin1Char('@'));

    QString result = formula;
    for (const QString &part : parts) {
        if (part.isEmpty() || isNumberOperand(part))
            continue;
        // The first pass replaces a repeated name everywhere, so its later turns find nothing. A
        // negative value keeps its sign: 10-A with A=-5 becomes "10--5", which evaluates to 15.
        result.replace(part, FormulaOperandValue(part, valueList), Qt::CaseSensitive);
    }
    return result;
}

namespace {

// expression := term { (+|-) term }
// term       := factor { (*|/) factor }
// factor     := (+|-) factor | number | ( expression )
class Evaluator
{
public:
    explicit Evaluator(const QString &text) : m_text(text) {}

    // Use an evaluator for one run only, since position, depth and error are never reset.
    FormulaResult run()
    {
        skipBlanks();
        if (atEnd())
            return fail(QStringLiteral("The formula is empty"));
        const double value = expression();
        if (!m_error.isEmpty())
            return {false, 0, m_error};
        // A valid beginning is not enough: "2 3" and "1)" stop here because text is left over.
        skipBlanks();
        if (!atEnd())
            return fail(unexpected());
        // This also catches a NaN, which infinite intermediate values can produce.
        if (!std::isfinite(value))
            return fail(QStringLiteral("Overflow"));
        return {true, value, {}};
    }

private:
    FormulaResult fail(const QString &error) { return {false, 0, error}; }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            ++m_pos;
    }
    // Positions are counted from 1 for the reader: "2*x" complains about position 3.
    QString unexpected() const
    {
        if (atEnd())
            return QStringLiteral("The formula ends where a value is expected");
        return QStringLiteral("\"%1\" is not allowed in a formula (position %2)").arg(peek()).arg(m_pos + 1);
    }
    // The first error wins, so nothing reported while the calls unwind can hide the cause.
    void setError(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
    }

    // Works from left to right, so 10-4-3 is 3. After an error the returned value means nothing;
    // run() discards it.
    double expression()
    {
        double value = term();
        for (;;) {
            skipBlanks();
            if (!m_error.isEmpty() || atEnd())
                return value;
            const QChar op = peek();
            if (op != QLatin1Char('+') && op != QLatin1Char('-'))
                return value;
            ++m_pos;
            const double right = term();
            value = op == QLatin1Char('+') ? value + right : value - right;
        }
    }

    // Also works from left to right: 100/5*2 is 40. Taking whole factors here before expression()
    // adds them gives * and / their precedence.
    double term()
    {
        double value = factor();
        for (;;) {
            skipBlanks();
            if (!m_error.isEmpty() || atEnd())
                return value;
            const QChar op = peek();
            if (op != QLatin1Char('*') && op != QLatin1Char('/'))
                return value;
            ++m_pos;
            const double right = factor();
            // A failed factor returns 0 too, and must not go on to the divisor test.
            if (!m_error.isEmpty())
                return value;
            if (op == QLatin1Char('/')) {
                // Tested before dividing, as the infinity or NaN would otherwise surface in run()
                // as an overflow.
                if (right == 0) {
                    setError(QStringLiteral("Division by zero"));
                    return value;
                }
                value /= right;
            } else {
                value *= right;
            }
        }
    }

    double factor()
    {
        // Deep nesting is refused rather than run out of stack on a pasted text.
        if (++m_depth > 200) {
            setError(QStringLiteral("The formula is nested too deeply"));
            return 0;
        }
        const double value = factorBody();
        --m_depth;
        return value;
    }

    double factorBody()
    {
        skipBlanks();
        if (atEnd()) {
            setError(unexpected());
            return 0;
        }
        const QChar c = peek();
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            ++m_pos;
            // Going through factor() again counts runs of signs against the depth limit and binds
            // a sign tighter than * and /: 2*-3 is -6 and --5 is 5.
            const double value = factor();
            return c == QLatin1Char('-') ? -value : value;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            // Parentheses start again at the lowest precedence, so (1+2)*3 is 9.
            const double value = expression();
            if (!m_error.isEmpty())
                return 0;
            skipBlanks();
            // At the end of the text peek() gives a null character, which fails this comparison as
            // well.
            if (peek() != QLatin1Char(')')) {
                setError(atEnd() ? QStringLiteral("A \")\" is missing") : unexpected());
                return 0;
            }
            ++m_pos;
            return value;
        }
        if (isDigit(c) || c == QLatin1Char('.'))
            return number();
        setError(unexpected());
        return 0;
    }

    // Reads no sign and no exponent. It stops at the first character that does not fit, which the
    // callers then refuse: "2e3" fails at the e, and "1.2.3" at its second point.
    double number()
    {
        const qsizetype start = m_pos;
        qsizetype digits = 0;
        while (!atEnd() && isDigit(peek()))
            ++m_pos, ++digits;
        if (!atEnd() && peek() == QLatin1Char('.')) {
            ++m_pos;
            while (!atEnd() && isDigit(peek()))
                ++m_pos, ++digits;
        }
        if (digits == 0) {
            // Steps back so that the error names the lone point and not what follows it.
            m_pos = start;
            setError(unexpected());
            return 0;
        }
        return m_text.mid(start, m_pos - start).toDouble(); // C locale: a point always
    }

    const QString m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

FormulaResult EvaluateFormulaText(const QString &text)
{
    return Evaluator(text).run();
}

} // namespace tavrin::vouchertypes

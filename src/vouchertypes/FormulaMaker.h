#pragma once

#include <QList>
#include <QString>

// Formulas of the numeric custom fields: a formula names values of the voucher (its gross
// amount, an item's rate) and the operators between them. The maker shows a formula's value
// on fixed sample values; these are the substitution of the names and our own evaluation of
// the result. The evaluation is arithmetic only, on purpose: a stored or typed formula is data,
// and nothing in it may ever run as code.
namespace tavrin::vouchertypes {

struct FormulaSample
{
    QString name;
    QString value;
};

// The sample values the maker shows for the two master-section fields and for the two
// item-detail fields, in list order.
QList<FormulaSample> BillFormulaSamples();
QList<FormulaSample> ItemFormulaSamples();

// The samples as a value list: "NAME=value;" for each, in order.
QString FormulaValueList(const QList<FormulaSample> &samples);

// A number as the maker writes it: a point for the decimals whatever the desktop's locale,
// no exponent, no trailing zeros ("88.4", "100", "0").
QString FormulaNumberText(double value);

// The value of one name in a value list ("A=1;B=2;") as number text: the first entry whose
// name matches ignoring case (neither side trimmed), read as the number its value begins
// with (0 when it begins with none). "" when the name is empty or not in the list.
QString FormulaOperandValue(const QString &name, const QString &valueList);

// The formula with each operand that is not a number replaced by its value from the list.
// Operands are the pieces between ( + - % ) * /; blanks belong to the operand they touch.
// Each replacement is plain, case-sensitive text replacement over the whole result, so a
// name also replaces itself inside a longer name (iTAX+iTAXABLE gives 3.4+3.4ABLE) and an
// unknown name vanishes (ABC+1 gives +1). Operands that are digits once their points are
// dropped stay as written (1.2.3 stays for the evaluator to reject).
QString ApplyFormulaValues(const QString &formula, const QString &valueList);

struct FormulaResult
{
    bool ok = false;
    double value = 0;
    // Why the text is not a formula, when ok is false.
    QString error;
};

// Evaluates decimal numbers (a point for the decimals), blanks, the signs + and -, the four
// operations and parentheses, with the usual precedence. Anything else, an empty text, or a
// division by zero is an error with its reason.
FormulaResult EvaluateFormulaText(const QString &text);

} // namespace tavrin::vouchertypes

#include "RightsKeysAsked.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace tavrin::test {

namespace {

// The index just past the string or character literal that starts at i; a raw string
// (R"x(...)x") ends only at its own closing delimiter.
qsizetype pastLiteral(const QString &text, qsizetype i)
{
    const QChar quote = text[i];
    if (quote == u'"' && i > 0 && text[i - 1] == u'R') {
        const qsizetype open = text.indexOf(u'(', i);
        const QString closing = u')' + text.mid(i + 1, open - i - 1) + u'"';
        const qsizetype end = text.indexOf(closing, open);
        return end < 0 ? text.size() : end + closing.size();
    }
    qsizetype j = i + 1;
    while (j < text.size() && text[j] != quote) {
        if (text[j] == u'\\')
            ++j;
        ++j;
    }
    return j + 1;
}

// The text with comments blanked out, lines kept, so a key named in a comment is not taken
// for one the code asks.
QString withoutComments(const QString &text)
{
    QString out = text;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = pastLiteral(text, i);
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else {
            ++i;
        }
    }
    return out;
}

// The arguments of the call whose "(" is at open, split at the commas outside any bracket or
// literal; end is set past its ")".
QStringList callArguments(const QString &text, qsizetype open, qsizetype *end = nullptr)
{
    QStringList arguments;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < text.size();) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = pastLiteral(text, i);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                arguments << text.mid(start, i - start).trimmed();
                if (end)
                    *end = i + 1;
                return arguments;
            }
        } else if (c == u',' && depth == 1) {
            arguments << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
        ++i;
    }
    return arguments;
}

// The expression that follows "=" at from, up to the first comma, semicolon or closing bracket
// outside any bracket or literal.
QString assignedExpression(const QString &text, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size();) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = pastLiteral(text, i);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && depth-- == 0)
            return text.mid(from, i - from).trimmed();
        else if ((c == u',' || c == u';') && depth == 0)
            return text.mid(from, i - from).trimmed();
        ++i;
    }
    return text.mid(from).trimmed();
}

struct SourceFile
{
    QString name;
    QString code;

    QString where(qsizetype at) const { return QStringLiteral("%1:%2").arg(name).arg(code.left(at).count(u'\n') + 1); }
};

const QRegularExpression &literalKey()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"re(^(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)?\(?\s*"([^"]*)"\s*\)?$)re"));
    return pattern;
}

// What a key expression names: a text, a forwarded key (nothing to read here: what feeds it
// is read where it is given), or nothing readable.
enum class KeyForm { Text, Forwarded, Unreadable };

KeyForm readKey(const QString &expression, const QList<SourceFile> &sources, const SourceFile &file, QString *key)
{
    QString e = expression;
    if (e.isEmpty() || e == u"{}" || e == u"QString()")
        return KeyForm::Forwarded;
    if (const QRegularExpressionMatch literal = literalKey().match(e); literal.hasMatch()) {
        *key = literal.captured(1);
        return KeyForm::Text;
    }
    // A voucher type's key is built by the one function the groups window builds it with too;
    // a fee document window takes it from the helper that sets its voucher type up, which
    // returns that function's key.
    if (e.startsWith(QStringLiteral("VoucherTypeRightsKey("))
        || e.startsWith(QStringLiteral("shell::VoucherTypeRightsKey("))
        || e.startsWith(QStringLiteral("TakeVoucherType(")) || e.startsWith(QStringLiteral("fees::TakeVoucherType(")))
        return KeyForm::Forwarded;
    static const QRegularExpression name(QStringLiteral(R"(^(?:[A-Za-z_]\w*(?:::|\.|->))*([A-Za-z_]\w*)$)"));
    const QRegularExpressionMatch named = name.match(e);
    if (!named.hasMatch())
        return KeyForm::Unreadable;
    const QString identifier = named.captured(1);
    if (identifier.endsWith(QStringLiteral("rightsKey"), Qt::CaseInsensitive))
        return KeyForm::Forwarded;
    // A named constant: its definition in the same file first, then anywhere in the sources.
    const QRegularExpression definition(
        QStringLiteral(R"(\b%1\s*(?:\[\s*\])?\s*=\s*([^;]+);)").arg(QRegularExpression::escape(identifier)));
    QList<const SourceFile *> order{&file};
    for (const SourceFile &other : sources)
        if (&other != &file)
            order << &other;
    for (const SourceFile *source : order) {
        const QRegularExpressionMatch defined = definition.match(source->code);
        if (!defined.hasMatch())
            continue;
        const QRegularExpressionMatch literal = literalKey().match(defined.captured(1).trimmed());
        if (!literal.hasMatch())
            return KeyForm::Unreadable;
        *key = literal.captured(1);
        return KeyForm::Text;
    }
    return KeyForm::Unreadable;
}

QList<SourceFile> programSources()
{
    QList<SourceFile> sources;
    const QDir root(QStringLiteral(TAVRIN_SOURCE_DIR));
    QDirIterator files(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s", qPrintable(file.fileName()));
        sources.append({root.relativeFilePath(file.fileName()), withoutComments(QString::fromUtf8(file.readAll()))});
    }
    return sources;
}

// The functions that carry a rights key on through a parameter named rightsKey, with the
// place of that parameter: CheckRight itself takes it second.
QHash<QString, int> keyCarriers(const QList<SourceFile> &sources)
{
    QHash<QString, int> carriers{{QStringLiteral("CheckRight"), 1}};
    static const QRegularExpression parameter(QStringLiteral(R"(\bQString\s*&?\s*rightsKey\b)"));
    static const QRegularExpression functionName(QStringLiteral(R"(([A-Za-z_]\w*)\s*$)"));
    for (const SourceFile &file : sources) {
        for (const QRegularExpressionMatch &match : parameter.globalMatch(file.code)) {
            int depth = 0;
            int commas = 0;
            qsizetype i = match.capturedStart() - 1;
            for (; i >= 0; --i) {
                const QChar c = file.code[i];
                if (c == u')' || c == u']' || c == u'}' || c == u'>')
                    ++depth;
                else if (c == u'(' || c == u'[' || c == u'{' || c == u'<') {
                    if (depth-- == 0)
                        break;
                } else if (c == u',' && depth == 0)
                    ++commas;
            }
            // A member of a struct, not a parameter.
            if (i < 0 || file.code[i] != u'(')
                continue;
            const QRegularExpressionMatch named = functionName.match(file.code.left(i));
            if (named.hasMatch())
                carriers.insert(named.captured(1), commas);
        }
    }
    return carriers;
}

} // namespace

AskedKeys askedRightsKeys()
{
    AskedKeys asked;
    const QList<SourceFile> sources = programSources();
    const QHash<QString, int> carriers = keyCarriers(sources);
    auto take = [&](const QString &expression, const QList<SourceFile> &all, const SourceFile &file, qsizetype at) {
        QString key;
        switch (readKey(expression, all, file, &key)) {
        case KeyForm::Text: asked.keys.append({key, file.where(at)}); break;
        case KeyForm::Forwarded: break;
        case KeyForm::Unreadable: asked.unreadable << QStringLiteral("%1: %2").arg(file.where(at), expression); break;
        }
    };
    static const QRegularExpression call(QStringLiteral(R"(\b([A-Za-z_]\w*)\s*\()"));
    // m_rightsKey and .rightsKey alike; never RightsKeyName, a constant read where it is given.
    static const QRegularExpression given(QStringLiteral(R"(rightsKey\s*=(?!=))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const SourceFile &file : sources) {
        if (file.name == QLatin1String("shell/Rights.cpp") || file.name == QLatin1String("shell/Rights.h"))
            continue;
        for (const QRegularExpressionMatch &match : call.globalMatch(file.code)) {
            const auto carrier = carriers.constFind(match.captured(1));
            if (carrier == carriers.cend())
                continue;
            const QStringList arguments = callArguments(file.code, match.capturedEnd() - 1);
            if (*carrier >= arguments.size())
                continue;
            const QString argument = arguments.at(*carrier);
            // The function's own declaration or definition.
            if (argument.contains(QStringLiteral("rightsKey")) && argument.contains(QStringLiteral("QString")))
                continue;
            take(argument, sources, file, match.capturedStart());
        }
        for (const QRegularExpressionMatch &match : given.globalMatch(file.code))
            take(assignedExpression(file.code, match.capturedEnd()), sources, file, match.capturedStart());
    }
    return asked;
}

} // namespace tavrin::test

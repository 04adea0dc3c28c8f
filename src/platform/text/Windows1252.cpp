/*
 * Converts between Windows-1252 bytes and UTF-16 text, using one table for bytes 0x80 to 0x9F and
 * equal numbers for the rest. Decoding cannot fail, since each byte has a character. Both encoders
 * walk the text by whole code points: the strict one stops at the first character without a byte
 * and reports it, the lenient one writes a question mark and goes on.
 */
#include "Windows1252.h"

#include <QChar>

namespace tavrin::text {

namespace {

// 0x80 to 0x9F; an unassigned byte stands for the control character of its own number.
constexpr char16_t HighControls[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021', // 80-87
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F', // 88-8F
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', // 90-97
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178', // 98-9F
};

// The byte of a character, or -1 when the code page has none.
int byteFor(char32_t character)
{
    // Outside 0x80 to 0x9F the byte equals the code point, so "é" (U+00E9) is 0xE9.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return int(character);
    // The index in the table gives the byte: U+201C stands at 19, so it becomes 0x93. U+0080 is
    // not in the table and yields -1.
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == character)
            return 0x80 + i;
    }
    return -1;
}

// The character at i, a surrogate pair taken whole; i moves past it.
char32_t nextCharacter(QStringView text, qsizetype &i)
{
    const char16_t unit = text[i].unicode();
    ++i;
    // A surrogate without its partner is returned as it is, and byteFor() then finds no byte for
    // it.
    if (QChar::isHighSurrogate(unit) && i < text.size() && QChar::isLowSurrogate(text[i].unicode()))
        return QChar::surrogateToUcs4(unit, text[i++].unicode());
    return unit;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

Windows1252Encoding toWindows1252(QStringView text)
{
    Windows1252Encoding result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // Kept before nextCharacter() moves i, so the reported position is the UTF-16 index where
        // the character starts.
        const qsizetype at = i;
        const char32_t character = nextCharacter(text, i);
        const int byte = byteFor(character);
        if (byte < 0) {
            // On failure no partial result is left behind.
            result.bytes.clear();
            result.missing = character;
            result.position = at;
            return result;
        }
        result.bytes.append(char(byte));
    }
    return result;
}

QByteArray toWindows1252Lenient(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const int byte = byteFor(nextCharacter(text, i));
        // A surrogate pair gives a single question mark, so the result can be shorter than the
        // text.
        bytes.append(byte < 0 ? '?' : char(byte));
    }
    return bytes;
}

bool inWindows1252(char32_t character)
{
    return byteFor(character) >= 0;
}

QString describeCharacter(char32_t character)
{
    // At least four hex digits: 0x9 gives "U+0009".
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    const bool valid = character <= QChar::LastValidCodePoint && !QChar::isSurrogate(character);
    // A plain space is shown in quotes; other spaces and format characters such as U+200B, which
    // would look like nothing, get their code alone.
    const bool visible = character == u' '
        || (QChar::isPrint(character) && !QChar::isSpace(character)
            && QChar::category(character) != QChar::Other_Format);
    if (!valid || !visible)
        return code;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&character, 1), code);
}

} // namespace tavrin::text

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 1252 ("Western European", Windows-1252): the one-byte text of template files
// (".wps", ".dps") and of raw printer jobs. Those files move between installations and are
// read by printers byte for byte, so the conversion comes from our own table here and never
// from whatever character sets the Qt of a given build happens to carry.
//
// The code page, as this program reads it:
// - 0x00 to 0x7F are ASCII and 0xA0 to 0xFF are the characters U+00A0 to U+00FF.
// - 0x80 to 0x9F hold the typographic characters: 0x80 "€", 0x83 "ƒ" (the text-mode
//   template's settings separator), 0x91 to 0x94 the curly quotes, 0x96/0x97 the dashes, ...
// - The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the
//   control characters of the same number (U+0081, ...) and write back as those bytes, as
//   Windows itself converts them. So decoding never fails, and any file decoded and encoded
//   again comes out byte for byte as it was.
//
// A "character" below is a Unicode code point: a surrogate pair is one character; a lone
// surrogate (broken UTF-16) is a character of its own that the code page lacks.
namespace tavrin::text {

// The bytes read as text. Every byte has its character; nothing is dropped.
QString fromWindows1252(QByteArrayView bytes);

// The result of a strict encoding: either all of the text as bytes, or where it stopped.
struct Windows1252Encoding
{
    QByteArray bytes;        // the whole text when ok(); empty otherwise, never a part
    char32_t missing = 0;    // the first character the code page lacks
    qsizetype position = -1; // its index in the text, in UTF-16 units; -1 when none is missing

    bool ok() const { return position < 0; }
};

// Strict: for files that must read back exactly as written (template exports). When a
// character has no byte, nothing is converted and the result names the first such character,
// so the caller can tell the user which one to change.
Windows1252Encoding toWindows1252(QStringView text);

// Lenient: for printer jobs, where a missing character must not stop the page. Each character
// the code page lacks becomes one "?" (a surrogate pair is one character, so one "?"), so the
// job keeps one byte per character and its columns stay where they were laid out.
QByteArray toWindows1252Lenient(QStringView text);

// Whether the code page has a byte for the character.
bool inWindows1252(char32_t character);

// A character named for a message: the character in quotes and its code, e.g. "Ā" (U+0100).
// The code is there because many of the characters a code page lacks are invisible or look
// like one it has (a combining accent, a Cyrillic "А"); one that cannot be shown at all (a
// control, a space other than the blank, a lone surrogate) is named by its code alone.
QString describeCharacter(char32_t character);

} // namespace tavrin::text

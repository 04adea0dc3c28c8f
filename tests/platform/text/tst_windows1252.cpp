#include "TestCase.h"
#include "TestMain.h"

#include "platform/text/Windows1252.h"

#include <QTest>

using namespace tavrin::text;

namespace {

QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray out;
    for (const unsigned char value : values)
        out.append(char(value));
    return out;
}

} // namespace

// The one-byte text of template files and printer jobs. The bytes must be the code page's
// own on every build, so the expectations here are written out by hand, not asked of Qt.
class Windows1252Test : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The 0x80 to 0x9F row is where the code page differs from Latin-1 and where a table
    // typed by hand goes wrong; every byte of it is checked, with the edges of the rows
    // around it.
    void decodesEachByte_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("character");

        const char *row80 = "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
        const QString row = QString::fromUtf8(row80);
        QCOMPARE(row.size(), 32);
        for (int i = 0; i < 32; ++i)
            QTest::addRow("0x%02X", 0x80 + i) << 0x80 + i << QString(row[i]);

        QTest::newRow("nul") << 0x00 << QString(QChar(0));
        QTest::newRow("last ASCII") << 0x7F << QString(QChar(0x7F));
        QTest::newRow("no-break space") << 0xA0 << QString(QChar(0xA0));
        QTest::newRow("cent, text-mode parts") << 0xA2 << QStringLiteral("¢");
        QTest::newRow("U umlaut, storage character") << 0xDC << QStringLiteral("Ü");
        QTest::newRow("y diaeresis, last byte") << 0xFF << QStringLiteral("ÿ");
    }
    void decodesEachByte()
    {
        QFETCH(int, byte);
        QFETCH(QString, character);
        QCOMPARE(fromWindows1252(bytes({static_cast<unsigned char>(byte)})), character);
        const Windows1252Encoding encoded = toWindows1252(character);
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes, bytes({static_cast<unsigned char>(byte)}));
    }

    // A file read and written again comes out as it was, whatever its bytes: a template
    // moved between installations must not change on the way.
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = fromWindows1252(all);
        QCOMPARE(text.size(), 256);
        const Windows1252Encoding encoded = toWindows1252(text);
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes, all);
        QCOMPARE(toWindows1252Lenient(text), all);
    }

    // The strict form names the first character it cannot write and writes nothing: an
    // export must stop, not leave a file that reads back different.
    void strictStopsAtFirstMissing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("missing");
        QTest::addColumn<qsizetype>("position");

        QTest::newRow("first character") << QStringLiteral("Āb") << 0x100u << qsizetype(0);
        QTest::newRow("after code page characters") << QStringLiteral("Ü£ª€Ω") << 0x3A9u << qsizetype(4);
        QTest::newRow("first of two named") << QStringLiteral("a₹Ωb") << 0x20B9u << qsizetype(1);
        QTest::newRow("look-alike Cyrillic A") << QStringLiteral("Aа") << 0x430u << qsizetype(1);
        // U+0080 is a control character; the byte 0x80 is the euro sign.
        QTest::newRow("C1 control without its byte") << QStringLiteral("x\u0080") << 0x80u << qsizetype(1);
        QTest::newRow("surrogate pair as one character") << QStringLiteral("ab\U0001F600c") << 0x1F600u << qsizetype(2);
        QTest::newRow("lone high surrogate")
            << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")) << 0xD83Du << qsizetype(1);
        QTest::newRow("lone low surrogate at the end")
            << (QStringLiteral("ab") + QChar(0xDE00)) << 0xDE00u << qsizetype(2);
    }
    void strictStopsAtFirstMissing()
    {
        QFETCH(QString, text);
        QFETCH(uint, missing);
        QFETCH(qsizetype, position);
        const Windows1252Encoding encoded = toWindows1252(text);
        QVERIFY(!encoded.ok());
        QCOMPARE(uint(encoded.missing), missing);
        QCOMPARE(encoded.position, position);
        QVERIFY(encoded.bytes.isEmpty());
        QVERIFY(!inWindows1252(missing));
    }

    void strictWritesWholeText()
    {
        // A template's storage characters and the text-mode separators, among plain text.
        const Windows1252Encoding encoded = toWindows1252(QStringLiteral("a=Ü£ª¢ƒ€\r\n"));
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.missing, char32_t(0));
        QCOMPARE(encoded.bytes, bytes({'a', '=', 0xDC, 0xA3, 0xAA, 0xA2, 0x83, 0x80, 0x0D, 0x0A}));

        const Windows1252Encoding empty = toWindows1252(QString());
        QVERIFY(empty.ok());
        QVERIFY(empty.bytes.isEmpty());
    }

    // The lenient form keeps one byte per character, so a printed column stays in place.
    void lenientWritesQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("all in the code page") << QStringLiteral("£5–€") << bytes({0xA3, '5', 0x96, 0x80});
        QTest::newRow("one missing") << QStringLiteral("₹10") << QByteArray("?10");
        QTest::newRow("several missing") << QStringLiteral("aΩbΩ") << QByteArray("a?b?");
        QTest::newRow("surrogate pair is one ?") << QStringLiteral("\U0001F600x") << QByteArray("?x");
        QTest::newRow("lone surrogate") << (QChar(0xD800) + QStringLiteral("x")) << QByteArray("?x");
    }
    void lenientWritesQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(toWindows1252Lenient(text), expected);
    }

    void describesCharacter_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<QString>("expected");

        QTest::newRow("letter") << 0x100u << QStringLiteral("\"Ā\" (U+0100)");
        QTest::newRow("beyond the BMP") << 0x1F600u << QStringLiteral("\"\U0001F600\" (U+1F600)");
        QTest::newRow("control by code") << 0x80u << QStringLiteral("U+0080");
        QTest::newRow("zero-width joiner by code") << 0x200Du << QStringLiteral("U+200D");
        QTest::newRow("em space by code") << 0x2003u << QStringLiteral("U+2003");
        QTest::newRow("lone surrogate by code") << 0xD83Du << QStringLiteral("U+D83D");
    }
    void describesCharacter()
    {
        QFETCH(uint, character);
        QFETCH(QString, expected);
        QCOMPARE(describeCharacter(character), expected);
    }
};

TAVRIN_REGISTER_TEST(Windows1252Test)
#include "tst_windows1252.moc"

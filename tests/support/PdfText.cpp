/*
 * Extracts a PDF's text page by page with Qt PDF.
 */
#include "PdfText.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QTest>

namespace tavrin::test {

QString pdfText(const QString &file)
{
    QPdfDocument pdf;
    if (pdf.load(file) != QPdfDocument::Error::None) {
        // qFail records the failure but does not leave the function, hence the explicit return.
        QTest::qFail(qPrintable(QStringLiteral("%1 is no PDF that can be read").arg(file)), __FILE__, __LINE__);
        return {};
    }
    QStringList pages;
    for (int page = 0; page < pdf.pageCount(); ++page)
        pages << pdf.getAllText(page).text();
    return pages.join(u'\n');
}

} // namespace tavrin::test

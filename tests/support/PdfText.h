#pragma once

#include <QString>

namespace tavrin::test {

// The text of every page of a PDF file, pages joined by line breaks; empty, with the test
// failed, when the file cannot be read as a PDF.
QString pdfText(const QString &file);

} // namespace tavrin::test

#include "DocumentVouchers.h"

#include <stdexcept>

namespace tavrin::students::DocumentVouchers {

namespace {

[[noreturn]] void notYet()
{
    throw std::logic_error("document vouchers: not built yet");
}

} // namespace

qint64 SaveDocumentVoucher(db::Transaction &, const DocumentVoucher &)
{
    notYet();
}

int DeleteDocumentVoucher(db::Transaction &, qint64)
{
    notYet();
}

qint64 ProposedVoucherNumber(db::Connection &, qint64)
{
    notYet();
}

std::optional<StoredDocumentVoucher> ReadDocumentVoucher(db::Connection &, qint64)
{
    notYet();
}

std::optional<DocumentStudent> SearchDocumentStudent(db::Connection &, const StudentSearch &)
{
    notYet();
}

QList<DocumentLine> StudentDocuments(db::Connection &, qint64, qint64)
{
    notYet();
}

void FillDocumentPrintData(db::Connection &, const DocumentPrintHeader &, const QList<DocumentLine> &)
{
    notYet();
}

} // namespace tavrin::students::DocumentVouchers

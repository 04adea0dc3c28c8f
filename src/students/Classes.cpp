#include "Classes.h"

#include <stdexcept>

namespace tavrin::students::Classes {

DeleteRefused::DeleteRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

std::optional<ClassRecord> ReadClass(db::Connection &, qint64)
{
    throw std::logic_error("ReadClass: not built yet");
}

qint64 SaveClass(db::Transaction &, const ClassRecord &)
{
    throw std::logic_error("SaveClass: not built yet");
}

QString ProposedClassName(const QString &, const QDate &, const QDate &)
{
    return {};
}

QString ClassDescription(const QString &, const QDate &, const QDate &, const QDate &)
{
    return {};
}

std::optional<QString> StudentDeleteCheck(db::Connection &, qint64, qint64, qint64, DeleteCheck)
{
    throw std::logic_error("StudentDeleteCheck: not built yet");
}

bool HasMembers(db::Connection &, qint64)
{
    throw std::logic_error("HasMembers: not built yet");
}

void DeleteClass(db::Transaction &, qint64)
{
    throw std::logic_error("DeleteClass: not built yet");
}

void DeleteClassSemester(db::Transaction &, qint64, qint64)
{
    throw std::logic_error("DeleteClassSemester: not built yet");
}

} // namespace tavrin::students::Classes

#pragma once

#include "shell/PickLists.h"

#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

// The lists the fee report selector offers beside its report tree, and where it keeps its
// choices. Each reader returns the list's entries (id, text) and throws DbError when the read
// fails.
namespace tavrin::schoolreports::feereportsources {

// The date type ("VchDate" 0, "FeesDate" 1) as its index, written as text.
inline const QString DateTypeSection = QStringLiteral("GeneralReport");
inline const QString DateTypeKey = QStringLiteral("DateType");

// Classes still in use, by name.
QList<shell::PickEntry> ActiveClasses(db::Connection &company);
QList<shell::PickEntry> Courses(db::Connection &company);
QList<shell::PickEntry> CourseCategories(db::Connection &company);
// The users who wrote fee receipts, by name; every entry carries the id 0.
QList<shell::PickEntry> ReceiptUsers(db::Connection &company);
// Students by admission number.
QList<shell::PickEntry> Students(db::Connection &company);
QList<shell::PickEntry> FeeHeads(db::Connection &company);
// The fee heads collected month by month.
QList<shell::PickEntry> MonthlyFeeHeads(db::Connection &company);
// The periods the receipt lines were paid for; every entry carries the id 0.
QList<shell::PickEntry> ReceiptPeriods(db::Connection &company);
QList<shell::PickEntry> ConcessionTemplates(db::Connection &company);
QList<shell::PickEntry> Carriers(db::Connection &company);
// The semesters in which the class has members, by name; a semester without a name reads "0".
QList<shell::PickEntry> SemestersWithMembers(db::Connection &company, qint64 classId);

} // namespace tavrin::schoolreports::feereportsources

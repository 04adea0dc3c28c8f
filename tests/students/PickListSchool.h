#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QString>
#include <QVariant>

#include <QList>
#include <utility>

// A small school for the student pick list's tests. Classes "CLASS A" (1), "CLASS B" (2) and
// "CLASS C" (3, no students); semesters "SEM 1" (1), "SEM 2" (2), "SEM 3" (3, no members).
//
//  id  adm   name (first, middle, last)   flags (transferred, deactive)  class semesters
//   1  "1"   Zara, -, Khan                 0, 0                           A/1, B/2
//   2  "10"  Abdul, K, Rahman              0, 0                           A/1
//   3  "2"   Meera, S, -                   NULL, NULL                     A/2
//   4  "3"   Tom, -, Mathew                1, 0                           A/1
//   5  "4"   Uma, -, Das                   0, 1                           B/2
//   6  "5"   Vinod, -, Rao                 0, 0                           none
//   7  "11"  Bobby, -, O'Brien             0, NULL                        B/1
//
// The active rows by name: 10 Abdul A/1, 11 Bobby B/1, 2 Meera A/2, 1 Zara A/1, 1 Zara B/2.
namespace tavrin::test::pickschool {

inline constexpr qint64 ClassA = 1;
inline constexpr qint64 ClassB = 2;
inline constexpr qint64 ClassC = 3;
inline constexpr qint64 Sem1 = 1;
inline constexpr qint64 Sem2 = 2;
inline constexpr qint64 Sem3 = 3;

struct Student
{
    qint64 id;
    QString admissionNo;
    QString name;
    QVariant middle;
    QVariant last;
    QVariant address;
    QVariant father;
    QVariant transferred;
    QVariant deactive;
    QList<std::pair<qint64, qint64>> memberships;
};

inline void fill(db::Connection &company)
{
    db::Transaction transaction(company);
    for (const char *table : {"tblClassStudents", "tblStudent", "tblClassMaster", "tblSemester"})
        company.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    for (const auto &[id, name] : {std::pair{ClassA, "CLASS A"}, {ClassB, "CLASS B"}, {ClassC, "CLASS C"}})
        db::insertRow(company, QStringLiteral("tblClassMaster"),
                      {{QStringLiteral("ClassID"), id}, {QStringLiteral("ClassName"), QString::fromLatin1(name)}});
    for (const auto &[id, name] : {std::pair{Sem1, "SEM 1"}, {Sem2, "SEM 2"}, {Sem3, "SEM 3"}})
        db::insertRow(company, QStringLiteral("tblSemester"),
                      {{QStringLiteral("SemesterID"), id}, {QStringLiteral("Semester"), QString::fromLatin1(name)}});
    const QVariant null;
    const Student students[] = {
        {1, "1", "Zara", null, "Khan", "12 Hill Road", "Imran Khan", 0, 0, {{ClassA, Sem1}, {ClassB, Sem2}}},
        {2, "10", "Abdul", "K", "Rahman", null, null, 0, 0, {{ClassA, Sem1}}},
        {3, "2", "Meera", "S", null, "4 Lake View", "Suresh Nair", null, null, {{ClassA, Sem2}}},
        {4, "3", "Tom", null, "Mathew", null, null, 1, 0, {{ClassA, Sem1}}},
        {5, "4", "Uma", null, "Das", null, null, 0, 1, {{ClassB, Sem2}}},
        {6, "5", "Vinod", null, "Rao", null, null, 0, 0, {}},
        {7, "11", "Bobby", null, "O'Brien", "1 Quay St", "Sean O'Brien", 0, null, {{ClassB, Sem1}}},
    };
    for (const Student &s : students) {
        db::insertRow(company, QStringLiteral("tblStudent"),
                      {{QStringLiteral("StudentID"), s.id},
                       {QStringLiteral("AdmissionNo"), s.admissionNo},
                       {QStringLiteral("StudentName"), s.name},
                       {QStringLiteral("MiddleName"), s.middle},
                       {QStringLiteral("LastName"), s.last},
                       {QStringLiteral("AddressPemanent"), s.address},
                       {QStringLiteral("NameOfFather"), s.father},
                       {QStringLiteral("StudentTransferred"), s.transferred},
                       {QStringLiteral("Deactive"), s.deactive}});
        for (const auto &[classId, semesterId] : s.memberships)
            db::insertRow(company, QStringLiteral("tblClassStudents"),
                          {{QStringLiteral("ClassID"), classId},
                           {QStringLiteral("StudentID"), s.id},
                           {QStringLiteral("SemesterID"), semesterId}});
    }
    transaction.commit();
}

} // namespace tavrin::test::pickschool

#pragma once

#include "FeeReportSchool.h"

#include "platform/db/Connection.h"

#include <QDate>

// The fee school (FeeReportSchool.h) with what the student lists read besides.
//
// Genders: Arun, Deepak Male; Bindu, Chitra, Esha Female. Titles: Arun and Deepak "Mr.".
// Optional subjects: Art (1) and Music (12); Arun takes ",12," (Music alone), Bindu ",1,12,".
// Arun: register number R1, born 1-Feb-2003, address "Rose Villa" and "Kochi" on two lines.
// Deepak left with transfer certificate TC-7 on 15-Jul-2021, for BCom. Esha, deactivated, has an
// empty transfer number and a transfer date of 1-Aug-2021.
// Document kinds: TC (1), Mark List (2). Cost centres: the model's "<main>" (1) and ANNEXE (2).
namespace tavrin::test::studentreports {

using namespace tavrin::test::feereports;

inline constexpr qint64 Art = 1;
inline constexpr qint64 Music = 12;
inline constexpr qint64 Esha = 5;
inline const QDate YearStart(2021, 4, 1);

inline void fillStudentDetails(db::Connection &company)
{
    insert(company, "tblSubject",
           {{"SubjectID", Art}, {"SubjectCode", "ART"}, {"SubjectName", "Art"}, {"blnOptional", 1}});
    insert(company, "tblSubject",
           {{"SubjectID", Music}, {"SubjectCode", "MUS"}, {"SubjectName", "Music"}, {"blnOptional", 1}});
    insert(company, "tblDocument", {{"DocumentID", 1}, {"Document", "TC"}});
    insert(company, "tblDocument", {{"DocumentID", 2}, {"Document", "Mark List"}});
    const auto set = [&](qint64 student, const QString &assignments, const QVariantList &values) {
        QVariantList binds = values;
        binds << student;
        company.execute(QStringLiteral("UPDATE tblStudent SET ") + assignments + QStringLiteral(" WHERE StudentID = ?"),
                        binds);
    };
    set(Arun, QStringLiteral("Sex = ?, title = ?, OptionalSubjectIDs = ?, RegNo = ?, DOB = ?, Address = ?"),
        {QStringLiteral("Male"), QStringLiteral("Mr."), QStringLiteral(",12,"), QStringLiteral("R1"), QDate(2003, 2, 1),
         QStringLiteral("Rose Villa\r\nKochi")});
    set(Bindu, QStringLiteral("Sex = ?, OptionalSubjectIDs = ?"), {QStringLiteral("Female"), QStringLiteral(",1,12,")});
    set(Chitra, QStringLiteral("Sex = ?"), {QStringLiteral("Female")});
    set(Deepak, QStringLiteral("Sex = ?, title = ?, TransferNo = ?, TransferDate = ?, TransferCourseID = ?"),
        {QStringLiteral("Male"), QStringLiteral("Mr."), QStringLiteral("TC-7"), QDate(2021, 7, 15), BCom});
    set(Esha, QStringLiteral("Sex = ?, TransferNo = ?, TransferDate = ?"),
        {QStringLiteral("Female"), QStringLiteral(""), QDate(2021, 8, 1)});
}

} // namespace tavrin::test::studentreports

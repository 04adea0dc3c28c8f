#pragma once

// Joining a student of the small school (ClassSchool.h) to his class, as the join window asks
// it: the request the student and fee tests share.

#include "ClassSchool.h"

#include "students/ClassJoining.h"

#include <QDate>

namespace tavrin::test::classschool {

inline constexpr qint64 Arun = 1;
inline const QDate YearStart(2021, 6, 1);
inline const QDate YearEnd(2022, 5, 31);

// Arun joins BSc(21/22) SEM 1 from 1 June with GENERAL 2021, the semester dates frame filled
// with the class's year.
inline students::ClassJoining::JoinRequest arunJoins()
{
    return {.studentId = Arun,
            .admissionNo = QStringLiteral("101"),
            .studentName = QStringLiteral("Arun K Nair"),
            .admissionDate = QDate(2021, 5, 20),
            .classId = BScClass,
            .className = QStringLiteral("BSc(21/22)"),
            .semesterId = Sem1,
            .semesterName = QStringLiteral("SEM 1"),
            .joiningDate = YearStart,
            .defaultFsId = GeneralStructure,
            .defaultFsName = QStringLiteral("GENERAL 2021"),
            .structureListHasItems = true,
            .semStartDate = YearStart,
            .semEndDate = YearEnd,
            .userName = QStringLiteral("ADMIN")};
}

// The same request with the bus: route 4, stop 6, bus 8 at 600 a month.
inline students::ClassJoining::JoinRequest withBus(students::ClassJoining::JoinRequest request,
                                                   const QDate &from = YearStart, const QDate &to = QDate(2022, 3, 31))
{
    request.bus = true;
    request.routeId = 4;
    request.busStopId = 6;
    request.carrierId = 8;
    request.busFee = 600;
    request.busFromDate = from;
    request.busToDate = to;
    return request;
}

} // namespace tavrin::test::classschool

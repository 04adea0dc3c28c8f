#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}

// What the bus report selector offers and the three rider lists it builds itself. A list is a
// finished SELECT with its values bound, for the report window's list report.
namespace tavrin::schoolreports {

// The selector's lists, by name.
QList<shell::PickEntry> BusClassList(db::Connection &company);
QList<shell::PickEntry> BusCourseList(db::Connection &company);
QList<shell::PickEntry> BusCarrierList(db::Connection &company);
// The semesters the class has active members in, by name; a semester without a name reads "0".
QList<shell::PickEntry> BusClassSemesters(db::Connection &company, qint64 classId);

// What a rider list is drawn for; 0 leaves an id out.
struct BusListCriteria
{
    QDate from;
    QDate to;
    qint64 classId = 0;
    // Only with a class.
    qint64 semesterId = 0;
    qint64 courseId = 0;
    // A bus taken in the forenoon or the afternoon.
    qint64 carrierId = 0;
    // The whole-school list: only students with a bus joining.
    bool busOnly = false;
};

struct BusListQuery
{
    QString sql;
    QVariantList binds;
};

// The riders whose joining overlaps the period, by class and semester of the joining: VchNo,
// AdmissionNo, StudentName, ClassName, BusNoFN, BusNoAN, StopName.
BusListQuery ClassWiseBusStudents(const BusListCriteria &criteria);
// The riders whose joining overlaps the period, by course of the joining's class:
// AdmissionNo, StudentName, CourseName, BusNoFN, BusNoAN.
BusListQuery CourseWiseBusStudents(const BusListCriteria &criteria);
// Every student of the classes (one class, one semester of it) with the buses of their
// joinings of that class, whatever the period: StudentName, AdmissionNo, ClassName, BusNoFN,
// BusNoAN, StopName. Without busOnly a student without a joining is listed with empty bus and
// stop.
BusListQuery AllStudentsBusList(const BusListCriteria &criteria);

} // namespace tavrin::schoolreports

#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the fees history window reads of one student: who he is, the classes he belonged to,
// and every fee document made out for him (opening dues, fees joinings, bus joinings and fee
// receipts, cancelled ones too). Amounts come rounded to the company's decimals. Every
// function throws db::DbError.
namespace tavrin::fees::FeesHistoryListings {

// The student of a typed admission number, read as the number it starts with, as the other
// fee windows read it; 0 when no student has it (or the text is blank). Any student: a
// transferred or deactivated one has a history too.
qint64 StudentOfAdmissionNo(db::Connection &company, const QString &typed);

struct StudentDetails
{
    qint64 studentId = 0;
    QString admissionNo;
    // First, middle and last name joined by blanks.
    QString studentName;
    QDate dob;
    QString nameOfFather;
    QString occupation;
    QString localGuardian;
    QString lgAddress;
    QString religion;
    QString cast;
    QString nationality;
    QString location;
};

std::optional<StudentDetails> ReadStudent(db::Connection &company, qint64 studentId);

struct StudentClass
{
    qint64 classId = 0;
    QString className;
};

// The classes of his memberships whose class teacher is one of the staff, each once, by id.
QList<StudentClass> StudentClasses(db::Connection &company, qint64 studentId);

// One line of an opening-dues voucher.
struct OpeningLine
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QString className;
    QString feesName;
    // The due month as stored ("March/2021").
    QString dueDate;
    double amount = 0;
    qint64 vchTypeId = 0;
};

// Each of his opening lines once, by class name, then voucher and line.
QList<OpeningLine> Openings(db::Connection &company, qint64 studentId);

// One fee head of a fees joining.
struct JoinedHead
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QString className;
    QString feeStructure;
    QString feesName;
    QDate feeJoinDate;
    // The average of the amounts the joining's structure gives this head.
    double avgFeeAmt = 0;
    qint64 vchTypeId = 0;
};

// His joinings' heads, by class name, then joining and head.
QList<JoinedHead> FeesJoinings(db::Connection &company, qint64 studentId);

struct BusJoining
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QString className;
    QDate fromDate;
    QDate toDate;
    double fees = 0;
    qint64 vchTypeId = 0;
};

// By number.
QList<BusJoining> BusJoinings(db::Connection &company, qint64 studentId);

struct FeeReceipt
{
    qint64 vchId = 0;
    qint64 vchNo = 0;
    QDate feesDate;
    QDate vchDate;
    double totDiscount = 0;
    double totalAmount = 0;
    QString narration;
    qint64 vchTypeId = 0;
};

// Every receipt of his, cancelled ones included, by number.
QList<FeeReceipt> FeeReceipts(db::Connection &company, qint64 studentId);

} // namespace tavrin::fees::FeesHistoryListings

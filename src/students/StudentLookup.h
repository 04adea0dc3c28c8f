#pragma once

#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// The student a document or certificate window takes from its admission-number box: the
// student with his latest class membership (the class that started last, then the semester
// that started last). A student joined to no class is refused by every such window.
namespace tavrin::students::StudentLookup {

// What such a window tells the user when the search finds nobody.
inline constexpr char NotJoinedText[] =
    "The student selected is not joined to any class. Please select student joined to a class.";

// How the window asks for a student.
struct StudentSearch
{
    // The student already in the box (picked from the list or found before), with the class
    // shown for him: he is looked up in that class. 0 when only a number was typed.
    qint64 studentId = 0;
    qint64 classId = 0;
    // The text of the box, read as the number it starts with ("007" finds 7, "12ab" finds 12).
    QString admissionNo;
    // A new document takes only students neither transferred nor deactivated; an edited one
    // finds any student.
    bool currentOnly = true;
    // The fee windows differ in the name they show and in which membership comes first.
    enum class Name {
        // First, middle and last name joined by blanks.
        FullName,
        // The first name alone (StudentName), as the fees-joining window shows it.
        FirstNameOnly
    };
    Name name = Name::FullName;
    enum class Order {
        // The class that started last, then the semester that started last, then the highest
        // semester id.
        ByClassStart,
        // The semester that started last, whatever class it belongs to (the fee receipt).
        BySemesterStart
    };
    Order order = Order::ByClassStart;
};

struct FoundStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    // As the search asked: the three names joined by blanks, or the first alone.
    QString studentName;
    qint64 ledgerId = 0;
    // His address with each line break turned into ","; empty when none.
    QString address;
    qint64 classId = 0;
    QString className;
    QString division;
    qint64 semesterId = 0;
    QString semester;
};

// The admission number a typed text stands for, as the admission window stores numbers: the
// value of the number the text starts with ("007" is "7", "12ab" is "12"); "0" for a text that
// starts with none.
QString TypedAdmissionNo(const QString &typed);

// The student of the search with his latest membership; nothing when the box is blank, or no
// such student is joined to a class. Throws DbError.
std::optional<FoundStudent> FindStudent(db::Connection &company, const StudentSearch &search);

} // namespace tavrin::students::StudentLookup

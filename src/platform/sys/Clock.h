#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The moment as the program sees it. Rules that depend on the day or the hour (a batch code
// carries the current year; the audit row records when; a user may work only certain hours;
// the login proposes today as the working date) read it here, so a test can set the moment
// instead of depending on when it runs.
namespace tavrin::sys {

// The system's clock, or the moment a test set. today() and timeOfDay() are its two halves.
QDateTime now();
QDate today();
QTime timeOfDay();

// The machine's own clock, which no test setting moves. For what is compared with times the
// file system writes (a file's age against its modification time) and for stamping a file's
// name with the moment it is made: a set moment there would call a fresh file stale, or name
// a file made now after another day.
QDateTime machineNow();

// Makes now() answer this moment until it is called again; the clock stands still meanwhile.
// An invalid moment (the default) returns to the system's clock. Tests only.
void setNowForTests(const QDateTime &moment = {});

// The same for a test that cares only for the day: that day at noon, so the date cannot turn
// over within it. An invalid date (the default) returns to the system's clock. Tests only.
void setTodayForTests(const QDate &date = {});

} // namespace tavrin::sys

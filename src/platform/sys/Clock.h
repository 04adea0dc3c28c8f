#pragma once

#include <QDate>

// Today's date as the program sees it. Rules that depend on the day (a batch code carries the
// current year; a movement without expiry tracking expires today) read it here, so a test can
// pin the day instead of depending on when it runs.
namespace tavrin::sys {

// The system's date, or the date a test set.
QDate today();

// Makes today() answer this date until it is called again; an invalid date (the default)
// returns to the system's date. Tests only.
void setTodayForTests(const QDate &date = {});

} // namespace tavrin::sys

#pragma once

#include <QString>
#include <QStringList>

#include <future>
#include <utility>
#include <vector>

// Passwords and hint answers are kept only as Argon2id hashes; nothing reversible is stored.
// Callers hash the text as the program compares it (a password trimmed and upper-cased, a
// hint answer ignoring case).
namespace tavrin::sys {

// What one hash costs: Argon2id passes over memory, and the memory in KiB. The installation
// sets it; the stored hash carries its own cost, so a hash made at one cost is verified
// whatever the cost is now.
struct HashCost
{
    quint64 operations = 0;
    quint64 memoryKiB = 0;
    friend bool operator==(const HashCost &, const HashCost &) = default;
};
// The cost for logins typed by people at a desk: fast enough to wait for, slow to guess by.
HashCost defaultHashCost();
// The least the library accepts; for installations that hash many throwaway passwords.
HashCost lowestHashCost();

// A cost outside what the library accepts is brought to its nearest bound. Throws
// std::runtime_error when the system cannot hash (out of memory).
QString hashPassword(const QString &text, HashCost cost);
// False for a malformed hash: a stored clear text never matches.
bool verifyPassword(const QString &hash, const QString &text);

// Hashes started ahead, each on a thread of its own, while the caller goes on with other work
// (a first run builds its schema meanwhile); each is taken once, by the text it was made for,
// and keeps its own salt. A hash costs tens of milliseconds by design, so overlapping them is
// the one way to wait less for several without weakening any.
class HashesAhead
{
public:
    HashesAhead(const QStringList &texts, HashCost cost);
    // Waits for any hash not taken.
    ~HashesAhead();
    HashesAhead(const HashesAhead &) = delete;
    HashesAhead &operator=(const HashesAhead &) = delete;

    // The hash started for this text, taken once; a text without one is hashed now.
    // Throws as hashPassword does.
    QString take(const QString &text);

private:
    HashCost m_cost;
    std::vector<std::pair<QString, std::future<QString>>> m_pending;
};

} // namespace tavrin::sys

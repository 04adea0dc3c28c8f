#pragma once

#include <QString>

// Passwords and hint answers are kept only as Argon2id hashes; nothing reversible is stored.
// Callers hash the text as the program compares it (a password trimmed and upper-cased, a
// hint answer ignoring case).
namespace tavrin::sys {

// Throws std::runtime_error when the system cannot hash (out of memory).
QString hashPassword(const QString &text);
// False for a malformed hash: a stored clear text never matches.
bool verifyPassword(const QString &hash, const QString &text);

} // namespace tavrin::sys

/*
 * Hashes and verifies passwords with libsodium's Argon2id, on the calling thread or ahead of time
 * on separate ones. Hashing and verifying both start the library first, and hashing clamps the
 * requested cost. The look-ahead object holds pairs of text and future, and hashes on the spot
 * when it has no entry for a text.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace tavrin::sys {

namespace {

void initialise()
{
    // sodium_init() returns 1 when the library has already started, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The password library cannot start.");
}

HashCost boundedHashCost(HashCost cost)
{
    const HashCost lowest = lowestHashCost();
    return {std::clamp<quint64>(cost.operations, lowest.operations, crypto_pwhash_OPSLIMIT_MAX),
            std::clamp<quint64>(cost.memoryKiB, lowest.memoryKiB, crypto_pwhash_MEMLIMIT_MAX / 1024)};
}

} // namespace

HashCost defaultHashCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024};
}

HashCost lowestHashCost()
{
    // Rounded up, so that turning the KiB back into bytes cannot fall below the library's minimum.
    return {crypto_pwhash_OPSLIMIT_MIN, (crypto_pwhash_MEMLIMIT_MIN + 1023) / 1024};
}

QString hashPassword(const QString &text, HashCost cost)
{
    initialise();
    cost = boundedHashCost(cost);
    const QByteArray utf8 = text.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), cost.operations, size_t(cost.memoryKiB) * 1024)
        != 0)
        throw std::runtime_error("Not enough memory to hash a password.");
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &hash, const QString &text)
{
    initialise();
    const QByteArray stored = hash.toLatin1();
    // The library's verify accepts Argon2i strings too; this prefix narrows it to Argon2id.
    if (!stored.startsWith("$argon2id$"))
        return false;
    const QByteArray utf8 = text.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

HashesAhead::HashesAhead(const QStringList &texts, HashCost cost) : m_cost(cost)
{
    initialise(); // once, before the threads
    for (const QString &text : texts)
        m_pending.emplace_back(text, std::async(std::launch::async, [text, cost] { return hashPassword(text, cost); }));
}

HashesAhead::~HashesAhead()
{
    for (auto &[text, hash] : m_pending) {
        if (hash.valid())
            hash.wait();
    }
}

QString HashesAhead::take(const QString &text)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->first == text) {
            // Moved out before the erase destroys the entry. The entry is gone even if get()
            // rethrows, and a text listed twice gives up one entry per call.
            std::future<QString> hash = std::move(it->second);
            m_pending.erase(it);
            return hash.get();
        }
    }
    return hashPassword(text, m_cost);
}

} // namespace tavrin::sys

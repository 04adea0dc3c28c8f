#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace tavrin::sys {

namespace {

void initialise()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The password library cannot start.");
}

} // namespace

QString hashPassword(const QString &text)
{
    initialise();
    const QByteArray utf8 = text.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("Not enough memory to hash a password.");
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &hash, const QString &text)
{
    initialise();
    const QByteArray stored = hash.toLatin1();
    if (!stored.startsWith("$argon2id$"))
        return false;
    const QByteArray utf8 = text.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace tavrin::sys

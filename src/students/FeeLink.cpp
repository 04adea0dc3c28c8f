/*
 * Holds the three fee callbacks in one function-local object and forwards each call to the
 * matching one. A setter fills its slot through install(), the has functions test the slot, and
 * the calling functions throw FeesNotAvailable while it is empty. The two exception types carry
 * their text as a QString for the windows.
 */
#include "FeeLink.h"

#include "shell/Registry.h"

namespace tavrin::students {

FeesPostingRefused::FeesPostingRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

FeesNotAvailable::FeesNotAvailable() : std::runtime_error(FeesNotAvailableText) {}

QString FeesNotAvailable::text() const
{
    return QString::fromLatin1(FeesNotAvailableText);
}

namespace FeeLink {

namespace {

struct Routines
{
    PostFeesHistory post;
    PendingDues pending;
    OpenFeesReceipt receipt;
};

Routines &routines()
{
    // Built on first use, so a setter may run from start-up code in whatever order the libraries
    // come.
    static Routines installed;
    // Installed at start-up beside the registry's own registrations, and forgotten with them.
    static const bool clearedWithTheRegistry = [] {
        shell::addRegistryClearer([] { installed = Routines(); });
        return true;
    }();
    (void)clearedWithTheRegistry;
    return installed;
}

template <typename Routine>
void install(Routine &slot, Routine routine, const char *name)
{
    // Only a filled slot meeting a non-empty routine is refused, and the first routine then stays.
    // An empty routine passes the test and clears the slot, after which a new one may be set.
    if (slot && routine)
        throw shell::DuplicateRegistration(QString::fromLatin1(name));
    slot = std::move(routine);
}

} // namespace

void setPostFeesHistory(PostFeesHistory routine)
{
    install(routines().post, std::move(routine), "postFeesHistory");
}

void setPendingDues(PendingDues routine)
{
    install(routines().pending, std::move(routine), "pendingDues");
}

void setOpenFeesReceipt(OpenFeesReceipt routine)
{
    install(routines().receipt, std::move(routine), "openFeesReceipt");
}

bool hasPostFeesHistory()
{
    return bool(routines().post);
}

bool hasPendingDues()
{
    return bool(routines().pending);
}

bool hasOpenFeesReceipt()
{
    return bool(routines().receipt);
}

void postFeesHistory(db::Transaction &transaction, const FeesHistoryEntry &entry, FeesPosting mode)
{
    // Tested first because calling an empty std::function throws std::bad_function_call, which has
    // no text for the user.
    if (!routines().post)
        throw FeesNotAvailable();
    routines().post(transaction, entry, mode);
}

PendingDueList pendingDues(db::Connection &company, qint64 studentId, const QDate &asOf)
{
    if (!routines().pending)
        throw FeesNotAvailable();
    return routines().pending(company, studentId, asOf);
}

void openFeesReceipt(const QString &admissionNo)
{
    if (!routines().receipt)
        throw FeesNotAvailable();
    routines().receipt(admissionNo);
}

} // namespace FeeLink

} // namespace tavrin::students

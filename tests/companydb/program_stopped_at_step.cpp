// A program that does one whole-database job, a restore or a new company, and is stopped at one
// of its steps: killed there, as by a power cut ("kill N": at the N-th step it passes), or held
// there, still running, until the test kills it ("hold <step>"). It prints each step as it
// passes it. The tests that run it check what the next start makes of what it left.
//
//   program_stopped_at_step kill|hold <N|step> <server name> restore <backup file> <catalog>
//   program_stopped_at_step kill|hold <N|step> <server name> create <code> <source catalog>

#include "companydb/CompanyCopy.h"

#include "platform/db/DatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Steps.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <csignal>

using namespace tavrin;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 7)
        return 64;
    const QString mode = args.at(1);
    const QString stopAt = args.at(2);
    QTextStream out(stdout);
    int passed = 0;
    db::setStepObserver([&](QStringView step) {
        ++passed;
        out << "step " << step.toString() << Qt::endl;
        if (mode == u"kill" && passed == stopAt.toInt())
            ::raise(SIGKILL);
        if (mode == u"hold" && step == stopAt) {
            out << "held" << Qt::endl;
            for (;;)
                QThread::sleep(60);
        }
    });

    const db::ServerAddress address = db::ServerAddress::parse(args.at(3));
    db::DatabaseServer server(address, {address.user, qEnvironmentVariable("TAVRIN_TEST_PG_PASSWORD")});
    try {
        if (args.at(4) == u"restore") {
            server.restore(args.at(5), args.at(6));
        } else {
            const auto made = companydb::CreateCompany(server, {args.at(5), args.at(6), QStringLiteral("DEFAULT")});
            if (!made) {
                out << "refused " << made.refusal().text << Qt::endl;
                return 2;
            }
        }
    } catch (const db::DbError &error) {
        out << "failed " << error.message() << Qt::endl;
        return 1;
    }
    out << "done" << Qt::endl;
    return 0;
}

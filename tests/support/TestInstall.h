#pragma once

#include "ScriptedServices.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseServer.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

// The engine under test: PostgreSQL when the test script named a server in TAVRIN_TEST_PG,
// otherwise the embedded engine.
bool onPostgres();

// The computer name the fixtures give the program.
inline constexpr char TestComputer[] = "TESTPC";

// A fresh program folder for one test: Resources with the install files of a server
// install, drive C and the per-user settings inside it, the environment pointing at them,
// and a database server of the engine under test whose catalogs belong to this install
// alone (on PostgreSQL through a database prefix of its own). Its catalogs go with it.
class TestInstall
{
public:
    TestInstall();
    ~TestInstall();
    TestInstall(const TestInstall &) = delete;
    TestInstall &operator=(const TestInstall &) = delete;

    // Points the environment at this install again, as its constructor did: for an install
    // kept across test functions while others were made in between.
    void enter() const;

    QString folder() const { return m_dir.path(); }
    QString resources() const;
    // The folder that stands for drive C: empty but for what the program writes there.
    QString driveC() const { return m_dir.path() + QStringLiteral("/drive_c"); }
    void writeResource(const QString &fileName, const QString &text) const;

    QString serverName() const { return m_serverName; }
    db::ServerAddress address() const { return db::ServerAddress::parse(m_serverName); }
    db::Credentials credentials() const;
    db::DatabaseServer &server() { return *m_server; }

    // A new catalog holding the small schema every company database has (tblSettings), open.
    std::unique_ptr<db::Connection> createCompany(const QString &catalog);
    // The system database OrvStartup with its company list, open.
    std::unique_ptr<db::Connection> createSystemDatabase();
    // A company database as a new company starts: a copy of the model company database,
    // brought up to date by the schema upgrade. The model is built once per test program
    // and copied for every company, open.
    std::unique_ptr<db::Connection> createModelCompany(const QString &catalog);

private:
    QTemporaryDir m_dir;
    QString m_serverName;
    std::unique_ptr<db::DatabaseServer> m_server;
};

// The model a whole test run copies its companies from, made for the engine under test before
// the first test starts (CTest runs the program make_test_model first), in the folder
// TAVRIN_TEST_MODEL_DIR names. A test program run without it makes a model of its own.
bool makeSharedModel();
void dropSharedModel();
// Whether this program copies its companies (and on PostgreSQL its system databases) from the
// run's model rather than making its own.
bool copiesTheRunsModel();

// A model company on an install of its own: opened in initTestCase and closed in
// cleanupTestCase for a whole test class whose checks only read or add rows of their own, or
// opened in setUp and closed in tearDown for a fresh company per test.
class SharedCompany
{
public:
    db::Connection &open(const QString &catalog)
    {
        m_install = std::make_unique<TestInstall>();
        m_company = m_install->createModelCompany(catalog);
        m_catalog = catalog;
        return *m_company;
    }
    void close()
    {
        m_company.reset();
        m_install.reset();
    }
    db::Connection &operator*() const { return *m_company; }
    db::Connection *operator->() const { return m_company.get(); }

    // A connection of another workstation to the same company, opened.
    std::unique_ptr<db::Connection> connectAgain() const
    {
        auto other = std::make_unique<db::Connection>(m_install->address(), m_catalog, m_install->credentials());
        other->open();
        return other;
    }

private:
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<db::Connection> m_company;
    QString m_catalog;
};

// A model company that the functions of one test class only read, made on first use and lent
// to each function's ShellFixture, so that a table of a few hundred cases does not make a few
// hundred companies. Each function starts with the install's per-user settings and drive C
// empty, and must leave the company as it found it: on the embedded engine a function that
// commits a change to it fails, and belongs on a company of its own.
class ReadOnlyCompany
{
public:
    explicit ReadOnlyCompany(const QString &companyCode = QStringLiteral("TESTCO")) : m_companyCode(companyCode) {}

    TestInstall &install();
    const QString &companyCode() const { return m_companyCode; }

private:
    QString m_companyCode;
    std::unique_ptr<TestInstall> m_install;
};

// The program's shared context set up on a fresh install: global settings naming the test
// server and computer, and the company connection on a fresh company database, or on a
// company lent for reading. Questions and dialogs are scripted.
class ShellFixture
{
public:
    explicit ShellFixture(const QString &companyCode = QStringLiteral("TESTCO"));
    explicit ShellFixture(ReadOnlyCompany &shared);
    ~ShellFixture();

    db::Connection &company();

    ScriptedMessages messages;
    ScriptedDialogs dialogs;

private:
    void setContext(const QString &companyCode);

    std::unique_ptr<TestInstall> m_ownInstall;
    // The lent company's change counter as the function began (embedded engine only).
    std::unique_ptr<db::Connection> m_watcher;
    qint64 m_dataVersion = 0;

public:
    TestInstall &install;
};

// The windows the recent list holds now, as its captions read once it is filled again from
// what was recorded; the list is emptied after.
QStringList RecordedRecentWindows();

} // namespace tavrin::test

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace tavrin::test {

// A stand-in for CUPS' `lp`, first on the PATH for its lifetime, so raw jobs reach no printer.
// Every run records its arguments and the bytes it read; fail() makes the next runs refuse
// the job with a message on standard error and exit code 1, as lp does.
class StubLp
{
public:
    struct Run
    {
        QStringList arguments;
        QByteArray input;
    };

    StubLp()
        : m_oldPath(qgetenv("PATH"))
    {
        // Arguments end with a NUL each, so a blank, a quote or a line break inside one shows.
        const QByteArray script = "#!/bin/sh\n"
                                  "dir=$(dirname \"$0\")\n"
                                  "n=$(ls \"$dir\" | grep -c '^args\\.')\n"
                                  "n=$(printf '%03d' $((n + 1)))\n"
                                  "printf '%s\\0' \"$@\" > \"$dir/args.$n\"\n"
                                  "cat > \"$dir/input.$n\"\n"
                                  "if [ -f \"$dir/failure\" ]; then cat \"$dir/failure\" >&2; exit 1; fi\n"
                                  "exit 0\n";
        QFile file(m_dir.filePath(QStringLiteral("lp")));
        file.open(QIODevice::WriteOnly);
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~StubLp() { qputenv("PATH", m_oldPath); }
    StubLp(const StubLp &) = delete;
    StubLp &operator=(const StubLp &) = delete;

    void fail(const QByteArray &message)
    {
        QFile file(m_dir.filePath(QStringLiteral("failure")));
        file.open(QIODevice::WriteOnly);
        file.write(message);
    }

    QList<Run> runs() const
    {
        QList<Run> out;
        const QStringList names = QDir(m_dir.path()).entryList({QStringLiteral("args.*")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            Run run;
            const QByteArray args = read(name);
            qsizetype from = 0;
            for (qsizetype end = args.indexOf('\0'); end >= 0; end = args.indexOf('\0', from)) {
                run.arguments << QString::fromUtf8(args.mid(from, end - from));
                from = end + 1;
            }
            run.input = read(QStringLiteral("input.") + name.mid(5));
            out << run;
        }
        return out;
    }

private:
    QByteArray read(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace tavrin::test

#pragma once

#include <QString>
#include <QStringList>

// What the program writes for the clerk to open (an exported workbook, a question paper):
// handed to the desktop, and kept where he will find it when the desktop has no program for it.
namespace tavrin::office {

struct Output
{
    // The file written, the one the desktop is asked to open.
    QString file;
    // Files written with it (a paper's PDF beside its .odt): they go where it goes.
    QStringList companions;
    // The report or document it holds, for the name it is kept under ("Fee Pending Report").
    QString name;
    // What the message calls it: "workbook", "question paper".
    QString kind;
    // Made by the program in a temporary place of its own, not where the user asked for it.
    bool temporary = false;
};

// Hands the output to the program the desktop opens such files with. When none takes it, a
// temporary output would lie unseen in a folder that is emptied sooner or later: it is moved,
// its companions with it, into the user's documents folder (sys::documentsFolder) as
// "<name> <dd-MMM-yyyy>" with its own suffix (" (2)", " (3)" ... when that name is taken). The
// clerk is then told "No program on this computer opens the <kind>. It was saved as:" and the
// path. An output the user placed himself stays where it is, and that path is told; so does
// one whose move fails. Returns where the output is now.
QString ShowOutput(const Output &output);

// The name an output is kept under: the name with the characters no file name may hold taken
// out, blanks run together and cut to a length any folder takes, followed by the date.
QString KeptOutputBaseName(const QString &name, const QString &kind);

} // namespace tavrin::office

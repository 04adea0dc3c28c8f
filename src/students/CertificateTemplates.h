#pragma once

#include "shell/PickLists.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Certificate templates (tblTemplate): named rich texts whose tags the certificate window fills
// from a student's or staff member's record, with the flags that say what a certificate made
// from them needs.
namespace tavrin::students::CertificateTemplates {

// The font a template starts in, and that a template or certificate written without one shows:
// the windows' own bold field font is not a certificate's.
QFont DocumentFont();

struct TemplateRecord
{
    qint64 id = 0; // 0 for a new template: the save numbers it
    QString name;
    // The template as HTML, as a QTextDocument writes it.
    QString html;
    // The certificate lists the student's pending fees and is refused while any is due.
    bool checkFees = false;
    // The certificate is for a student, or names a staff member.
    bool student = false;
    bool staff = false;
    // Issuing a certificate of this template marks the student transferred.
    bool tc = false;
};

// The template of that id, or nothing when there is none. Throws DbError.
std::optional<TemplateRecord> ReadTemplate(db::Connection &company, qint64 id);

// Inserts a new template (the highest id plus one) or updates record.id, in the caller's
// transaction, and returns its id. A template deleted from another workstation while it was
// being edited is written again under its id. A name another template holds fails with a
// DbError of kind UniqueViolation. Throws DbError.
qint64 SaveTemplate(db::Transaction &transaction, const TemplateRecord &record);

// Templates by name: id TemplateID, text TemplateName. Throws DbError.
QList<shell::PickEntry> TemplateList(db::Connection &company);

// A field the template window offers for insertion: the tag's key, and the text the tree
// shows for it.
struct TemplateField
{
    QString key;
    QString text;
    bool operator==(const TemplateField &) const = default;
};

struct TemplateFieldGroup
{
    QString name;
    QList<TemplateField> fields;
};

// The five groups of the template window's field tree, in the order shown.
const QList<TemplateFieldGroup> &TemplateFieldTree();

} // namespace tavrin::students::CertificateTemplates

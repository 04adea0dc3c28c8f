#pragma once

#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

// Document types (tblDocument): the kinds of document students hand in and get back.
namespace tavrin::students::DocumentTypes {

// Document types by name: id DocumentID, text Document. Throws DbError.
QList<shell::PickEntry> DocumentTypeList(db::Connection &company);

} // namespace tavrin::students::DocumentTypes

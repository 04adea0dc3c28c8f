#include "ColumnLimits.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>

namespace tavrin::shell {

namespace {

struct ColumnLimit
{
    const char *table;
    const char *column;
    int length;
};

// The schema keeps every text unbounded, but these columns have always had a size. Left
// unbounded, a pasted name of thousands of characters reaches the unique index, which
// PostgreSQL refuses with an index-size error. The user name takes what the password
// window's name box takes; the hint texts keep their 50 characters.
// The group name has no size of its own on record: 50, as the hint texts.
constexpr std::array Limits{
    ColumnLimit{"tblUserMaster", "UserName", 30},
    ColumnLimit{"tblUserMaster", "HintQuestion", 50},
    ColumnLimit{"tblUserMaster", "HintAnswer", 50},
    ColumnLimit{"tblUserGroupMaster", "GroupName", 50},
    ColumnLimit{"tblClassification", "Description", 50},
    ColumnLimit{"tblQuestionPaper", "QuestionIDs", 100},
    ColumnLimit{"tblQuestionPaper", "Chapters", 100},
    ColumnLimit{"tblQuestionPaper", "Narration", 100},
    ColumnLimit{"tblQuestionPaper", "Description", 150},
    ColumnLimit{"tblQuestionPaper", "Duration", 50},
    ColumnLimit{"tblQuestionPaper", "ExamName", 100},
    ColumnLimit{"tblQuestionPaper", "Chapter", 50},
};

} // namespace

int ColumnLength(const QString &table, const QString &column)
{
    for (const ColumnLimit &limit : Limits) {
        if (table.compare(QLatin1String(limit.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(limit.column), Qt::CaseInsensitive) == 0)
            return limit.length;
    }
    return 0;
}

void LimitToColumn(QLineEdit *box, const QString &table, const QString &column)
{
    const int length = ColumnLength(table, column);
    if (box && length > 0)
        box->setMaxLength(length);
}

void LimitToColumn(QComboBox *combo, const QString &table, const QString &column)
{
    if (combo && combo->lineEdit())
        LimitToColumn(combo->lineEdit(), table, column);
}

void SetTextWhole(QLineEdit *box, const QString &text)
{
    if (text.size() > box->maxLength())
        box->setMaxLength(int(text.size()));
    box->setText(text);
}

} // namespace tavrin::shell

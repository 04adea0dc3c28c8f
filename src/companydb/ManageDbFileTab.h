#pragma once

#include <QWidget>

class QPushButton;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::companydb {

// The company window's "Manage DB File" tab: the logged-in company database's files and record
// counts, its compaction, growth and repair.
class ManageDbFileTab : public QWidget
{
    Q_OBJECT

public:
    explicit ManageDbFileTab(QWidget *parent = nullptr);

    // Fills the statistics grid again from the current company database.
    void refresh();

    ui::FlexGrid *msgDB = nullptr;
    QPushButton *cmdShrink = nullptr;
    QPushButton *cmdChangeToUnlimited = nullptr;
    QPushButton *Command2 = nullptr;

Q_SIGNALS:
    // This tab has no Close button of its own (Esc closes the window); the signal lets the
    // window treat both of its maintenance tabs alike.
    void closeRequested();

private:
    void shrink();
    void allocateMaxSpace();
    void repair();
};

} // namespace tavrin::companydb

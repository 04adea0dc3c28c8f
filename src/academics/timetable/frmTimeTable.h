#pragma once

#include "TimeTable.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace tavrin::ui {
class FlexGrid;
} // namespace tavrin::ui

namespace tavrin::academics {

// The window of the time-table voucher kind: the classes chosen in the list are given their
// weekly timetables, generated again from their subjects, periods and teachers at every change
// of the choice, and shown per class and per teacher. What is stored is only what the
// timetable is made of: its classes, periods per day and days per week. A new entry stays
// open for the next one after a save; an opened timetable closes once saved or deleted.
class frmTimeTable : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmTimeTable(QWidget *parent = nullptr);

    // Delete [F7]: the right, the question, then the timetable on the window; the window goes.
    void cmdcancel_Click();
    // Refresh [F8]: the class list read again, nothing chosen; the grids stay as they are.
    void cmdREfresh_Click();

    // The grids of the last generation: one per chosen class, one per teacher.
    QList<ui::FlexGrid *> classGrids() const { return m_classGrids; }
    QList<ui::FlexGrid *> teacherGrids() const { return m_teacherGrids; }

    QListWidget *lstClass;
    QGroupBox *fraResources;
    QLineEdit *txtDays;
    QLineEdit *txtPeriods;
    QLabel *lblSubjectPeriods;
    QLabel *lblTeacher;
    ui::FlexGrid *msgResources;
    QRadioButton *optClassWise;
    QRadioButton *optTeacher;
    QTabBar *sstMain;
    QTabBar *sstTeacher;
    ui::FlexGrid *msgTeacher;
    QPushButton *cmdSave;
    QPushButton *cmdcancel;
    QPushButton *cmdREfresh;
    QPushButton *cmdPrint1;
    QPushButton *cmdClose;
    QPushButton *CmdOptions;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    QWidget *keyField() const override;

    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);

    // Fills the class list again with nothing chosen, telling no one.
    void refreshClasses();
    // The chosen classes, in the list's order.
    QList<TimeTable::ChosenClass> chosenClasses() const;
    void classChoiceChanged();
    void generate();
    void drawResources(const QList<TimeTable::ClassSubject> &subjects, const TimeTable::Generation &generation);
    void drawClassView(const TimeTable::Generation &generation);
    void drawTeacherView(const TimeTable::Generation &generation);
    ui::FlexGrid *newWeekGrid(QWidget *parent, const QString &name, const TimeTable::Grid &grid);
    void showView();
    void daysChanged();

    int periodsPerDay() const;
    int daysPerWeek() const;

    vouchertypes::VoucherTypeSettings m_settings;
    QStackedWidget *m_classPages = nullptr;
    QStackedWidget *m_teacherPages = nullptr;
    QWidget *m_classView = nullptr;
    QWidget *m_teacherView = nullptr;
    QList<ui::FlexGrid *> m_classGrids;
    QList<ui::FlexGrid *> m_teacherGrids;
    // The classes of the choice, as the last change of it left them.
    QList<qint64> m_classIds;
};

// Registers the window under its class name for the dispatcher.
void registerTimeTableWindow();

} // namespace tavrin::academics

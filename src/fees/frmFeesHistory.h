#pragma once

#include "shell/ReportWindow.h"

class QComboBox;
class QKeyEvent;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::fees {

// "Student History": one student's details, the classes he belonged to and every fee document
// made out for him, in four listings. It only reads; each listed document opens in its own
// window, and so do his classes and his admission.
//
// The student shown is the window's only state (studentId(), 0 while a number is typed). With
// the computer's sub-window setting on, the student is the one chosen in the admission box's
// list, which the pick list fills.
class frmFeesHistory : public shell::ReportWindow
{
    Q_OBJECT

public:
    explicit frmFeesHistory(QWidget *parent = nullptr);

    // Columns of the listings, in the order of their headings.
    enum OpeningColumn { OpVchID, OpVchNo, OpClassName, OpFeesName, OpDueDate, OpAmount, OpVchtypeID, OpColumns };
    enum JoiningColumn {
        FjVchID,
        FjVchNo,
        FjClassName,
        FjFeeStructure,
        FjFeesName,
        FjFeeJoinDate,
        FjAvgFeeAmt,
        FjVchtypeID,
        FjColumns
    };
    enum BusColumn { BusVchID, BusVchNo, BusClassName, BusFromDate, BusToDate, BusFees, BusVchtypeID, BusColumns };
    enum ReceiptColumn {
        FrVchID,
        FrVchNo,
        FrFeesDate,
        FrVchDate,
        FrTotDiscount,
        FrTotalAmount,
        FrNarration,
        FrVchtypeID,
        FrColumns
    };
    // The tab that holds the mark list, which nothing fills: hidden.
    static constexpr int MarkListTab = 3;

    // The student shown; 0 for none, and while a number is being typed.
    qint64 studentId() const { return m_studentId; }
    bool subWindowMode() const { return m_subWindow; }

    // Enter in the admission box: the student of the box, his details and classes; the
    // listings are emptied until Show details.
    void ChooseStudent();
    // Fills the four listings for the student shown; nothing while he has no class listed.
    void cmdShowDetails_Click();

    // ---- Controls --------------------------------------------------------------------------
    QComboBox *cboAdmissionNo;
    ui::FlexGrid *msg;
    QListWidget *lstClasses;
    QPushButton *cmdShowDetails;
    QTabWidget *SSTab1;
    ui::FlexGrid *msgOpening;
    ui::FlexGrid *msgFeeJoined;
    ui::FlexGrid *msgBusFeeJoined;
    ui::FlexGrid *msgFeeReceipts;
    ui::FlexGrid *msgMarkList;
    QPushButton *cmdSave;
    QPushButton *cmdDelete;
    QPushButton *cmdRefresh;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;

protected:
    void loadReport() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *listingPage(const QString &caption, ui::FlexGrid *grid, const char *labelName);
    void connectControls();
    bool admissionKey(QKeyEvent *event);
    void takePickedStudent();
    void clearStudent();
    void fillStudent(qint64 studentId);
    void fillListings();

    // Opening what a row lists, each in its own window.
    void openDocument(ui::FlexGrid *grid, int row, int typeColumn);
    void openClass();
    void openStudent();
    bool listingKey(QObject *watched, QKeyEvent *event);

    qint64 m_studentId = 0;
    bool m_subWindow = false;
};

// Registers the window for the dispatcher's "FeesHistory" row and the pick list's button.
void registerFeesHistoryWindow();

} // namespace tavrin::fees

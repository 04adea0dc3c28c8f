#pragma once

#include "Promotions.h"

#include "shell/RecordWindow.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::academics {

// The promotion result window (voucher kind 35): one class and semester, the class's mark lists
// ticked in a check list, each compiled into a block of the grid with a result per student,
// which the user may change in the result editor before saving. Every opening is bound to one
// voucher type, whose name becomes the caption and whose cost centres the list offers.
//
// The grid's layout is PromotionGrid.h's. The ticked mark lists are compiled afresh at every
// tick or untick, so results typed before are lost then.
class frmPromotion : public shell::RecordWindow
{
    Q_OBJECT

public:
    explicit frmPromotion(QWidget *parent = nullptr);

    using RecordWindow::LoadWindow;
    // Deletes the result loaded for editing without asking; the edit window's Delete reaches it.
    using RecordWindow::DeleteEntry;

    // The Delete button: asks, then deletes.
    void cmdDelete_Click();

    const vouchertypes::VoucherTypeSettings &Settings() const { return m_settings; }

    // ---- Controls --------------------------------------------------------------------------
    QLineEdit *txtVchNo;
    QDateEdit *dtpVchDate;
    QComboBox *cboClass;
    QComboBox *cboSemester;
    QLabel *lblFrom;
    QLabel *lblTo;
    QComboBox *cboCostCentre;
    QListWidget *lstMarkList;
    QTabWidget *SSTab1;
    ui::FlexGrid *msg;
    QComboBox *cbofloat;
    QPushButton *cmdLoadClass;
    ui::FlexGrid *msgStatistics;
    QPushButton *cmdSave;
    QPushButton *cmdDelete;
    QPushButton *CmdOptions;
    QPushButton *cmdClose;

protected:
    bool loadVoucher(const VoucherLoad &request) override;
    void clearEntry() override;
    bool loadEntry(qint64 refID) override;
    bool validate() override;
    void saveEntry(db::Transaction &transaction) override;
    void auditSave(db::Transaction &transaction, bool wasNew) override;
    void afterSave(bool wasNew) override;
    void deleteEntry(db::Transaction &transaction) override;
    void auditDelete(db::Transaction &transaction) override;
    QWidget *keyField() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool openVoucherType(const VoucherLoad &request);
    void fillClasses(Promotions::Classes which);

    // The class chosen (or the date changed): its semesters, the one chosen kept where offered.
    void classChosen();
    // The semester chosen: the class's dates and its mark lists, none ticked, the grid emptied.
    void semesterChosen();
    void showClassDates();
    void clearClassDates();
    // The ids of the ticked mark lists, in list order.
    QList<qint64> tickedMarkLists() const;
    void tickMarkLists(const QList<qint64> &ids);

    // ---- The grid ----
    void emptyGrid(int rows);
    void startBlocks();
    // Ticking or unticking: every ticked mark list compiled again.
    void compile();
    void writeBlock(const Promotions::Block &block);
    // The saved result's blocks, in list order.
    void rebuildFromSaved(qint64 promotionId);
    void cellEntered();
    void hideEditor();
    void showEditor();
    bool editorKey(QKeyEvent *key);
    void moveRows(int step);
    QString amountText(double amount) const;

    Promotions::PromotionRecord record() const;
    QString description() const;
    void statisticsChosen(int tab);

    vouchertypes::VoucherTypeSettings m_settings;
    // The class's dates as shown.
    QDate m_fromDate;
    QDate m_toDate;
    // The result as loaded, the old data of an edit's and a deletion's audit rows.
    QString m_loadedDescription;
    // Whether the last edit load found a result it may show.
    bool m_loadFound = false;
    // Set while the window fills its own lists: their changes start nothing.
    bool m_filling = false;
};

// Registers the window under its class name, the window of voucher kind 35.
void registerPromotionWindow();

} // namespace tavrin::academics

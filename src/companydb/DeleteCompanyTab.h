#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QKeyEvent;

namespace tavrin::companydb {

// The company window's "DeleteCompany" tab: lists the client's companies and drops one after
// the deletion right and the ADMIN password are confirmed.
class DeleteCompanyTab : public QWidget
{
    Q_OBJECT

public:
    explicit DeleteCompanyTab(QWidget *parent = nullptr);

    // Reads the workstation's companies into the list again.
    void refresh();

    QTreeWidget *lvwCompanyList = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdPassOK = nullptr;

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void deleteSelected();
    void confirmPassword();

    // Set by a matching ADMIN password, taken by the deletion it lets through.
    bool m_passwordConfirmed = false;
};

// The question before a company's database is dropped, naming the company by its code and,
// where it has one of its own, its name.
QString DeleteCompanyQuestion(const QString &code, const QString &name);

} // namespace tavrin::companydb

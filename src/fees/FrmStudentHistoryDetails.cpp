/*
 * Shows one student's details in a grid and lets the user change a field or the photo from there.
 * showDetails and showPhoto fill the grid, and a hidden third column holds each field's name and
 * the photo's path. A double click opens one of two panels, fraDetails or fraPhoto, and leaves
 * what is being edited in m_detailColumn or m_newPhoto. The update buttons ask first, write from
 * that state in a transaction, and change the grid and the form's members only after the commit.
 */
#include "FrmStudentHistory.h"

#include "FrmStudentHistoryShared.h"
#include "StudentHistorySave.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/UserAction.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tavrin::fees {

using namespace studenthistory;

namespace {

// ColField gets width 0. On the detail rows it carries the field name that a double click hands on
// to cmdUpdate_Click, on the photo row the picture's path.
enum DetailColumn { ColCaption = 0, ColValue = 1, ColField = 2 };

const QString PictureFilter = QStringLiteral("All Picturs Formats (*.bmp *.gif *.jpg)");

} // namespace

void FrmStudentHistory::resetDetailsGrid()
{
    const QSignalBlocker quiet(msgStudentDetails);
    msgStudentDetails->setRows(1);
    msgStudentDetails->setCols(3);
    msgStudentDetails->setRows(10);
    msgStudentDetails->setColWidth(ColCaption, shell::TwipsToPixels(2000));
    msgStudentDetails->setColWidth(ColValue, shell::TwipsToPixels(6000));
    msgStudentDetails->setColWidth(ColField, 0);
    msgStudentDetails->setRowHeight(0, 0);
    // showPhoto reads this height back to scale the picture, so the row has to be sized before a
    // photo is shown.
    msgStudentDetails->setRowHeight(RowPhoto, shell::TwipsToPixels(4000) / 2);
    for (int row = 1; row < msgStudentDetails->rows(); ++row) {
        for (int col = 0; col < 3; ++col) {
            msgStudentDetails->setTextMatrix(row, col, {});
            msgStudentDetails->setCellBackColor(row, col, Qt::white);
            msgStudentDetails->setCellForeColor(row, col, Qt::black);
        }
    }
    // The picture and its bytes sit under other roles than the cell's text, so the loop above does
    // not cover them.
    msgStudentDetails->setCellData(RowPhoto, ColCaption, Qt::DecorationRole, {});
    msgStudentDetails->setCellData(RowPhoto, ColCaption, Qt::UserRole, {});
    m_photo.clear();
}

void FrmStudentHistory::showDetails(const StudentHistoryQueries::StudentDetails &student)
{
    // Each name serves both as the caption and as the key that cmdUpdate_Click gives to
    // StudentHistorySave::FieldNamed. A name unknown there could be shown but not updated.
    const std::pair<const char *, QString> fields[] = {{"AdmissionNo", student.admissionNo},
                                                       {"StudentName", student.studentName},
                                                       {"Address", student.address},
                                                       {"PhoneNo", student.phoneNo},
                                                       {"PhoneNo1", student.phoneNo1},
                                                       {"PhoneNo2", student.phoneNo2},
                                                       {"Email", student.email}};
    int row = RowFirstField;
    for (const auto &[name, value] : fields) {
        msgStudentDetails->setTextMatrix(row, ColCaption, QString::fromLatin1(name));
        msgStudentDetails->setTextMatrix(row, ColValue, value);
        msgStudentDetails->setTextMatrix(row, ColField, QString::fromLatin1(name));
        ++row;
    }
    txtfloat->hide();
    cbofloat->hide();
}

// The picture is shown from the bytes read; no file is written for it.
void FrmStudentHistory::showPhoto(const QByteArray &picture, const QString &path)
{
    // The raw bytes are kept so that a later double click can start the photo panel from them.
    m_photo = picture;
    QPixmap pixmap;
    if (!picture.isEmpty())
        pixmap.loadFromData(picture);
    const int height = msgStudentDetails->rowHeight(RowPhoto);
    // Empty or undecodable bytes leave the pixmap null, and the empty QVariant then takes away the
    // former picture. The height is held to at least 1 because scaledToHeight gives a null pixmap
    // for 0.
    msgStudentDetails->setCellData(RowPhoto, ColCaption, Qt::DecorationRole,
                                   pixmap.isNull() ? QVariant() : QVariant(pixmap.scaledToHeight(qMax(height, 1))));
    msgStudentDetails->setCellData(RowPhoto, ColCaption, Qt::UserRole, picture);
    msgStudentDetails->setTextMatrix(RowPhoto, ColField, path);
}

// Needs a loaded student and a row from RowPhoto down. Each branch hides the other panel before
// showing its own, so only one edit is open at a time.
void FrmStudentHistory::msgStudentDetails_DblClick(int row)
{
    if (studentId() <= 0 || m_admissionNo.isEmpty() || row < RowPhoto)
        return;
    if (row == RowPhoto) {
        if (ui::MsgBox(QStringLiteral("Do you wish to update student photo."), ui::MsgYesNo | ui::MsgQuestion)
            != ui::MsgResult::Yes)
            return;
        fraDetails->hide();
        // The edit starts from the current picture, so an update without browsing writes these
        // bytes and not those of an earlier, abandoned browse.
        m_newPhoto = m_photo;
        QPixmap pixmap;
        if (!m_photo.isEmpty())
            pixmap.loadFromData(m_photo);
        photo->setPixmap(pixmap);
        txtPhotoPath->setText(msgStudentDetails->textMatrix(RowPhoto, ColField));
        fraPhoto->show();
        cmdbrowse->setFocus();
        return;
    }
    // A row without a field name, such as one that showDetails has not filled, has nothing to
    // edit.
    const QString column = msgStudentDetails->textMatrix(row, ColField);
    if (column.isEmpty())
        return;
    fraPhoto->hide();
    m_detailColumn = column;
    txtDetails->setPlainText(msgStudentDetails->textMatrix(row, ColValue));
    fraDetails->setTitle(column);
    fraDetails->show();
    txtDetails->setFocus();
}

// Only the address takes line breaks.
bool FrmStudentHistory::detailsKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    return m_detailColumn != QLatin1String("Address");
}

void FrmStudentHistory::cmdUpdate_Click()
{
    // A name that matches no DetailField ends the update here, before the question is asked.
    const std::optional<StudentHistorySave::DetailField> field = StudentHistorySave::FieldNamed(m_detailColumn);
    if (!field || studentId() <= 0)
        return;
    if (ui::MsgBox(QStringLiteral("This will update the details in original student database. Are you sure to "
                                  "continue."),
                   ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    const QString value = txtDetails->toPlainText();
    shell::RunUserAction(
        [&] {
            db::Transaction transaction(shell::CompanyConnection());
            const bool updated = StudentHistorySave::UpdateDetail(transaction, studentId(), *field, value);
            // The grid is touched only after the commit: an exception from the update or the
            // commit leaves the lambda with the old value still shown.
            transaction.commit();
            if (updated) {
                // The row is found by its field name. Starting at RowFirstField keeps the photo
                // row, whose ColField is a path, out of the comparison.
                for (int row = RowFirstField; row < msgStudentDetails->rows(); ++row) {
                    if (msgStudentDetails->textMatrix(row, ColField) == m_detailColumn)
                        msgStudentDetails->setTextMatrix(row, ColValue, value);
                }
                ui::MsgBox(QStringLiteral("Successfully updated ") + m_detailColumn + QStringLiteral(" of ")
                               + m_admissionNo,
                           ui::MsgInformation);
                // Set after the message, which therefore names the student by the old number:
                // changing 101 to 102 reports "of 101". cmdAdd_Click copies both members into new
                // bus lines, so they must follow the update.
                if (*field == StudentHistorySave::DetailField::AdmissionNo)
                    m_admissionNo = value;
                if (*field == StudentHistorySave::DetailField::StudentName)
                    m_studentName = value;
            }
            fraDetails->hide();
        },
        ui::MsgInformation);
}

void FrmStudentHistory::cmdbrowse_Click()
{
    shell::RunUserAction(
        [&] {
            const std::optional<QString> chosen = ui::dialogs().openFileName({}, {}, PictureFilter);
            // Cancelling keeps the picture and path already in the panel.
            if (!chosen || chosen->trimmed().isEmpty())
                return;
            QFile file(*chosen);
            // A throw here leaves m_newPhoto, the preview and the path as they were, since they
            // are set further down.
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            m_newPhoto = file.readAll();
            QPixmap pixmap;
            pixmap.loadFromData(m_newPhoto);
            photo->setPixmap(pixmap);
            txtPhotoPath->setText(*chosen);
        },
        ui::MsgInformation);
}

void FrmStudentHistory::cmdUpdatePhoto_Click()
{
    if (studentId() <= 0)
        return;
    if (ui::MsgBox(QStringLiteral("This will update the photo in original student database. Are you sure to "
                                  "continue."),
                   ui::MsgYesNo | ui::MsgQuestion)
        != ui::MsgResult::Yes)
        return;
    // The picture and its path are written together or not at all; a failure keeps the
    // picture shown before.
    shell::RunUserAction(
        [&] {
            db::Transaction transaction(shell::CompanyConnection());
            const bool updated = StudentHistorySave::UpdatePhoto(transaction, studentId(), m_admissionNo,
                                                                 txtPhotoPath->text(), m_newPhoto);
            transaction.commit();
            if (updated) {
                // This also makes m_newPhoto the new m_photo, from which the next double click
                // starts.
                showPhoto(m_newPhoto, txtPhotoPath->text());
                ui::MsgBox(QStringLiteral("Successfully updated photo of ") + m_admissionNo, ui::MsgInformation);
            }
            fraPhoto->hide();
        },
        ui::MsgInformation);
}

} // namespace tavrin::fees

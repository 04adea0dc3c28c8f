#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace tavrin::fees {

// The head of a one-student fee document: number and date, the admission box with the name,
// class and semester it finds, and the staff member, in the same places in every such window.
struct FeeDocumentHeader
{
    QWidget *number = nullptr;
    QWidget *date = nullptr;
    QWidget *admissionNo = nullptr;
    QLabel *studentName = nullptr;
    QLabel *className = nullptr;
    QLabel *semester = nullptr;
    QWidget *staff = nullptr;

    // The captions that differ between the windows; a date shown but never typed takes no
    // buddy.
    QString dateCaption = QStringLiteral("Vch &Date:");
    const char *dateLabelName = "lblVchDate";
    bool dateTyped = true;
    QString admissionCaption = QStringLiteral("&AdmNo (F12):");
    QString nameCaption = QStringLiteral("StudentName:");
    QString staffCaption = QStringLiteral("S&taff:");
};

// The four rows of captions and fields, the fields' columns taking the width.
QGridLayout *LayOutFeeDocumentHeader(QWidget *window, const FeeDocumentHeader &header);

} // namespace tavrin::fees

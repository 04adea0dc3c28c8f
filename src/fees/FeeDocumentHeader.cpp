/*
 * Arranges the shared header in a grid, captions in columns 0 and 2 and fields in 1 and 3. The
 * caller creates the seven field widgets and must set them all, since each is added without a
 * test; the captions are made here on the window. The grid is returned without a parent, so the
 * caller has to install it.
 */
#include "FeeDocumentHeader.h"

#include "shell/helpers/FormControls.h"

#include <QGridLayout>
#include <QLabel>

namespace tavrin::fees {

QGridLayout *LayOutFeeDocumentHeader(QWidget *window, const FeeDocumentHeader &header)
{
    const auto caption = [window](const char *name, const QString &text, QWidget *buddy = nullptr) {
        return shell::CaptionLabel(window, name, text, buddy);
    };
    auto *grid = new QGridLayout;
    grid->addWidget(caption("lblVchNo", QStringLiteral("&Vch No:"), header.number), 0, 0);
    grid->addWidget(header.number, 0, 1);
    // A null buddy leaves the caption's shortcut key with no field to focus.
    grid->addWidget(caption(header.dateLabelName, header.dateCaption, header.dateTyped ? header.date : nullptr), 0, 2);
    grid->addWidget(header.date, 0, 3);
    grid->addWidget(caption("lblAdmissionNo", header.admissionCaption, header.admissionNo), 1, 0);
    grid->addWidget(header.admissionNo, 1, 1);
    grid->addWidget(caption("lblStudentName", header.nameCaption), 1, 2);
    grid->addWidget(header.studentName, 1, 3);
    grid->addWidget(caption("lblClass", QStringLiteral("Class:")), 2, 0);
    grid->addWidget(header.className, 2, 1);
    grid->addWidget(caption("lblSemester", QStringLiteral("Semester:")), 2, 2);
    grid->addWidget(header.semester, 2, 3);
    grid->addWidget(caption("lblStaff", header.staffCaption, header.staff), 3, 0);
    grid->addWidget(header.staff, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

} // namespace tavrin::fees

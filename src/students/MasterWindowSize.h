#pragma once

#include "shell/helpers/ScreenHelpers.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace tavrin::students {

// The small masters open wide enough to show a long name or location whole; their height is
// what their rows need.
inline void SizeSmallMaster(QWidget *window)
{
    constexpr double WidthTwips = 5600;
    window->resize(shell::TwipsToPixels(WidthTwips), window->sizeHint().height());
}

// The small masters' fields over their Save and Close buttons; Close closes the window.
inline void LayOutSmallMaster(QWidget *window, QLayout *fields, QPushButton *save, QPushButton *close)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(window);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
}

} // namespace tavrin::students

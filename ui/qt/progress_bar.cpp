/*
 * Skips the base class's text formatting while the text is hidden.
 */
#include "ui/qt/progress_bar.h"

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {}

QString TProgressBar::text() const {
    return isTextVisible() ? QProgressBar::text() : QString();
}

/*
 * Filters the window's drag events: enter, move and drop each ask accepts_ afresh with the names
 * carried, and a drop that passes reaches dropped_ through a zero timer.
 */
#include "ui/qt/file_drop_target.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data || !data->hasUrls())
        return names;
    // A URL that is not local keeps its place as an empty string: one local and one remote file
    // give two names, not one.
    for (const QUrl& url : data->urls())
        names.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString()
                                          : std::string());
    return names;
}

} // namespace

FileDropTarget::FileDropTarget(QWidget* window, Accepts accepts, Dropped dropped)
    : QObject(window), window_(window), accepts_(std::move(accepts)), dropped_(std::move(dropped)) {
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> names = LocalFiles(drop->mimeData());
        if (!accepts_(names)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The callback and names are copied, as the event is gone when the timer fires. With
        // window_ as context, the call is dropped if the window is destroyed first.
        if (event->type() == QEvent::Drop)
            QTimer::singleShot(0, window_, [dropped = dropped_, names] { dropped(names); });
        return true;
    }
    default:
        return false;
    }
}

#pragma once

// Lets files be dropped on a window: the names of the local files dropped are handed on once the
// drop is over, from the event loop, so a box they bring up does not hold the drag's source.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QWidget;

class FileDropTarget : public QObject {
    Q_OBJECT

  public:
    // Names of files outside this machine come empty. accepts tells whether a drop of those names
    // would be taken now; dropped is called with them later, when it was.
    using Accepts = std::function<bool(const std::vector<std::string>&)>;
    using Dropped = std::function<void(const std::vector<std::string>&)>;

    // Watches window, a top-level widget, and is owned by it.
    FileDropTarget(QWidget* window, Accepts accepts, Dropped dropped);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    Accepts accepts_;
    Dropped dropped_;
};

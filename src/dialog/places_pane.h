#pragma once

#include "off_thread.h"
#include "places.h"

#include <QObject>
#include <map>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QSplitter;
class QWidget;

namespace octavue {

// The open dialog's places at the left (home, the desktop's standard folders, the bookmarks,
// the disks, the computer), in the list at the left of the dialog's splitter. They are
// gathered afresh at each showing, then each is looked at on a thread of its own, so that a
// bookmark on a mount that no longer answers holds back only itself. A place clicked, or Return
// on it, is chosen.
class PlacesPane : public QObject {
    Q_OBJECT

  public:
    // `list` is the left part of `splitter`, in `dialog`; each outlives this object. The
    // computer shows at once.
    PlacesPane(QListWidget& list, QSplitter& splitter, QWidget& dialog);
    ~PlacesPane() override;

    // Gathers the places again and looks at each: at each showing of the dialog.
    void gather();
    // The pane no wider than a third of the dialog, its names elided past that.
    void keepWithinThird();

  signals:
    // The folder of the place chosen, as bytes ("" for the computer).
    void chosen(const std::string& folder);

  private:
    void gathered();
    void lookAt(const std::string& path);
    void looked(const std::string& path);
    // The places gathered whose look said they are folders, in their order, then the computer.
    void showLooked();
    void fill(const std::vector<Place>& places);
    // Widens the pane to its names, the dialog growing as far as its screen lets it.
    void widen();
    void itemChosen(const QListWidgetItem* item);

    QListWidget& list_;
    QSplitter& splitter_;
    QWidget& dialog_;
    OffThread<std::vector<Place>> gathering_;
    bool gatheringNow_ = false;
    std::vector<Place> gathered_;
    // The last look at each place's path: while it waits, whether the one before found a
    // folder; once it answers, whether it did.
    struct Look {
        OffThread<bool> look;
        bool waiting = false;
        bool folder = false;
    };
    std::map<std::string, Look> looks_;
    std::vector<Place> shown_;
};

} // namespace octavue

#pragma once

#include <QTableView>

class QHeaderView;

namespace octavue {

// The dialog's detailed list: a row an entry, its columns under headings that sort. A table
// keeps nothing for each row (a tree view lays out and keeps every row again at each change,
// tens of milliseconds for a million), so a folder of any size is fed and ordered in a step.
// It looks and answers the keys as a flat tree list would: whole rows, no grid, Left and
// Right scroll sideways, Tab leaves it.
class DetailView : public QTableView {
    Q_OBJECT
  public:
    explicit DetailView(QWidget* parent = nullptr);

    QHeaderView* header() const { return horizontalHeader(); }

    void reset() override;
    void doItemsLayout() override;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;

  private:
    void makeRowHeader();
    void fitRowHeight();

    int rowsHeld_ = 0; // the most rows the row header has held
};

} // namespace octavue

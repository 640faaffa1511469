#pragma once

#include "page_panes.h"

#include <QWidget>
#include <string>
#include <vector>

namespace octavue {

// The viewer's hidden character list: what the character pane shows, one whole line for each
// text drawn, kept for the print-out. It is never shown.
class HiddenTextList : public QWidget, public TextList {
    Q_OBJECT

  public:
    explicit HiddenTextList(QWidget* parent = nullptr);

    void setVisible(bool) override { QWidget::setVisible(false); }

    void clear() override { lines_.clear(); }
    void addLine(std::string_view text) override { lines_.emplace_back(text); }
    int lineCount() const override { return int(lines_.size()); }
    std::string_view line(int index) const override { return lines_.at(std::size_t(index)); }

  private:
    std::vector<std::string> lines_;
};

} // namespace octavue

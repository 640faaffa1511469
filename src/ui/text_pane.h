#pragma once

#include "page_panes.h"

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace octavue {

// The viewer's text pane: read-only, lines wider than the pane broken onto further rows on
// screen. The lines added are kept as given, so line(i) is exactly the i-th line added, even
// when it holds a line break.
class TextPane : public QPlainTextEdit, public TextList {
    Q_OBJECT

  public:
    explicit TextPane(QWidget* parent = nullptr);

    void clear() override;
    void addLine(std::string_view text) override;
    int lineCount() const override { return int(lines_.size()); }
    std::string_view line(int index) const override { return lines_.at(std::size_t(index)); }

  private:
    std::vector<std::string> lines_;
};

} // namespace octavue

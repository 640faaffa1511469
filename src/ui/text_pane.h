#pragma once

#include "page_panes.h"

#include <QPlainTextEdit>

namespace octavue {

// The viewer's text pane: read-only, lines wider than the pane broken onto further rows on
// screen.
class TextPane : public QPlainTextEdit, public TextList {
    Q_OBJECT

  public:
    explicit TextPane(QWidget* parent = nullptr);

    void clear() override;
    void addLine(std::string_view text) override;

  private:
    bool hasLines_ = false; // an empty first line leaves the document empty too
};

} // namespace octavue

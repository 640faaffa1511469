#pragma once

#include <QWidget>
#include <string>

namespace octavue {

// The preview of a bitmap, shown inside the viewer. For now an empty window that stays hidden.
class TForm4 : public QWidget {
    Q_OBJECT

  public:
    // `viewer` is the window the preview is placed in.
    explicit TForm4(QWidget& viewer);

    // Decodes the bitmap `FileName` and sets up the preview inside the viewer.
    void ShowPreview(const std::string& FileName);

  private:
    [[maybe_unused]] QWidget* viewer_;
};

} // namespace octavue

#pragma once

#include "child_window.h"
#include "loaded_file.h"

#include <memory>
#include <string>

namespace Ui {
class TForm4;
}

namespace octavue {

// The preview of a bitmap: the picture, its depth, width and height, and "+" and "-" for the
// fourfold enlargement. Made hidden at start-up; the first ShowPreview places it inside the
// viewer, where it stays for the rest of the run, shown with the viewer while a bitmap is open.
class TForm4 : public ChildWindow {
    Q_OBJECT

  public:
    // `viewer` is the window the preview is placed in.
    explicit TForm4(QWidget& viewer);
    ~TForm4() override;

    // Shows the decoded `picture`, its depth and size, inside the viewer.
    void ShowPreview(Picture picture);

    void FormShow();          // state Normal
    void SpeedButton1Click(); // "+": the enlargement
    void SpeedButton2Click(); // "-": back to Normal

    static constexpr int ZoomFactor = 4;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void setEnlarged(bool enlarged);
    // The texts kept readable on the desktop's button face.
    void fitTextColours();

    std::unique_ptr<Ui::TForm4> ui;
    QWidget* viewer_;
    bool placed_ = false;
};

} // namespace octavue

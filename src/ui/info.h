#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TForm3;
}

namespace octavue {

// The info window: three centred lines of credits and an OK button that closes it.
class TForm3 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<Ui::TForm3> ui;
};

} // namespace octavue

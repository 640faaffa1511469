#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace octavue {

class NameOnlyIconProvider;

// The main window's open-file dialog: Qt's own dialog (not the desktop's), made at its first
// use and kept for the rest of the run, in open mode, with no filter, accepting a name that
// does not exist. It lists any folder without opening a file in it, writes its sizes, dates
// and types in the default locale, and reads and writes no settings file: where it starts is
// handed to it each time.
class OpenDialog : public QObject {
    Q_OBJECT

  public:
    // `owner` is the window the dialog is modal over; it outlives this object.
    explicit OpenDialog(QWidget& owner);
    ~OpenDialog() override;

    // Shows the dialog modally, on `previous` (the path chosen the time before) or, when that
    // is empty, on the working folder with no name. The path chosen, or nothing on a cancel.
    std::optional<std::string> Execute(const std::string& previous);

    // The dialog itself, made at the first call.
    QFileDialog& dialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitFirstSize();

    QWidget& owner_;
    // Declared before the dialog, so that it outlives the dialog's gathering thread.
    std::unique_ptr<NameOnlyIconProvider> icons_;
    std::unique_ptr<QFileDialog> dialog_;
    bool fitted_ = false;
};

} // namespace octavue

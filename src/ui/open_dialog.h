#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace octavue {

class FileDialog;

// The main window's open-file dialog, made at its first use and kept for the rest of the
// run: open mode, no filter, a name that does not exist accepted, every path as bytes. Its
// first size shows the places and the list's headings whole; it then fits the screen it opens
// on, every control wholly on it. It reads and writes no settings file: where it starts is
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
    FileDialog& dialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitFirstSize();
    void fitScreen();
    void fitColumns();
    // The selected rows of the list and the places readable on the desktop's colours.
    void fitSelectionColours();

    QWidget& owner_;
    std::unique_ptr<FileDialog> dialog_;
    bool fitted_ = false;
};

} // namespace octavue

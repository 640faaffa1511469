#pragma once

#include "display_options.h"
#include "loaded_file.h"
#include "open_dialog.h"
#include "open_file.h"

#include <QButtonGroup>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm1;
}

namespace octavue {

class TForm2;
class TForm3;
class TForm4;

// The main window: the two display options, the menu with the open and quit commands, and
// the "i" label that opens the info window. It makes the other three windows after itself and
// keeps them for the whole run. Closing it ends the program.
class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TForm2& viewer() { return *Form2; }
    TForm3& info() { return *Form3; }
    TForm4& preview() { return *Form4; }

    void Nouveaufichier1Click();
    void Quitter1Click();
    void Label1Click();

    // Opens a chosen path: load, first page, modal viewer, free.
    void openPath(const std::string& path);

    // The options as the radio groups give them now.
    DisplayOptions displayOptions() const;

    // The file opened last, and being shown: what the viewer shows comes from it.
    const OpenFile& openFile() const { return file_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::optional<std::string> OpenDialog1Execute();
    // Loads `path` on a thread of its own, the windows painting meanwhile, with a progress
    // window when it takes long; empty when the user cancelled it or the program is quitting:
    // the load then ends alone. Throws the load's AppError.
    std::optional<LoadedFile> loadInBackground(const std::string& path);

    std::unique_ptr<Ui::TForm1> ui;
    OpenDialog OpenDialog1{*this};
    QButtonGroup codeBases_;
    QButtonGroup charFilters_;
    // The file opened last: its path and page counters last the whole run, its bytes one
    // display of the viewer.
    OpenFile file_;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
};

} // namespace octavue

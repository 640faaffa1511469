#pragma once

#include "display_options.h"
#include "memory_stream.h"
#include "open_dialog.h"

#include <QMainWindow>
#include <cstdint>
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
// the "i" label that opens the info window. Closing it ends the program.
class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The windows that the commands show; set once at start-up.
    void attach(TForm2& viewer, TForm3& info, TForm4& preview);

    void Nouveaufichier1Click();
    void Quitter1Click();
    void Label1Click();

    // The open command once a path is chosen: load, first page, modal viewer, free.
    void openFile(const std::string& path);

    // The options as the radio groups give them now.
    DisplayOptions displayOptions() const;

    // The path chosen last; kept for the whole run.
    std::string FileName;
    // The file's bytes, alive exactly as long as one display of the viewer.
    std::unique_ptr<MemoryStream> FileData;
    std::int32_t FileSize = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::optional<std::string> OpenDialog1Execute();

    std::unique_ptr<Ui::TForm1> ui;
    OpenDialog OpenDialog1{*this};
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
};

} // namespace octavue

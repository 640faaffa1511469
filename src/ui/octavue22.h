#pragma once

#include "display_options.h"
#include "open_file.h"
#include "page_listing.h"
#include "page_panes.h"
#include "shown_on_screen.h"

#include <QDialog>
#include <QIcon>
#include <memory>
#include <utility>
#include <vector>

class QToolButton;

namespace Ui {
class TForm2;
}

namespace octavue {

class PrintCommand;

// The viewer: one page of the open file in the text pane and the character pane, and the
// toolbar that pages through it, prints it and closes the window. The open command lends it
// the file for one modal display; it keeps the listing of the page on show.
class TForm2 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Shows the first page of `file` and the window modally until it is closed: centred on the
    // screen the first time, later where and as large as it was left. The file is read, and
    // its page state moved, only meanwhile. The file may still be loading: a move to a page
    // not in yet waits for it, and a load that fails closes the window and throws AppError
    // "Erreur de lecture du flux".
    void display(OpenFile& file, DisplayOptions options);

    // Memo1 (text pane) and Image1 (character pane).
    PagePanes panes();
    // The page on show; what is printed.
    const PageListing& listing() const { return listing_; }
    // Waits a print job's grace at most for one still being handed to the printing system;
    // false when one still is.
    bool printingEnded();

    void ToolButton4Click(); // "Début fichier"
    void ToolButton1Click(); // "Précédents"
    void ToolButton2Click(); // "Suivants"
    void ToolButton5Click(); // "Fin fichier"
    void ToolButton3Click(); // "Fermer"
    void ToolButton6Click(); // "Imprimer"

  signals:
    void loadChanged(); // from a loading thread, queued

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    using PageMove = PageState (*)(const PageState&, std::int32_t);
    // The result of a display that the load's failure ended.
    static constexpr int LoadFailed = QDialog::Rejected + 2;
    void movePage(PageMove pageMove);
    // Waits for the bytes of the page that `state` sets up; false when the user gave up.
    bool waitForPage(const PageState& state);
    void closeOnFailure();
    void takeLoadNews();
    void loadRest();
    // Lets the rest of the file load once what the window has painted is on screen.
    void loadRestOnceShown();
    // Shows `listing` and the page buttons of the file's page state.
    void showPage(PageListing listing);
    // The toolbar's navy pictures kept in sight on the desktop's button face.
    void fitToolBarColours();

    std::unique_ptr<Ui::TForm2> ui;
    std::unique_ptr<PrintCommand> print_;
    OpenFile* file_ = nullptr;
    DisplayOptions options_;
    PageListing listing_;
    bool placed_ = false;
    ShownOnScreen shown_{*this};
    std::vector<std::pair<QToolButton*, QIcon>> navyPictures_; // as the layout draws them
};

} // namespace octavue

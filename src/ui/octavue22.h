#pragma once

#include "page_panes.h"
#include "paging.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TForm2;
}

namespace octavue {

class TForm1;

// The viewer: one page of the open file in the text pane and the character pane, and the
// toolbar that pages through it, prints it and closes the window. Shown modally by the open
// command; the preview of a bitmap lives inside it.
class TForm2 : public QDialog {
    Q_OBJECT

  public:
    // `main` holds the file and the display options that the page moves read.
    explicit TForm2(const TForm1& main, QWidget* parent = nullptr);
    ~TForm2() override;

    // The preview that closes with this window; set once at start-up.
    void setPreview(QWidget& preview);

    // Memo1 (text pane), Image1 (character pane) and Memo2 (hidden character list).
    PagePanes panes();

    // The enabled states of "Précédents" and "Suivants".
    PageButtons pageButtons() const;
    void setPageButtons(PageButtons buttons);

    // Shows the window modally: centred on the screen the first time, later where and as
    // large as it was left.
    int exec() override;

    void ToolButton4Click(); // "Début fichier"
    void ToolButton1Click(); // "Précédents"
    void ToolButton2Click(); // "Suivants"
    void ToolButton5Click(); // "Fin fichier"
    void ToolButton3Click(); // "Fermer"
    void ToolButton6Click(); // "Imprimer"

    // Renders PageBytes bytes from the file's current position.
    void ShowPage();

    // The page counters; they keep their values from one display to the next.
    PageState Pages;

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    using PageMove = void (*)(MemoryStream&, PageState&, PageButtons&);
    void movePage(PageMove move);

    std::unique_ptr<Ui::TForm2> ui;
    const TForm1& main_;
    QWidget* preview_ = nullptr;
    bool placed_ = false;
};

} // namespace octavue

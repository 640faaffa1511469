#include "octavue22.h"

#include "error_box.h"
#include "octavue1.h"
#include "page_display.h"
#include "print_command.h"
#include "resources.h"
#include "ui_octavue22.h"

#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

namespace octavue {
namespace {

// The window's outer size as designed; it is centred with it.
constexpr QSize DesignFrameSize(585, 542);

} // namespace

TForm2::TForm2(const TForm1& main, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm2>()), main_(main) {
    loadResources();
    ui->setupUi(this);
    // The usual title-bar buttons, minimise and maximise too; the window's least width still
    // holds the six toolbar buttons.
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    // The buttons' fixed width holds the 22-pixel image and the longest caption only with
    // the window's font set a little narrower.
    QFont narrower = ui->ToolBar1->font();
    narrower.setStretch(85);
    ui->ToolBar1->setFont(narrower);

    // Lay the panes out now: the character pane's surface takes the pane's size at the first
    // drawing, which comes before the window is first shown. A hidden window's inner layouts
    // follow only when asked, outer first.
    for (QWidget* box : std::initializer_list<QWidget*>{this, ui->ToolBar1, ui->Panel1, ui->Panel2})
        box->layout()->activate();

    connect(ui->ToolButton4, &QToolButton::clicked, this, &TForm2::ToolButton4Click);
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TForm2::ToolButton1Click);
    connect(ui->ToolButton2, &QToolButton::clicked, this, &TForm2::ToolButton2Click);
    connect(ui->ToolButton5, &QToolButton::clicked, this, &TForm2::ToolButton5Click);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TForm2::ToolButton3Click);
    connect(ui->ToolButton6, &QToolButton::clicked, this, &TForm2::ToolButton6Click);
}

TForm2::~TForm2() = default;

void TForm2::setPreview(QWidget& preview) {
    preview_ = &preview;
}

PagePanes TForm2::panes() {
    return {*ui->Memo1, *ui->Image1, *ui->Memo2};
}

PageButtons TForm2::pageButtons() const {
    return {ui->ToolButton1->isEnabled(), ui->ToolButton2->isEnabled()};
}

void TForm2::setPageButtons(PageButtons buttons) {
    ui->ToolButton1->setEnabled(buttons.previousEnabled);
    ui->ToolButton2->setEnabled(buttons.nextEnabled);
}

int TForm2::exec() {
    if (!placed_) {
        const QRect screen = this->screen()->geometry();
        move(std::max(0, (screen.width() - DesignFrameSize.width()) / 2),
             std::max(0, (screen.height() - DesignFrameSize.height()) / 2));
        placed_ = true;
    }
    return QDialog::exec();
}

void TForm2::ShowPage() {
    if (!main_.FileData) return;
    PagePanes panes = this->panes();
    octavue::ShowPage(panes, main_.FileName, *main_.FileData, Pages.PageBytes,
                      main_.displayOptions());
}

void TForm2::movePage(PageMove move) {
    if (!main_.FileData) return; // only while a file is shown
    PageButtons buttons = pageButtons();
    move(*main_.FileData, Pages, buttons);
    setPageButtons(buttons);
    ShowPage();
}

void TForm2::ToolButton4Click() {
    guarded([this] { movePage(moveToStart); });
}

void TForm2::ToolButton1Click() {
    guarded([this] { movePage(movePrevious); });
}

void TForm2::ToolButton2Click() {
    guarded([this] { movePage(moveNext); });
}

void TForm2::ToolButton5Click() {
    guarded([this] { movePage(moveToEnd); });
}

void TForm2::ToolButton3Click() {
    guarded([this] { close(); });
}

void TForm2::ToolButton6Click() {
    guarded([this] { printShownPage(*ui->Memo1, *ui->Memo2); });
}

void TForm2::done(int result) {
    QDialog::done(result);
    // Whichever way the display ends, a preview never outlives it.
    if (preview_ && !preview_->isHidden()) preview_->hide();
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui->Memo1->setFocus(); // the arrow and page keys scroll the text pane
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // The viewer is closed with "Fermer" or its close box only; Escape does nothing here.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QDialog::keyPressEvent(event);
}

} // namespace octavue

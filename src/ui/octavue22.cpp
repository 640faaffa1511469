#include "octavue22.h"

#include "app_error.h"
#include "child_window.h"
#include "drawn_colours.h"
#include "error_box.h"
#include "load_progress.h"
#include "page_display.h"
#include "plated_picture.h"
#include "print_command.h"
#include "resources.h"
#include "screen_fit.h"
#include "ui_octavue22.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace octavue {
namespace {

// The window's outer size as designed; it is centred with it.
constexpr QSize DesignFrameSize(585, 542);
// The colour of the paging pictures and of "Fermer"'s.
constexpr QColor Navy(0, 0, 128);

} // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm2>()),
      print_(std::make_unique<PrintCommand>(showError, this)) {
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

    for (QToolButton* button :
         {ui->ToolButton4, ui->ToolButton1, ui->ToolButton2, ui->ToolButton5, ui->ToolButton3})
        navyPictures_.emplace_back(button, button->icon());
    fitToolBarColours();

    connect(this, &TForm2::loadChanged, this, &TForm2::closeOnFailure, Qt::QueuedConnection);
    connect(ui->ToolButton4, &QToolButton::clicked, this, &TForm2::ToolButton4Click);
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TForm2::ToolButton1Click);
    connect(ui->ToolButton2, &QToolButton::clicked, this, &TForm2::ToolButton2Click);
    connect(ui->ToolButton5, &QToolButton::clicked, this, &TForm2::ToolButton5Click);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TForm2::ToolButton3Click);
    connect(ui->ToolButton6, &QToolButton::clicked, this, &TForm2::ToolButton6Click);
}

TForm2::~TForm2() = default;

bool TForm2::printingEnded() {
    return print_->handOversEnded(PrintCommand::HandOverGrace);
}

PagePanes TForm2::panes() {
    return {*ui->Memo1, *ui->Image1};
}

void TForm2::display(OpenFile& file, DisplayOptions options) {
    file_ = &file;
    options_ = options;
    // Called on a loading thread, once until the news is taken: each notice looks at the load
    // anew. News that came before, a failure among them, is told at once, here.
    const auto changed = [this] { emit loadChanged(); };
    file.FileData.whenChanged(changed);
    const auto lent = qScopeGuard([this] {
        file_->FileData.whenChanged({});
        file_ = nullptr;
    });
    showPage(firstPageListing(file.FileName, file.FileData.bytes(), options_));

    if (!placed_) {
        const QRect screen = this->screen()->geometry();
        move(std::max(0, (screen.width() - DesignFrameSize.width()) / 2),
             std::max(0, (screen.height() - DesignFrameSize.height()) / 2));
        placed_ = true;
    }
    // On a screen smaller than the window, or one it was left partly off, the window lies
    // wholly on it, and a preview inside it wholly in its client area.
    keepOnScreen(*this);
    for (QWidget* child : findChildren<ChildWindow*>(Qt::FindDirectChildrenOnly))
        keepWithin(*child, rect());
    // Each display starts with the arrow and page keys scrolling the text pane. Given here,
    // not on every show event: Qt 6.8 sends one again when a shown window is shown, which
    // would take the focus from the preview.
    ui->Memo1->setFocus();
    if (exec() == LoadFailed) throw AppError(messages::StreamReadError);
}

void TForm2::showPage(PageListing listing) {
    listing_ = std::move(listing);
    PagePanes panes = this->panes();
    showListing(panes, listing_);
    ui->ToolButton1->setEnabled(file_->Pages.buttons.previousEnabled);
    ui->ToolButton2->setEnabled(file_->Pages.buttons.nextEnabled);
}

void TForm2::closeOnFailure() {
    if (!file_) return;
    takeLoadNews();
    if (file_->FileData.failed()) done(LoadFailed);
}

// Before each look at the load: a change after it sends a notice again.
void TForm2::takeLoadNews() {
    if (!file_->FileData.takeNews()) return;
    // The file changed while it loaded: the page shows again, from the file read once more.
    const auto bytes = file_->FileData.bytes();
    showPage(listing_.points == FirstPagePoints
                 ? firstPageListing(file_->FileName, bytes, options_)
                 : laterPageListing(file_->FileName, bytes, file_->Pages, options_));
}

void TForm2::loadRest() {
    if (file_) file_->FileData.loadRest();
}

void TForm2::loadRestOnceShown() {
    shown_.ask([this] { loadRest(); });
}

bool TForm2::waitForPage(const PageState& state) {
    const MemoryStream& bytes = file_->FileData;
    if (bytes.holds(state.start, state.position)) return true;
    loadRest();
    LoadProgress progress(
        this, file_->FileName,
        {.over = [&] { return bytes.failed() || bytes.holds(state.start, state.position); },
         .progress = [&] { return std::pair(bytes.bytesRead(), std::int64_t(bytes.size())); }});
    connect(this, &TForm2::loadChanged, &progress, &LoadProgress::recheck, Qt::QueuedConnection);
    // A notice already on its way was sent before the wait listened: the next change sends one.
    takeLoadNews();
    return progress.waitFor() && !bytes.failed();
}

void TForm2::movePage(PageMove pageMove) {
    if (!file_) return; // only while a file is shown
    const PageState next = pageMove(file_->Pages, file_->FileData.size());
    if (!waitForPage(next)) return; // the page on show stays
    file_->Pages = next;
    showPage(laterPageListing(file_->FileName, file_->FileData.bytes(), file_->Pages, options_));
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
    guarded([this] { reject(); });
}

void TForm2::ToolButton6Click() {
    guarded([this] { print_->start(listing_); });
}

void TForm2::closeEvent(QCloseEvent* event) {
    // The program's own close, when it quits, goes through. "Fermer" and the close box hide the
    // window instead: a closed window loses its native window, which the next file's display
    // would have to make anew before its first page could show.
    if (!event->spontaneous()) return QDialog::closeEvent(event);
    reject();
    event->ignore();
}

void TForm2::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Once the controls inside have taken the new colours, which they do after the window.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &TForm2::fitToolBarColours, Qt::QueuedConnection);
}

void TForm2::fitToolBarColours() {
    for (const auto& [button, picture] : navyPictures_)
        button->setIcon(onFace(picture, button->iconSize(), Navy, faceColours(*button)));
}

void TForm2::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The rest of the file loads once this paint is on screen: its reads would slow it down,
    // and the display server's work too. Asked once the paint has been sent, after this event.
    if (file_) QTimer::singleShot(0, this, &TForm2::loadRestOnceShown);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // The viewer is closed with "Fermer" or its close box only; Escape does nothing here.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QDialog::keyPressEvent(event);
}

} // namespace octavue

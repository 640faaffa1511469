#include "octavue1.h"

#include "apercu.h"
#include "background_load.h"
#include "error_box.h"
#include "file_name.h"
#include "fixed_colours.h"
#include "info.h"
#include "load_progress.h"
#include "loaded_file.h"
#include "octavue22.h"
#include "page_display.h"
#include "resources.h"
#include "screen_fit.h"
#include "ui_octavue1.h"
#include "window_thread.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScopeGuard>

namespace octavue {
namespace {

// The client area below the menu bar, as the window was designed.
constexpr int ClientHeight = 79;
constexpr QColor WindowColour(0xBB, 0xFF, 0xEE);

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()) {
    loadResources();
    ui->setupUi(this);
    move(200, 130);
    fixColours(*ui->centralWidget, QPalette::Window, WindowColour);
    // The caption stays empty, so the window bar shows the application's name: so does a
    // screen reader.
    setAccessibleName(QGuiApplication::applicationDisplayName());
    // The longest item is set a little narrower than the window's font so that it fits its
    // group, whose width is fixed.
    QFont narrower = ui->RadioGroup2Item0->font();
    narrower.setStretch(80);
    ui->RadioGroup2Item0->setFont(narrower);
    resize(width(), menuBar()->sizeHint().height() + ClientHeight);

    // Each radio group's item index is its button's id.
    codeBases_.addButton(ui->RadioGroup1Item0, 0);
    codeBases_.addButton(ui->RadioGroup1Item1, 1);
    charFilters_.addButton(ui->RadioGroup2Item0, 0);
    charFilters_.addButton(ui->RadioGroup2Item1, 1);

    // Queued, so that the menu bar has let go of the item before the dialog and the viewer
    // show: an item whose command runs a modal loop stays highlighted all the while.
    connect(ui->Nouveaufichier1, &QAction::triggered, this, &TForm1::Nouveaufichier1Click,
            Qt::QueuedConnection);
    connect(ui->Quitter1, &QAction::triggered, this, &TForm1::Quitter1Click);
    ui->Label1->installEventFilter(this);

    // The other windows, after this one: the viewer, the info window, the preview.
    Form2 = std::make_unique<TForm2>(this);
    Form3 = std::make_unique<TForm3>(this);
    Form4 = std::make_unique<TForm4>(*Form2);
}

TForm1::~TForm1() = default;

DisplayOptions TForm1::displayOptions() const {
    return {codeBaseFromItem(codeBases_.checkedId()), charFilterFromItem(charFilters_.checkedId())};
}

std::optional<std::string> TForm1::OpenDialog1Execute() {
    return OpenDialog1.Execute(file_.FileName);
}

void TForm1::Nouveaufichier1Click() {
    guarded([this] {
        if (const auto path = OpenDialog1Execute()) openPath(*path);
    });
}

void TForm1::openPath(const std::string& path) {
    PagePanes panes = Form2->panes();
    clearPanes(panes, FirstPagePoints);
    file_.FileName = path;

    auto loaded = loadInBackground(file_.FileName);
    if (!loaded) return; // cancelled: back to the main window, with nothing to say
    if (loaded->picture) Form4->ShowPreview(std::move(*loaded->picture));
    file_.FileData = std::move(loaded->FileData);
    // The bytes live as long as this display of the viewer, and the preview with them.
    const auto endDisplay = qScopeGuard([this] {
        file_.FileData = MemoryStream();
        Form4->hide();
    });

    const std::int32_t FileSize = file_.FileData.size();
    file_.Pages = openedState(file_.Pages, FileSize);
    Form2->setWindowTitle(QString::fromStdString(readableName(file_.FileName)) + u' ' +
                          QString::number(FileSize) + QStringLiteral("  octets"));
    Form2->display(file_, displayOptions());
}

std::optional<LoadedFile> TForm1::loadInBackground(const std::string& path) {
    const auto load = BackgroundLoad::start(path);
    const LoadControl& control = load->control();
    LoadProgress progress(
        this, path,
        {.over = [&] { return load->ended(); },
         .progress = [&] { return std::pair(control.bytesRead(), control.total()); }});
    // Told on the loading thread; delivered here, unless the progress is gone by then.
    load->whenEnded(noticeOnWindowThread(progress, [&progress] { progress.recheck(); }));
    const auto stopListening = qScopeGuard([&] { load->whenEnded({}); });
    if (!progress.waitFor()) {
        // The load stops at its next read and frees its memory when it has.
        load->control().cancel();
        return std::nullopt;
    }
    try {
        return load->take();
    } catch (const LoadCancelled&) {
        return std::nullopt;
    }
}

void TForm1::Quitter1Click() {
    guarded([this] { close(); });
}

void TForm1::Label1Click() {
    guarded([this] {
        keepOnScreen(*Form3);
        Form3->exec();
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label1Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace octavue

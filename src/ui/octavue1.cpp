#include "octavue1.h"

#include "apercu.h"
#include "error_box.h"
#include "file_name.h"
#include "info.h"
#include "octavue22.h"
#include "page_display.h"
#include "paging.h"
#include "resources.h"
#include "ui_octavue1.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopeGuard>

namespace octavue {
namespace {

// A radio group's selected item, counted in the order its items were made; -1 when none is.
int itemIndex(const QGroupBox& group) {
    const auto items = group.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return int(i);
    return -1;
}

// The client area below the menu bar, as the window was designed.
constexpr int ClientHeight = 79;

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()) {
    loadResources();
    ui->setupUi(this);
    move(200, 130);
    // The caption stays empty, so the window bar shows the application's name: so does a
    // screen reader.
    setAccessibleName(QGuiApplication::applicationDisplayName());
    // The longest item is set a little narrower than the window's font so that it fits its
    // group, whose width is fixed.
    QFont narrower = ui->RadioGroup2Item0->font();
    narrower.setStretch(80);
    ui->RadioGroup2Item0->setFont(narrower);
    resize(width(), menuBar()->sizeHint().height() + ClientHeight);
    // Queued, so that the menu bar has let go of the item before the dialog and the viewer
    // show: an item whose command runs a modal loop stays highlighted all the while.
    connect(ui->Nouveaufichier1, &QAction::triggered, this, &TForm1::Nouveaufichier1Click,
            Qt::QueuedConnection);
    connect(ui->Quitter1, &QAction::triggered, this, &TForm1::Quitter1Click);
    ui->Label1->installEventFilter(this);
}

TForm1::~TForm1() = default;

void TForm1::attach(TForm2& viewer, TForm3& info, TForm4& preview) {
    Form2 = &viewer;
    Form3 = &info;
    Form4 = &preview;
}

DisplayOptions TForm1::displayOptions() const {
    return {codeBaseFromItem(itemIndex(*ui->RadioGroup1)),
            charFilterFromItem(itemIndex(*ui->RadioGroup2))};
}

std::optional<std::string> TForm1::OpenDialog1Execute() {
    return OpenDialog1.Execute(FileName);
}

void TForm1::Nouveaufichier1Click() {
    guarded([this] {
        if (const auto path = OpenDialog1Execute()) openFile(*path);
    });
}

void TForm1::openFile(const std::string& path) {
    PagePanes panes = Form2->panes();
    prepareCharPane(panes, FirstPagePoints);
    panes.Memo1.clear();
    FileName = path;
    const bool bitmap = isBitmapName(FileName);
    if (bitmap) Form4->ShowPreview(FileName);

    // Freed when the viewer closes, and as soon as anything fails.
    FileData = std::make_unique<MemoryStream>();
    const auto freeFileData = qScopeGuard([this] { FileData.reset(); });
    try {
        FileData->loadFromFile(FileName);
    } catch (...) {
        // A preview set up for this file must not show at a later opening.
        if (bitmap) Form4->hide();
        throw;
    }
    FileSize = FileData->size();

    const FirstPage page = firstPageOf(FileSize);
    Form2->setPageButtons(page.buttons);
    renderFirstPage(panes, FileName, *FileData, page, displayOptions());
    Form2->setWindowTitle(QFile::decodeName(FileName.c_str()) + u' ' +
                          QString::number(FileData->size()) + QStringLiteral("  octets"));
    Form2->exec();
}

void TForm1::Quitter1Click() {
    guarded([this] { close(); });
}

void TForm1::Label1Click() {
    guarded([this] { Form3->exec(); });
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

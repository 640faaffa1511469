#include "info.h"

#include "fixed_colours.h"
#include "resources.h"
#include "ui_info.h"

#include <QKeyEvent>

namespace octavue {
namespace {

constexpr QColor MemoColour(0, 128, 128);

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm3>()) {
    loadResources();
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMinMaxButtonsHint); // the usual title-bar buttons
    move(153, 249);
    // The window's own colour is the system's; the memo's teal is the layout's.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    fixColours(*ui->Memo1, QPalette::Base, MemoColour);
    ui->BitBtn1->raise(); // it lies over the lower right of the memo
    ui->Memo1->installEventFilter(this);
}

TForm3::~TForm3() = default;

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui->Memo1->setFocus();
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return event->accept(); // Escape does nothing
    QDialog::keyPressEvent(event);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    // The memo keeps Enter for itself, so it does not press OK.
    if (watched == ui->Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace octavue

#include "apercu.h"

#include "apercu_picture.h"
#include "app_error.h"
#include "bmp_layout.h"
#include "drawn_colours.h"
#include "error_box.h"
#include "ui_apercu.h"

#include <QPainter>
#include <QShowEvent>

namespace octavue {
namespace {

// The window's place in the viewer's client area and its outer size, frame and caption bar
// included, as designed.
constexpr QPoint DesignPlace(356, 188);
constexpr QSize DesignSize(205, 192);

constexpr const char* NoResources = "Plus de ressources système";

void setCaption(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize(); // labels size themselves to their text
}

QString points(int count) {
    return QString::number(count) + QStringLiteral(" points");
}

// A white surface of `size`; the enlargement of a large picture can be refused. Its size is
// held to the decoder's own pixel limit, so that it never takes more than 1 GiB.
QImage whiteSurface(QSize size) {
    if (qint64(size.width()) * size.height() > MaxBitmapPixels) throw AppError(NoResources);
    QImage surface(size, QImage::Format_RGB32);
    if (size.isEmpty()) return surface;
    if (surface.isNull()) throw AppError(NoResources);
    surface.fill(Qt::white);
    return surface;
}

} // namespace

TForm4::TForm4(QWidget& viewer) : ui(std::make_unique<Ui::TForm4>()), viewer_(&viewer) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Aperçu"));
    setAccessibleName(windowTitle()); // a child widget: screen readers do not read its title
    resize(DesignSize);
    auto* client = new QWidget;
    ui->setupUi(client);
    setFont(client->font()); // the layout's, for the caption too
    // The texts keep to their designed places only with the font set a little narrower.
    QFont narrower = client->font();
    narrower.setStretch(80);
    client->setFont(narrower);
    for (QLabel* label : client->findChildren<QLabel*>()) label->adjustSize();
    setContents(client);
    fitTextColours();
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TForm4::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TForm4::SpeedButton2Click);
}

TForm4::~TForm4() = default;

void TForm4::ShowPreview(Picture picture) {
    const int width = picture.bitmap.width, height = picture.bitmap.height;
    const QString depth = QString::fromStdString(picture.depthText);

    ui->Image1->setPicture(imageOf(std::move(picture.bitmap)));
    if (width > 0 && height > 0) ui->Image1->resize(width, height);
    setCaption(*ui->Label1, depth);
    setCaption(*ui->Label5, points(width));
    setCaption(*ui->Label6, points(height));

    if (!placed_) {
        setParent(viewer_); // a child widget from now on, drawn inside the viewer
        move(DesignPlace);
        placed_ = true;
    }
    raise();
    show(); // comes into view with the viewer
    fitContents();
}

void TForm4::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // A restore of the minimized viewer is no new showing.
    if (!event->spontaneous()) FormShow();
}

void TForm4::changeEvent(QEvent* event) {
    ChildWindow::changeEvent(event);
    // Once the controls inside have taken the new colours, which they do after the window.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &TForm4::fitTextColours, Qt::QueuedConnection);
}

void TForm4::fitTextColours() {
    // The labels lie on the window's button-face ground, so they write in the colour a palette
    // pairs with it (button text).
    for (QLabel* label : findChildren<QLabel*>())
        keepTextReadable(*label, label->foregroundRole(), {palette().color(QPalette::Button)});
}

void TForm4::FormShow() {
    ui->Image2->hide();
    setEnlarged(false);
}

void TForm4::SpeedButton1Click() {
    guarded([this] {
        const QSize size = ui->Image1->size() * ZoomFactor;
        ui->Image2->resize(size);
        QImage surface = whiteSurface(size);
        if (!ui->Image1->picture().isNull() && !surface.isNull()) {
            QPainter painter(&surface);
            // Without smoothing each pixel becomes a block of ZoomFactor × ZoomFactor.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRect(QPoint(0, 0), size), ui->Image1->picture());
        }
        ui->Image2->setPicture(std::move(surface));
        ui->Image2->show();
        setEnlarged(true);
    });
}

void TForm4::SpeedButton2Click() {
    guarded([this] {
        ui->Image2->resize(ui->Image1->size());
        ui->Image2->hide();
        setEnlarged(false);
    });
}

void TForm4::setEnlarged(bool enlarged) {
    ui->SpeedButton1->setEnabled(!enlarged);
    ui->SpeedButton2->setEnabled(enlarged);
    fitContents();
}

} // namespace octavue

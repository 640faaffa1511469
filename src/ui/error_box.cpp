#include "error_box.h"

#include "error_box_text.h"
#include "file_name.h"
#include "screen_fit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <exception>
#include <new>

namespace octavue {
namespace {

// The platform's own text for memory running out.
constexpr const char* OutOfMemory = "Mémoire insuffisante";

// Qt's message box widens its text up to half the screen, 500 pixels at most.
constexpr int UsualBoxWidth = 500;

// Qt's message box, whose text wraps inside a word where it must and which lies wholly on its
// screen. Qt's own text label breaks lines at blanks only, so a long path ran past the box's
// edge: the label stays, hidden, as the box's text, and the text shown takes its place.
class ErrorMessageBox : public QMessageBox {
  public:
    ErrorMessageBox(const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                      QMessageBox::Ok, parent) {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!label || !grid || grid->indexOf(label) < 0) return; // another make: left as it is
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        text_ = new ErrorBoxText(text, label->font(), this);
        grid->addWidget(text_, row, column, rows, columns, label->alignment());
        label->hide();
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box for Qt's label
        if (text_) fitToScreen();
    }

  private:
    void fitToScreen() {
        const QRect screenArea = screen()->availableGeometry();
        const QSize frame = windowFrame(*this);
        layout()->activate();
        const QSize around = size() - text_->size();
        const int usualWidth = std::min(screenArea.width() / 2, UsualBoxWidth) - around.width();
        text_->fitWithin(screenArea.size() - frame - around, usualWidth);
        const QPoint centre = frameGeometry().center(); // where Qt put the box
        setFixedSize(around + text_->size());
        placeWithin(*this, frame, screenArea, centre);
    }

    ErrorBoxText* text_ = nullptr;
};

} // namespace

QString errorBoxText(const QString& message) {
    if (message.isEmpty() || message.back() <= u'.') return message;
    return message + u'.';
}

void showErrorBox(const QString& message) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    ErrorMessageBox box(errorBoxText(message), parent);
    box.exec();
}

void showCurrentError() noexcept {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            showErrorBox(QString::fromUtf8(OutOfMemory));
        } catch (const std::exception& error) {
            // A message may hold a path, whose bytes show as every name does.
            showErrorBox(QString::fromStdString(readableName(error.what())));
        } catch (...) {
            showErrorBox(QString());
        }
    } catch (...) {
        // Not even the box could be shown: the program goes on without it.
    }
}

void showError(std::exception_ptr failure) noexcept {
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        showCurrentError();
    }
}

} // namespace octavue

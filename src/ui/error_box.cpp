#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <new>

namespace octavue {
namespace {

// The platform's own text for memory running out.
constexpr const char* OutOfMemory = "Mémoire insuffisante";

} // namespace

QString errorBoxText(const QString& message) {
    if (message.isEmpty() || message.back() <= u'.') return message;
    return message + u'.';
}

void showErrorBox(const QString& message) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    errorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}

void showCurrentError() noexcept {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            showErrorBox(QString::fromUtf8(OutOfMemory));
        } catch (const std::exception& error) {
            showErrorBox(QString::fromUtf8(error.what()));
        } catch (...) {
            showErrorBox(QString());
        }
    } catch (...) {
        // Not even the box could be shown: the program goes on without it.
    }
}

} // namespace octavue

#include "apercu.h"

namespace octavue {

TForm4::TForm4(QWidget& viewer) : viewer_(&viewer) {}

void TForm4::ShowPreview(const std::string&) {}

} // namespace octavue

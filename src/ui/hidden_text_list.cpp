/*
 * Hides the list explicitly, so showing its parent leaves it hidden.
 */
#include "hidden_text_list.h"

namespace octavue {

HiddenTextList::HiddenTextList(QWidget* parent) : QWidget(parent) {
    hide();
}

} // namespace octavue

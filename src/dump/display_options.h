#pragma once

#include <cstdint>

namespace octavue {

// How byte codes are written in the text pane.
enum class CodeBase { Hexadecimal, Decimal };

// Which bytes the character pane shows as characters.
enum class CharFilter { HideControls, ShowAll };

struct DisplayOptions {
    CodeBase codeBase = CodeBase::Hexadecimal;
    CharFilter charFilter = CharFilter::HideControls;
};

// The main window's radio groups give item indexes: item 0 is hexadecimal, anything else
// decimal; for the filter, 0 or less (no selection) hides control characters.
constexpr CodeBase codeBaseFromItem(int itemIndex) {
    return itemIndex == 0 ? CodeBase::Hexadecimal : CodeBase::Decimal;
}
constexpr CharFilter charFilterFromItem(int itemIndex) {
    return itemIndex <= 0 ? CharFilter::HideControls : CharFilter::ShowAll;
}

// A byte shows as a character only when it is above this value.
constexpr std::uint8_t ControlThreshold(CharFilter filter) {
    return filter == CharFilter::HideControls ? 31 : 0;
}

} // namespace octavue

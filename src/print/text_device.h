#pragma once

#include <string_view>

namespace octavue {

// A text output that lines are written to, such as the printer's.
class TextDevice {
  public:
    virtual ~TextDevice() = default;
    // Begins the output. Throws AppError, and then begins nothing.
    virtual void open() = 0;
    // Adds UTF-8 text to the current line.
    virtual void write(std::string_view utf8) = 0;
    virtual void endLine() = 0;
    // Sets what is pending and ends the output.
    virtual void close() = 0;
    // Throws AppError "Erreur E/S %d" when an output error is pending, and clears it.
    virtual void check() = 0;
};

} // namespace octavue

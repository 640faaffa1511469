#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace octavue {

// The one error type of the program: its what() is the message the user reads in the error
// box, already in French. Every handler catches it and shows it; nothing else is reported.
class AppError : public std::runtime_error {
  public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

namespace messages {
inline constexpr const char* CannotOpenFile = "Impossible d'ouvrir le fichier %s";
inline constexpr const char* OutOfStreamMemory =
    "Plus de mémoire lors de l'expansion du flux mémoire";
inline constexpr const char* StreamReadError = "Erreur de lecture du flux";
inline constexpr const char* BadBitmap = "Image bitmap incorrecte";
} // namespace messages

// A message from its pattern: each "%s" or "%d" field, in order, gets the next argument.
std::string formatMessage(std::string_view pattern,
                          std::initializer_list<std::string_view> arguments);

} // namespace octavue

#pragma once

#include <stdexcept>
#include <string>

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

// Replaces the first "%s" of a message pattern by its argument.
std::string formatMessage(std::string pattern, const std::string& argument);

} // namespace octavue

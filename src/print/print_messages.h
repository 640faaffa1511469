#pragma once

#include <string>

namespace octavue {

namespace messages {
inline constexpr const char* NoDefaultPrinter = "Aucune imprimante par défaut sélectionnée";
inline constexpr const char* InvalidPrinter = "Imprimante sélectionnée incorrecte";
inline constexpr const char* SystemFailure = "Erreur Win32.  Code : %d.\n%s";
inline constexpr const char* UnknownSystemFailure = "Une fonction de l'API Win32 a échoué";
inline constexpr const char* PrintingInProgress = "Impression en cours";
inline constexpr const char* OutputError = "Erreur E/S %d";
} // namespace messages

// The message for a failure of the system's services: errno `code` and its description, or
// the general text when there is no number.
std::string systemFailureMessage(int code);

// The message for a pending output error `code`.
std::string outputErrorMessage(int code);

} // namespace octavue

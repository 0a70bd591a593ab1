#include <string.h>

#include "vitrine/process.hpp"

namespace vitrine::process {

std::string os_error_text(int error_number) {
    char buffer[256];
    // The GNU strerror_r, which returns the text (not always in buffer).
    const char* message = strerror_r(error_number, buffer, sizeof buffer);
    return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace vitrine::process

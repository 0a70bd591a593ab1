#pragma once

#include "vitrine/app.hpp"

namespace orvan_test {

// A builder holding the application's real context and command handler.
vitrine::Builder shell_builder();

}  // namespace orvan_test

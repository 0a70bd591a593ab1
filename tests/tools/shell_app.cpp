#include "shell_app.hpp"

#include "orvan/config/app_context.hpp"
#include "shell/dispatcher.hpp"
#include "vitrine/invocation.hpp"

namespace orvan_test {

vitrine::Builder shell_builder() {
    vitrine::Builder builder;
    builder.context(orvan::config::build_app_context());
    builder.invoke_handler(orvan::app_invoke_handler);
    return builder;
}

}  // namespace orvan_test

#pragma once

// Everything an application of the framework uses.
#include "vitrine/app.hpp"
#include "vitrine/context.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/page_api.hpp"
#include "vitrine/webview.hpp"
#include "vitrine/window.hpp"

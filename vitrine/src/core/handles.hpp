#pragma once

#include <memory>
#include <string>
#include <utility>

#include "vitrine/app.hpp"
#include "vitrine/webview.hpp"
#include "vitrine/window.hpp"

namespace vitrine::detail {

class AppCore;
class WindowBackend;

// The one way the framework makes the handles a program holds; their
// constructors are private, so a program only gets them from the framework.
struct Handles {
    static App app(std::shared_ptr<AppCore> core) { return App(std::move(core)); }
    static Window window(std::shared_ptr<AppCore> core, std::weak_ptr<WindowBackend> backend,
                         std::string label) {
        return Window(std::move(core), std::move(backend), std::move(label));
    }
    static WebView webview(std::shared_ptr<AppCore> core, std::weak_ptr<WindowBackend> backend,
                           std::string label) {
        return WebView(std::move(core), std::move(backend), std::move(label));
    }
};

}  // namespace vitrine::detail

#include <cmath>

#include "plugins/core_plugins.hpp"
#include "plugins/table_plugin.hpp"
#include "vitrine/context.hpp"
#include "vitrine/page_api.hpp"

namespace vitrine::detail {
namespace {

// The window a window command is about: the one named by "label", or the
// calling window.
support::Expected<Window> target_window(const Invocation& inv) {
    auto label = inv.optional_text("label");
    if (!label) {
        return support::unexpected(label.error());
    }
    if (!*label) {
        return inv.window();
    }
    if (auto window = inv.app().window(**label)) {
        return *window;
    }
    return support::unexpected("window `" + **label + "` not found");
}

template <class Getter>
PluginCommand window_getter(Getter getter) {
    return [getter](const Invocation& inv) -> support::Expected<nlohmann::json> {
        auto window = target_window(inv);
        if (!window) {
            return support::unexpected(window.error());
        }
        auto value = getter(*window);
        if (!value) {
            return support::unexpected(value.error());
        }
        return nlohmann::json(*value);
    };
}

// Sizes go to the page in physical pixels, as integers.
support::Expected<nlohmann::json> physical_inner_size(const Window& window) {
    auto size = window.inner_size();
    if (!size) {
        return support::unexpected(size.error());
    }
    auto scale = window.scale_factor();
    if (!scale) {
        return support::unexpected(scale.error());
    }
    return nlohmann::json{{"width", std::lround(size->width * *scale)},
                          {"height", std::lround(size->height * *scale)}};
}

}  // namespace

std::unique_ptr<Plugin> window_plugin() {
    std::map<std::string, PluginCommand, std::less<>> commands;
    commands["title"] = window_getter([](const Window& w) { return w.title(); });
    commands["is_maximized"] = window_getter([](const Window& w) { return w.is_maximized(); });
    commands["is_fullscreen"] = window_getter([](const Window& w) { return w.is_fullscreen(); });
    commands["is_focused"] = window_getter([](const Window& w) { return w.is_focused(); });
    commands["is_visible"] = window_getter([](const Window& w) { return w.is_visible(); });
    commands["is_decorated"] = window_getter([](const Window& w) { return w.is_decorated(); });
    commands["is_resizable"] = window_getter([](const Window& w) { return w.is_resizable(); });
    commands["scale_factor"] = window_getter([](const Window& w) { return w.scale_factor(); });
    commands["inner_size"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        auto window = target_window(inv);
        if (!window) {
            return support::unexpected(window.error());
        }
        return physical_inner_size(*window);
    };
    commands["get_all_windows"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        nlohmann::json labels = nlohmann::json::array();
        for (const auto& w : inv.app().windows()) {
            labels.push_back(w.label());
        }
        return labels;
    };
    return std::make_unique<TablePlugin>("window", std::move(commands));
}

std::unique_ptr<Plugin> webview_plugin() {
    std::map<std::string, PluginCommand, std::less<>> commands;
    commands["get_all_webviews"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        nlohmann::json views = nlohmann::json::array();
        for (const auto& w : inv.app().windows()) {
            views.push_back({{"label", w.label()}, {"windowLabel", w.label()}});
        }
        return views;
    };
    return std::make_unique<TablePlugin>("webview", std::move(commands));
}

std::unique_ptr<Plugin> app_plugin() {
    std::map<std::string, PluginCommand, std::less<>> commands;
    commands["name"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        return nlohmann::json(inv.app().context().package.name);
    };
    commands["version"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        const SemVer& v = inv.app().context().package.version;
        std::string text =
            std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
        if (!v.pre_release.empty()) {
            text += "-" + v.pre_release;
        }
        if (!v.build.empty()) {
            text += "+" + v.build;
        }
        return nlohmann::json(text);
    };
    commands["identifier"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        return nlohmann::json(inv.app().context().config.identifier);
    };
    commands["vitrine_version"] = [](const Invocation&) -> support::Expected<nlohmann::json> {
        return nlohmann::json(std::string(framework_version()));
    };
    // The program does not know how it was packaged.
    commands["bundle_type"] = [](const Invocation&) -> support::Expected<nlohmann::json> {
        return nlohmann::json(nullptr);
    };
    commands["supports_multiple_windows"] =
        [](const Invocation&) -> support::Expected<nlohmann::json> { return nlohmann::json(true); };
    return std::make_unique<TablePlugin>("app", std::move(commands));
}

}  // namespace vitrine::detail

/*
 * Registers the manifests of the framework's built-in plugins and the core manifest that ties them
 * together. A static table splits the commands of a plugin into those its default set allows and
 * those it leaves out. Both groups get allow and deny permissions through manifest_for_commands,
 * and the default set then lists the allow identifiers of the first group. The core manifest holds
 * no permissions itself; its default set refers to the plugins' default sets by key.
 */
#include "vitrine/acl/framework_manifests.hpp"

#include <string>
#include <vector>

namespace vitrine::acl {

namespace {

// One plugin's commands: those its default set allows, in the set's order,
// and those it leaves out.
struct PluginCommands {
    std::string_view plugin;
    std::vector<std::string_view> in_default;
    // These commands still get allow and deny permissions, but the default set does not name them.
    // For window, "title" is covered by the default set while "set_title" needs "allow-set-title"
    // from elsewhere.
    std::vector<std::string_view> outside_default;
};

std::vector<PluginCommands> plugin_commands() {
    // A command belongs in one of the two lists, not both: the first list grants it by default,
    // the second merely makes its permissions exist. An empty second list, as for "event", means
    // the default set allows the plugin's whole command list.
    return {
        {"app",
         {"version", "name", kFrameworkVersionCommand, "identifier", "bundle_type",
          "register_listener", "remove_listener", "supports_multiple_windows"},
         {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
          "remove_data_store", "set_app_theme", "set_dock_visibility"}},
        {"event", {"listen", "unlisten", "emit", "emit_to"}, {}},
        {"image", {"new", "from_bytes", "from_path", "rgba", "size"}, {}},
        {"menu",
         {"new",
          "append",
          "prepend",
          "insert",
          "remove",
          "remove_at",
          "items",
          "get",
          "popup",
          "create_default",
          "set_as_app_menu",
          "set_as_window_menu",
          "text",
          "set_text",
          "is_enabled",
          "set_enabled",
          "set_accelerator",
          "set_as_windows_menu_for_nsapp",
          "set_as_help_menu_for_nsapp",
          "is_checked",
          "set_checked",
          "set_icon"},
         {}},
        {"path",
         {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
          "is_absolute"},
         {}},
        {"resources", {"close"}, {}},
        {"tray",
         {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
          "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
          "set_show_menu_on_left_click"},
         {}},
        {"webview",
         {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"},
         {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
          "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
          "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
          "webview_hide", "webview_show"}},
        {"window",
         {"get_all_windows",    "scale_factor",
          "inner_position",     "outer_position",
          "inner_size",         "outer_size",
          "is_fullscreen",      "is_minimized",
          "is_maximized",       "is_focused",
          "is_decorated",       "is_resizable",
          "is_maximizable",     "is_minimizable",
          "is_closable",        "is_visible",
          "is_enabled",         "title",
          "current_monitor",    "primary_monitor",
          "monitor_from_point", "available_monitors",
          "cursor_position",    "theme",
          "is_always_on_top",   "activity_name",
          "scene_identifier",   "internal_toggle_maximize"},
         {"center",
          "close",
          "create",
          "destroy",
          "hide",
          "maximize",
          "minimize",
          "request_user_attention",
          "set_always_on_bottom",
          "set_always_on_top",
          "set_background_color",
          "set_badge_count",
          "set_badge_label",
          "set_closable",
          "set_content_protected",
          "set_cursor_grab",
          "set_cursor_icon",
          "set_cursor_position",
          "set_cursor_visible",
          "set_decorations",
          "set_effects",
          "set_enabled",
          "set_focus",
          "set_focusable",
          "set_fullscreen",
          "set_icon",
          "set_ignore_cursor_events",
          "set_max_size",
          "set_maximizable",
          "set_min_size",
          "set_minimizable",
          "set_overlay_icon",
          "set_position",
          "set_progress_bar",
          "set_resizable",
          "set_shadow",
          "set_simple_fullscreen",
          "set_size",
          "set_size_constraints",
          "set_skip_taskbar",
          "set_theme",
          "set_title",
          "set_title_bar_style",
          "set_visible_on_all_workspaces",
          "show",
          "start_dragging",
          "start_resize_dragging",
          "toggle_maximize",
          "unmaximize",
          "unminimize"}},
    };
}

// The order in which the core default set gathers the plugins' sets.
constexpr std::string_view kCoreDefaultOrder[] = {"path",  "event",     "window", "webview", "app",
                                                  "image", "resources", "menu",   "tray"};

// Joins the core key and the plugin name with a colon. command_key strips a leading "core:" from
// manifest keys, so the shape built here has to stay in step with it.
std::string manifest_key_of(std::string_view plugin) {
    std::string key(kCoreManifestKey);
    key += ':';
    key += plugin;
    return key;
}

AclManifest plugin_manifest(const PluginCommands& plugin) {
    // Works on a copy holding both groups, because permissions are generated for the full command
    // list while the default set below is filled from in_default alone.
    std::vector<std::string_view> commands = plugin.in_default;
    commands.insert(commands.end(), plugin.outside_default.begin(), plugin.outside_default.end());
    AclManifest manifest = manifest_for_commands(commands);
    AclPermissionSet set{
        .identifier = std::string(kDefaultSetIdentifier), .description = "", .permissions = {}};
    for (const auto command : plugin.in_default) {
        // Uses the same function that named the permission in manifest_for_commands, so the
        // reference and the map key agree: "scale_factor" becomes "allow-scale-factor" in both
        // places.
        set.permissions.push_back(allow_identifier(command));
    }
    manifest.default_set = std::move(set);
    return manifest;
}

// Goes by kCoreDefaultOrder and not by the command table. A plugin added to the table alone would
// get its own manifest, but the core default set would not include it, so a new plugin needs an
// entry in both.
AclManifest core_manifest() {
    AclPermissionSet set{
        .identifier = std::string(kDefaultSetIdentifier), .description = "", .permissions = {}};
    for (const auto plugin : kCoreDefaultOrder) {
        // The entry names another manifest's set and not a permission: the plugin's manifest key,
        // a colon, then the default set identifier.
        set.permissions.push_back(manifest_key_of(plugin) + ':' +
                                  std::string(kDefaultSetIdentifier));
    }
    AclManifest manifest;
    manifest.default_set = std::move(set);
    return manifest;
}

}  // namespace

// Existing entries under the same keys are replaced, so calling this again gives the same result,
// and a manifest stored earlier under a core key is lost. Other keys in the map stay untouched.
void add_framework_manifests(ManifestMap& into) {
    into.insert_or_assign(std::string(kCoreManifestKey), core_manifest());
    for (const auto& plugin : plugin_commands()) {
        into.insert_or_assign(manifest_key_of(plugin.plugin), plugin_manifest(plugin));
    }
}

}  // namespace vitrine::acl

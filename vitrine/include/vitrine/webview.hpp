#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "support/expected.hpp"

namespace vitrine {

namespace detail {
class AppCore;
class WindowBackend;
struct Handles;
}  // namespace detail

// Why a top-level navigation failed. The numbering is fixed (pages and logs
// show the number), so never reorder it.
enum class WebErrorStatus : int {
    Unknown = 0,
    CertificateCommonNameIsIncorrect = 1,
    CertificateExpired = 2,
    ClientCertificateContainsErrors = 3,
    CertificateRevoked = 4,
    CertificateIsInvalid = 5,
    ServerUnreachable = 6,
    Timeout = 7,
    ErrorHttpInvalidServerResponse = 8,
    ConnectionAborted = 9,
    ConnectionReset = 10,
    Disconnected = 11,
    CannotConnect = 12,
    HostNameNotResolved = 13,
    OperationCanceled = 14,
    RedirectFailed = 15,
    UnexpectedError = 16,
    ValidAuthenticationCredentialsRequired = 17,
    ValidProxyAuthenticationRequired = 18,
};

// A failed main-frame load.
struct LoadFailure {
    std::string uri;
    WebErrorStatus status = WebErrorStatus::Unknown;
};

// Called on the event-loop thread for every failed main-frame load; `view`
// is the web view that failed.
class WebView;
using LoadFailedHandler = std::function<void(WebView& view, const LoadFailure& failure)>;

// A handle to the web view of a window: cheap to copy, usable from any
// thread (operations from other threads are carried out on the event loop
// and waited for). Every operation fails with a text once the window is gone.
class WebView {
  public:
    const std::string& label() const { return label_; }

    support::Expected<void> navigate(std::string_view url) const;
    // The URL of the page the web view shows now, as WebKit reports it.
    support::Expected<std::string> current_url() const;
    support::Expected<void> reload() const;
    // Cookies, local storage, IndexedDB, caches: everything the web view's
    // data manager holds. Returns once the request is made.
    support::Expected<void> clear_all_browsing_data() const;
    // Runs `script` in the top frame's page world; its result is not read.
    support::Expected<void> evaluate_script(std::string_view script) const;
    // Shows `html` as a document whose URL is `base_uri`.
    support::Expected<void> load_html(std::string_view html, std::string_view base_uri) const;
    // Installs the handler for failed main-frame loads, replacing any earlier
    // one; while one is installed the built-in error page is not shown.
    support::Expected<void> on_load_failed(LoadFailedHandler handler) const;

  private:
    friend struct detail::Handles;
    WebView(std::shared_ptr<detail::AppCore> app, std::weak_ptr<detail::WindowBackend> backend,
            std::string label)
        : app_(std::move(app)), backend_(std::move(backend)), label_(std::move(label)) {}

    std::shared_ptr<detail::AppCore> app_;
    std::weak_ptr<detail::WindowBackend> backend_;
    std::string label_;
};

}  // namespace vitrine

// The sign-in HTTP client on libcurl: one easy handle per client, TLS
// verification always on, a connect limit, a limit for the reply head and a
// separate one for a 2xx body counted from the end of the head.

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "shared_signin/net.hpp"
#include "support/build_settings.hpp"

namespace orvan::signin {
namespace {

using Clock = std::chrono::steady_clock;

// 1 << 20 is 1,048,576 bytes; a body of exactly that size is still accepted.
constexpr std::size_t kMaxBodyBytes = 1 << 20;  // replies are a few small fields

void init_curl_once() {
    // Clients may be built on several threads; the flag lets one of them run the global set-up
    // while the others wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A value the HTTP header grammar allows: no control bytes but tab.
bool is_valid_header_value(std::string_view value) {
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7f) {
            return false;
        }
    }
    return true;
}

// The state of one request, shared by the three callbacks below. It sits on the stack of post(),
// which is enough because curl_easy_perform returns only when the transfer is over.
struct Transfer {
    CURL* curl = nullptr;
    bool read_body = true;
    // The head limit counts from here, so it includes connecting and sending the request.
    Clock::time_point started = Clock::now();
    bool head_done = false;
    Clock::time_point head_at{};
    long status = 0;
    bool stop = false;  // the body is not wanted
    bool body_too_large = false;
    std::string body;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // libcurl passes one header line per call; the empty line marks the end of a head.
    const bool blank =
        (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
    if (blank) {
        long code = 0;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 200) {  // a 1xx head is followed by the real one
            t->head_done = true;
            t->head_at = Clock::now();
            t->status = code;
            // Only a 2xx body is read, and only if the request wants it. A 404 keeps its status
            // but sets stop.
            t->stop = !t->read_body || code < 200 || code > 299;
        }
    }
    // Any other count would make libcurl abort the transfer.
    return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Failing the write is how the transfer is cut off; post() still returns the status, because
    // the head is complete by then.
    if (t->stop) {
        return CURL_WRITEFUNC_ERROR;
    }
    // Tested before appending, so the buffer never grows past the cap; pieces received earlier
    // stay in it.
    if (t->body.size() + length > kMaxBodyBytes) {
        t->body_too_large = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body.append(data, length);
    return length;
}

// libcurl calls this regularly, also while no data arrives, and a nonzero result aborts the
// transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    const auto now = Clock::now();
    // Ends an unwanted reply even if its body bytes are slow to come.
    if (t->stop) {
        return 1;
    }
    // Two clocks in turn: until the final head is in, time runs from the start of the request;
    // afterwards it runs anew from the head.
    if (!t->head_done) {
        return now - t->started >= kReplyHeadTimeout ? 1 : 0;
    }
    return now - t->head_at >= kReplyBodyTimeout ? 1 : 0;
}

}  // namespace

// Owns the easy handle, so destroying or replacing a client frees it exactly once.
struct SigninHttpClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl != nullptr)
            curl_easy_cleanup(curl);
    }
};

SigninHttpClient::SigninHttpClient() : handle_(std::make_unique<Handle>()) {
    init_curl_once();
    handle_->curl = curl_easy_init();
    if (handle_->curl == nullptr) {
        std::fputs("Client::new()\n", stderr);
        std::abort();
    }
}

// Defaulted here rather than in the class because unique_ptr needs the complete Handle type to
// delete it.
SigninHttpClient::~SigninHttpClient() = default;
SigninHttpClient::SigninHttpClient(SigninHttpClient&&) noexcept = default;
SigninHttpClient& SigninHttpClient::operator=(SigninHttpClient&&) noexcept = default;

SigninHttpClient signin_http_client() {
    return SigninHttpClient();
}

support::Expected<HttpReply, NetFailure> SigninHttpClient::post(const HttpRequest& request) {
    // A moved-from client has no handle. The bearer check keeps line breaks out, which would
    // otherwise start further header lines in the request.
    if (!handle_ || (request.bearer && !is_valid_header_value(*request.bearer))) {
        return support::unexpected(NetFailure::Unavailable);
    }
    CURL* curl = handle_->curl;
    // Clears the options of the previous request but keeps open connections for reuse, so every
    // option has to be set again below.
    curl_easy_reset(curl);

    const std::string url = std::string(support::build_settings::service_origin()) + request.path;
    const std::string ca_dir(support::build_settings::test_tls_dir());
    // A directory of /tmp/tls gives "/tmp/tls/ca.pem"; an empty setting leaves libcurl's default
    // certificate store in use.
    const std::string ca_file = ca_dir.empty() ? std::string() : ca_dir + "/ca.pem";

    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string authorization;
    if (request.bearer) {
        authorization = "Authorization: Bearer " + *request.bearer;
        headers = curl_slist_append(headers, authorization.c_str());
    }
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip

    Transfer transfer;
    transfer.curl = curl;
    transfer.read_body = request.read_body;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Keeps libcurl from using signals for its timeouts, which is required in programs with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kSigninUserAgent);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::chrono::milliseconds(kConnectTimeout).count()));
    // A backstop; the progress callback enforces the head and body limits.
    curl_easy_setopt(
        curl, CURLOPT_TIMEOUT_MS,
        static_cast<long>(std::chrono::milliseconds(kReplyHeadTimeout + kReplyBodyTimeout).count() +
                          1000));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so the request must outlive the transfer. The explicit size
    // lets a body with a zero byte go out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.json_body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.json_body.size()));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress reporting is off by default, and without this line on_progress would never be
    // called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    // The header list holds the bearer value: drop it from the handle first.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    // Without a complete final head there is no status to report, whatever the reason: no
    // connection, a TLS error or a timeout.
    if (!transfer.head_done) {
        return support::unexpected(NetFailure::Unavailable);
    }
    HttpReply reply;
    reply.status = transfer.status;
    // Once the head is in, the caller gets a reply even if the body was cut short by the cap, a
    // timeout or a dropped connection. It must check this flag before relying on the body.
    reply.body_complete = code == CURLE_OK && !transfer.body_too_large;
    reply.body = std::move(transfer.body);
    return reply;
}

}  // namespace orvan::signin

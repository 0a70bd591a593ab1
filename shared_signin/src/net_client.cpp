// The sign-in HTTP client on libcurl: one easy handle per client, driven
// through a multi handle so that the client's own loop wakes for its limits;
// TLS verification always on, a connect limit, a limit for the reply head and
// a separate one for a 2xx body counted from the end of the head.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "shared_signin/net_client.hpp"
#include "support/build_settings.hpp"

namespace orvan::shared_signin {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxBodyBytes = 1 << 20;  // replies are a few small fields

void init_curl_once() {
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

struct Transfer {
    CURL* curl = nullptr;
    bool read_body = true;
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
    const bool blank =
        (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
    if (blank) {
        long code = 0;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 200) {  // a 1xx head is followed by the real one
            t->head_done = true;
            t->head_at = Clock::now();
            t->status = code;
            t->stop = !t->read_body || code < 200 || code > 299;
        }
    }
    return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (t->stop) {
        return CURL_WRITEFUNC_ERROR;
    }
    if (t->body.size() + length > kMaxBodyBytes) {
        t->body_too_large = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body.append(data, length);
    return length;
}

// The moment the current phase of the transfer runs out: the head's limit
// counts from the start, the body's from the end of the head.
Clock::time_point deadline_of(const Transfer& t) {
    return t.head_done ? t.head_at + kReplyBodyTimeout : t.started + kReplyHeadTimeout;
}

// The longest one wait for the socket may last: the time left, so that a
// limit is met to within a few milliseconds rather than libcurl's idle
// progress tick of about a second.
int wait_ms(const Transfer& t) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_of(t) - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count() + 1, 0, 1000));
}

// Runs the transfer to its end, or until its phase's limit or a stop; the
// transfer's own result code, CURLE_OPERATION_TIMEDOUT past a limit.
CURLcode run_transfer(CURLM* multi, CURL* curl, Transfer& t) {
    int running = 1;
    for (;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            return CURLE_FAILED_INIT;
        }
        if (running == 0) {
            break;
        }
        if (t.stop) {
            return CURLE_WRITE_ERROR;
        }
        if (Clock::now() >= deadline_of(t)) {
            return CURLE_OPERATION_TIMEDOUT;
        }
        if (curl_multi_poll(multi, nullptr, 0, wait_ms(t), nullptr) != CURLM_OK) {
            return CURLE_FAILED_INIT;
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
            return message->data.result;
        }
    }
    return CURLE_FAILED_INIT;
}

}  // namespace

struct SigninHttpClient::Handle {
    CURL* curl = nullptr;
    CURLM* multi = nullptr;
    ~Handle() {
        if (multi != nullptr)
            curl_multi_cleanup(multi);
        if (curl != nullptr)
            curl_easy_cleanup(curl);
    }
};

namespace {

// Adds the easy handle to the multi handle for one transfer and takes it
// out again however the transfer ends.
class AddedTransfer {
  public:
    AddedTransfer(CURLM* multi, CURL* curl) : multi_(multi), curl_(curl) {
        added_ = curl_multi_add_handle(multi_, curl_) == CURLM_OK;
    }
    ~AddedTransfer() {
        if (added_)
            curl_multi_remove_handle(multi_, curl_);
    }
    AddedTransfer(const AddedTransfer&) = delete;
    AddedTransfer& operator=(const AddedTransfer&) = delete;
    bool added() const { return added_; }

  private:
    CURLM* multi_;
    CURL* curl_;
    bool added_ = false;
};

}  // namespace

SigninHttpClient::SigninHttpClient() : handle_(std::make_unique<Handle>()) {
    init_curl_once();
    handle_->curl = curl_easy_init();
    handle_->multi = curl_multi_init();
    if (handle_->curl == nullptr || handle_->multi == nullptr) {
        std::fputs("Client::new()\n", stderr);
        std::abort();
    }
}

SigninHttpClient::~SigninHttpClient() = default;
SigninHttpClient::SigninHttpClient(SigninHttpClient&&) noexcept = default;
SigninHttpClient& SigninHttpClient::operator=(SigninHttpClient&&) noexcept = default;

SigninHttpClient signin_http_client() {
    return SigninHttpClient();
}

support::Expected<HttpReply, NetFailure> SigninHttpClient::post(const HttpRequest& request) {
    if (!handle_ || (request.bearer && !is_valid_header_value(*request.bearer))) {
        return support::unexpected(NetFailure::Unavailable);
    }
    CURL* curl = handle_->curl;
    curl_easy_reset(curl);

    const std::string url = std::string(support::build_settings::service_origin()) + request.path;
    const std::string ca_dir(support::build_settings::test_tls_dir());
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
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kSigninUserAgent);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::chrono::milliseconds(kConnectTimeout).count()));
    // A backstop; the transfer loop enforces the head and body limits.
    curl_easy_setopt(
        curl, CURLOPT_TIMEOUT_MS,
        static_cast<long>(std::chrono::milliseconds(kReplyHeadTimeout + kReplyBodyTimeout).count() +
                          1000));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.json_body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.json_body.size()));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    CURLcode code = CURLE_FAILED_INIT;
    {
        const AddedTransfer added(handle_->multi, curl);
        if (added.added()) {
            transfer.started = Clock::now();
            code = run_transfer(handle_->multi, curl, transfer);
        }
    }
    // The header list holds the bearer value: drop it from the handle first.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    if (!transfer.head_done) {
        return support::unexpected(NetFailure::Unavailable);
    }
    HttpReply reply;
    reply.status = transfer.status;
    reply.body_complete = code == CURLE_OK && !transfer.body_too_large;
    reply.body = std::move(transfer.body);
    return reply;
}

}  // namespace orvan::shared_signin

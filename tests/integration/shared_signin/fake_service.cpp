#include "fake_service.hpp"

#include <curl/curl.h>
#include <signal.h>

#include <stdexcept>

#include "support/build_settings.hpp"

namespace orvan::shared_signin::testing {
namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

FakeService::FakeService() {
    const std::string tls_dir(support::build_settings::test_tls_dir());
    node_ = std::make_unique<Child>(NODE_EXECUTABLE,
                                    std::vector<std::string>{"node", SIGNIN_FAKE_SERVICE, tls_dir,
                                                             std::to_string(SIGNIN_SERVICE_PORT)});
    if (node_->read_line(100000) != "ready") {
        throw std::runtime_error("the fake sign-in service did not start");
    }
}

FakeService::~FakeService() {
    if (node_)
        node_->kill_and_wait(SIGTERM);
}

std::string FakeService::control(const std::string& path, const std::string& body) {
    CURL* curl = curl_easy_init();
    const std::string url = std::string(support::build_settings::service_origin()) + path;
    const std::string ca = std::string(support::build_settings::test_tls_dir()) + "/ca.pem";
    std::string out;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        throw std::runtime_error("fake service control failed: " + path);
    }
    return out;
}

void FakeService::script(const std::string& path, const nlohmann::json& replies) {
    control("/__fake/script", nlohmann::json{{"path", path}, {"replies", replies}}.dump());
}

void FakeService::reset() {
    control("/__fake/reset", "{}");
}

nlohmann::json FakeService::requests() {
    return nlohmann::json::parse(control("/__fake/requests", ""));
}

nlohmann::json FakeService::requests_to(const std::string& path) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : requests()) {
        if (r["path"] == path)
            out.push_back(r);
    }
    return out;
}

}  // namespace orvan::shared_signin::testing

#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vitrine/vitrine.hpp"

namespace vitrine::testing {

// Embedded assets from a map of key ("/index.html") to text.
class MapAssets : public AssetStore {
  public:
    explicit MapAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    std::optional<std::string> read(std::string_view key) const override {
        auto it = files_.find(std::string(key));
        if (it == files_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

  private:
    std::map<std::string, std::string> files_;
};

// One application run under test. Pages report what they saw with the
// "report" command ({name, value}); the run ends when `done` says so, or
// with exit code 2 when the time is up.
struct GuiRun {
    // The commands (other than "report") that reached the handler, and the
    // document that made each, as the invocation names it.
    std::vector<std::string> seen;
    std::vector<std::string> seen_documents;
    nlohmann::json reports = nlohmann::json::object();
    // Extra commands; return false to decline.
    std::function<bool(Invocation&)> extra;
    std::function<bool(const nlohmann::json& reports)> done;

    int run(Context context, SetupHook setup,
            std::chrono::seconds timeout = std::chrono::seconds(40));

    std::mutex mutex;
};

// A context whose pages get the page API and may call `commands` from the
// window "main", on local pages and on http pages of 127.0.0.1.
Context test_context(std::map<std::string, std::string> assets,
                     const std::vector<std::string>& commands);

// Script helpers put at the top of the test pages.
inline constexpr const char* kPageHelpers = R"(<script>
const inv = (c, a) => window.__VITRINE__.core.invoke(c, a);
const report = (name, value) => inv('report', {name, value});
const outcome = p => p.then(v => ({ok: v}), e => ({err: String(e)}));
</script>)";

}  // namespace vitrine::testing

#include "updates/update_openpgp.hpp"

#include <gpgme.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "support/env.hpp"
#include "support/text/ascii.hpp"
#include "updates/update_file_range.hpp"
#include "updates/update_folder.hpp"

namespace orvan {
namespace {

namespace fs = std::filesystem;

// Where the scratch home may be made: a place of the user's own, else a
// shared place only when nobody can move or remove what another made there
// (a root-owned folder with the sticky bit, like /tmp).
std::optional<fs::path> scratch_base() {
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
        const std::optional<std::string> value = support::read_env_var(name);
        if (value && !value->empty() && value->front() == '/' && is_users_own_directory(*value)) {
            return fs::path(*value);
        }
    }
    struct stat status {};
    if (::stat("/tmp", &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == 0 &&
        (status.st_mode & S_ISVTX) != 0) {
        return fs::path("/tmp");
    }
    return std::nullopt;
}

// A private GnuPG home, removed with everything in it when done.
class ScratchGnupgHome {
  public:
    ScratchGnupgHome() {
        const std::optional<fs::path> base = scratch_base();
        if (!base) {
            return;
        }
        std::string pattern = (*base / "orvan-gnupg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {  // mode 0700
            path_ = pattern;
        }
    }
    ScratchGnupgHome(const ScratchGnupgHome&) = delete;
    ScratchGnupgHome& operator=(const ScratchGnupgHome&) = delete;
    ~ScratchGnupgHome() {
        if (path_) {
            std::error_code ignored;
            fs::remove_all(*path_, ignored);
        }
    }
    const std::optional<fs::path>& path() const { return path_; }

  private:
    std::optional<fs::path> path_;
};

struct ContextDeleter {
    void operator()(gpgme_ctx_t ctx) const { gpgme_release(ctx); }
};
struct DataDeleter {
    void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
using Context = std::unique_ptr<gpgme_context, ContextDeleter>;
using Data = std::unique_ptr<gpgme_data, DataDeleter>;

bool ok(gpgme_error_t error) {
    return gpgme_err_code(error) == GPG_ERR_NO_ERROR;
}

bool gpgme_ready() {
    static const bool ready = [] {
        if (gpgme_check_version(nullptr) == nullptr) {
            return false;
        }
        return ok(gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP));
    }();
    return ready;
}

Context open_context(const fs::path& home) {
    gpgme_ctx_t raw = nullptr;
    if (!ok(gpgme_new(&raw))) {
        return nullptr;
    }
    Context ctx(raw);
    if (!ok(gpgme_set_protocol(ctx.get(), GPGME_PROTOCOL_OpenPGP)) ||
        !ok(gpgme_ctx_set_engine_info(ctx.get(), GPGME_PROTOCOL_OpenPGP, nullptr, home.c_str()))) {
        return nullptr;
    }
    return ctx;
}

Data data_from(std::string_view bytes) {
    gpgme_data_t raw = nullptr;
    if (!ok(gpgme_data_new_from_mem(&raw, bytes.data(), bytes.size(), 1))) {
        return nullptr;
    }
    return Data(raw);
}

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), support::text::to_ascii_upper);
    return out;
}

// The primary fingerprints of the keys the last import brought in.
std::set<std::string> imported_fingerprints(gpgme_ctx_t ctx) {
    std::set<std::string> fingerprints;
    const gpgme_import_result_t result = gpgme_op_import_result(ctx);
    for (gpgme_import_status_t entry = result != nullptr ? result->imports : nullptr;
         entry != nullptr; entry = entry->next) {
        if (ok(entry->result) && entry->fpr != nullptr) {
            fingerprints.insert(upper(entry->fpr));
        }
    }
    return fingerprints;
}

// Imports the accepted keys; answers the fingerprints of all their keys and
// subkeys that may sign. Only keys this import brought count, whatever else
// the home may hold.
std::set<std::string> import_accepted_keys(gpgme_ctx_t ctx, std::string_view armored) {
    std::set<std::string> fingerprints;
    const Data keys = data_from(armored);
    if (!keys || !ok(gpgme_op_import(ctx, keys.get()))) {
        return fingerprints;
    }
    const std::set<std::string> imported = imported_fingerprints(ctx);
    if (!ok(gpgme_op_keylist_start(ctx, nullptr, 0))) {
        return fingerprints;
    }
    gpgme_key_t key = nullptr;
    while (ok(gpgme_op_keylist_next(ctx, &key))) {
        const bool ours = key->fpr != nullptr && imported.count(upper(key->fpr)) != 0;
        for (gpgme_subkey_t sub = ours ? key->subkeys : nullptr; sub != nullptr; sub = sub->next) {
            if (sub->can_sign && sub->fpr != nullptr && !sub->revoked && !sub->disabled) {
                fingerprints.insert(upper(sub->fpr));
            }
        }
        gpgme_key_unref(key);
    }
    gpgme_op_keylist_end(ctx);
    return fingerprints;
}

// Hands GPGME the signed stretches of the file one after the other.
struct SignedStream {
    int fd;
    const std::vector<ByteRange>* parts;
    std::size_t part = 0;
    std::uint64_t done_in_part = 0;
};

ssize_t read_signed(void* handle, void* buffer, size_t size) {
    auto* stream = static_cast<SignedStream*>(handle);
    while (stream->part < stream->parts->size()) {
        const ByteRange& range = (*stream->parts)[stream->part];
        const std::uint64_t left = range.size - stream->done_in_part;
        if (left == 0) {
            ++stream->part;
            stream->done_in_part = 0;
            continue;
        }
        const auto want = static_cast<size_t>(std::min<std::uint64_t>(left, size));
        const ssize_t n = ::pread(stream->fd, buffer, want,
                                  static_cast<off_t>(range.offset + stream->done_in_part));
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return -1;
        }
        stream->done_in_part += static_cast<std::uint64_t>(n);
        return n;
    }
    return 0;
}

bool signed_by_accepted_key(gpgme_verify_result_t result, const std::set<std::string>& accepted) {
    if (result == nullptr) {
        return false;
    }
    for (gpgme_signature_t sig = result->signatures; sig != nullptr; sig = sig->next) {
        if (ok(sig->status) && !sig->wrong_key_usage && sig->fpr != nullptr &&
            accepted.count(upper(sig->fpr)) != 0) {
            return true;
        }
    }
    return false;
}

// The check both forms share: `signature` over what `signed_data` yields.
// GPGME is ready before this is called.
bool verify_over(std::string_view accepted_keys, std::string_view signature,
                 gpgme_data_t signed_data) {
    const ScratchGnupgHome home;
    if (!home.path()) {
        return false;
    }
    const Context ctx = open_context(*home.path());
    if (!ctx) {
        return false;
    }
    const std::set<std::string> accepted = import_accepted_keys(ctx.get(), accepted_keys);
    const Data sig = data_from(signature);
    if (accepted.empty() || !sig ||
        !ok(gpgme_op_verify(ctx.get(), sig.get(), signed_data, nullptr))) {
        return false;
    }
    return signed_by_accepted_key(gpgme_op_verify_result(ctx.get()), accepted);
}

}  // namespace

bool verify_detached_signature(std::string_view accepted_keys, int fd,
                               const std::vector<ByteRange>& signed_parts, ByteRange signature) {
    if (accepted_keys.empty() || !gpgme_ready()) {
        return false;
    }
    const std::optional<std::string> signature_bytes = read_range(fd, signature);
    if (!signature_bytes) {
        return false;
    }
    SignedStream stream{fd, &signed_parts};
    gpgme_data_cbs callbacks{read_signed, nullptr, nullptr, nullptr};
    gpgme_data_t raw_signed = nullptr;
    if (!ok(gpgme_data_new_from_cbs(&raw_signed, &callbacks, &stream))) {
        return false;
    }
    const Data signed_data(raw_signed);
    return verify_over(accepted_keys, *signature_bytes, signed_data.get());
}

bool verify_detached_signature(std::string_view accepted_keys, std::string_view signed_text,
                               std::string_view signature) {
    if (accepted_keys.empty() || !gpgme_ready()) {
        return false;
    }
    const Data signed_data = data_from(signed_text);
    return signed_data && verify_over(accepted_keys, signature, signed_data.get());
}

}  // namespace orvan

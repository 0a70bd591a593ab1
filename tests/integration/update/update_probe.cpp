// Receives one installer the way the shell does, for the tests that run it
// under other accounts: `update_probe FILENAME BASE64` begins a download in
// the user's update folder, appends the piece and checks the file is whole,
// then prints its path; `update_probe read PATH` prints a file's bytes.
// Every failure prints "error: " and the shell's answer, and exits with 1.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <iostream>
#include <string>

#include "updates/update_download.hpp"
#include "updates/update_folder.hpp"
#include "updates/update_slot.hpp"
#include "vitrine/process.hpp"

namespace {

int fail(const std::string& error) {
    std::cout << "error: " << error << "\n";
    return 1;
}

int receive(const std::string& filename, const std::string& data) {
    const auto directory = orvan::update_directory();
    if (!directory) {
        return fail(orvan::kNoPrivatePlace);
    }
    orvan::UpdateSlot slot;
    const auto path = orvan::begin_download(slot, filename, 0, *directory);
    if (!path) {
        return fail(path.error());
    }
    if (const auto progress = orvan::append_piece(slot, data); !progress) {
        return fail(progress.error());
    }
    if (const auto whole = orvan::complete_download(slot); !whole) {
        return fail(whole.error());
    }
    std::cout << path->string() << "\n";
    return 0;
}

int read_back(const std::string& path) {
    const orvan::UpdateFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return fail(vitrine::process::os_error_text(errno));
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(file.get(), buffer, sizeof buffer)) > 0;) {
        std::cout.write(buffer, n);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return fail("usage: update_probe FILENAME BASE64 | update_probe read PATH");
    }
    const std::string first = argv[1];
    return first == "read" ? read_back(argv[2]) : receive(first, argv[2]);
}

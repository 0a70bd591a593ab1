// The readers of a downloaded installer's own structure, the first code that
// looks at bytes the page sent: ELF section tables (AppImages) and ar
// archives (Debian packages). Any input must end in an answer, never a
// crash, an endless loop or a read outside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "updates/update_appimage.hpp"
#include "updates/update_deb_archive.hpp"
#include "updates/update_fd.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orvan::UpdateFd file(::memfd_create("installer", MFD_CLOEXEC));
    if (!file) {
        return 0;
    }
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(file.get(), data + written, size - written);
        if (n <= 0) {
            return 0;
        }
        written += static_cast<std::size_t>(n);
    }
    if (const auto found = orvan::read_appimage_signature(file.get())) {
        for (const orvan::ByteRange& range : found->zeroed) {
            if (range.offset > size || range.size > size - range.offset) {
                __builtin_trap();
            }
        }
    }
    (void)orvan::read_deb_signature_layout(file.get());
    return 0;
}

/*
 * Gives a test its own directory under the system's temporary path.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace orvan::shared_signin::testing {

// A fresh private directory, removed with everything in it at the end.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "signin-test.XXXXXX").string();
        // mkdtemp overwrites the X characters in place and creates the directory with mode 0700.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Tests may change the mode, and remove_all needs the owner's bits. With `ec`, failures do
        // not throw out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same directory a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace orvan::shared_signin::testing

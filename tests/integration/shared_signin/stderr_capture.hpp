#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace orvan::shared_signin::testing {

// Sends this process's standard error to a file for a scope; text() reads
// what was written so far.
class StderrCapture {
  public:
    StderrCapture() {
        char path[] = "/tmp/signin-stderr.XXXXXX";
        fd_ = ::mkstemp(path);
        path_ = path;
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fd_, STDERR_FILENO);
    }
    ~StderrCapture() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() const {
        std::ifstream file(path_);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    }

  private:
    int fd_ = -1;
    int saved_ = -1;
    std::string path_;
};

}  // namespace orvan::shared_signin::testing

#pragma once

#include <sys/types.h>

namespace orvan_test {

// The local HTTPS service (tests/tools/page-server.mjs) on the test port, serving
// with the test certificate. Started by the constructor, which waits until
// it listens; stopped by closing its input and reaped by the destructor.
class PageServer {
  public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    bool ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool ready_ = false;
};

}  // namespace orvan_test

#pragma once
// FIFOs and pipes for tests of the file openers: a FIFO or a pipe fed by another thread, as
// another program would feed it, and a guard that frees a reader stuck opening a FIFO nobody writes
// to, so a test of a reader that would hang fails instead of hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// Writes the bytes into the FIFO once a reader opens it, then closes it.
class FifoFeeder {
 public:
  FifoFeeder(std::string path, std::vector<uint8_t> bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)), thread_([this] { feed(); }) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that closes early gives EPIPE instead
  }
  ~FifoFeeder() {
    // A reader that refused the FIFO never opened it: open it here, so the feeder's own open
    // returns and the thread ends.
    if (!done_) {
      const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      thread_.join();
      if (fd >= 0) ::close(fd);
    } else {
      thread_.join();
    }
  }

 private:
  void feed() {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd >= 0) {
      size_t at = 0;
      while (at < bytes_.size()) {
        const ssize_t n = ::write(fd, bytes_.data() + at, bytes_.size() - at);
        if (n <= 0) break;
        at += size_t(n);
      }
      ::close(fd);
    }
    done_ = true;
  }
  std::string path_;
  std::vector<uint8_t> bytes_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A pipe as the shell's `<(command)` gives it: /dev/fd/N of a pipe another program writes.
struct FedPipe {
  explicit FedPipe(std::vector<uint8_t> bytes) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end = fds[0];
    writer = std::thread([fd = fds[1], bytes = std::move(bytes)] {
      size_t at = 0;
      while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += size_t(n);
      }
      ::close(fd);
    });
  }
  ~FedPipe() {
    ::close(read_end);  // a writer stuck on a full pipe gets EPIPE
    writer.join();
  }
  std::string path() const { return "/dev/fd/" + std::to_string(read_end); }
  int read_end = -1;
  std::thread writer;
};

// After a grace time, keeps opening the FIFO for writing and closing it again: a reader stuck in
// its open of the FIFO then gets the end of the data at once.
class FifoGuard {
 public:
  explicit FifoGuard(std::string path) : path_(std::move(path)), thread_([this] { watch(); }) {}
  ~FifoGuard() {
    stop_ = true;
    thread_.join();
  }

 private:
  void watch() {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) continue;
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Seconds a call took.
template <class F>
double seconds_taken(F&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

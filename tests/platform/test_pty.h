// An 80 × 25 pseudo-terminal for tests that run the terminal layer in-process: the test types on
// the master side and reads what the program drew there.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

struct TestPty {
  int master = -1, slave = -1;
  TestPty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) master = slave = -1;
  }
  ~TestPty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  // Types bytes and waits until the terminal has them to read.
  void type(const char* bytes, std::size_t n) const {
    ASSERT_EQ(::write(master, bytes, n), static_cast<ssize_t>(n));
    pollfd fd = {slave, POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 2000), 1);
    // The kernel sends SIGIO just after it makes the input readable, from another CPU: give the
    // signal that moment to arrive, as it would long before a person's next keystroke.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Everything drawn so far, once the output has been quiet for 50 ms.
  std::string drain() const {
    std::string out;
    char buffer[65536];
    for (;;) {
      pollfd fd = {master, POLLIN, 0};
      if (::poll(&fd, 1, 50) <= 0) break;
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
};

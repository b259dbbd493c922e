// The window service's tests on either backend: one top-level window per test
// (640x520 client, titled 测试) of a class with double clicks whose
// procedure records every message it is given and then hands it to the
// default procedure. The queue is emptied before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

class WindowFixture : public ::testing::Test {
 public:
  struct Seen {
    unsigned msg;
    uintptr_t wParam;
    intptr_t lParam;
  };
  // Every message the test window's procedure got since the test began.
  static std::vector<Seen>& SeenMessages();

 protected:
  static constexpr const char* kClassName = "KORUTESTWND";

  // Registers the test class once per process.
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Empties the queue, including a pending quit message.
  static void Drain();
  static std::vector<platform::MSG> TakeAll();
  // The numbers of everything waiting, in the order it comes out.
  static std::vector<unsigned> TakeAllNumbers();
  // Takes the waiting WM_CHAR messages ahead of the rest (a filter on
  // WM_CHAR); their bytes.
  static std::vector<uintptr_t> TakeWaitingChars();

  // Null once a test has destroyed it itself.
  platform::WindowHandle hWnd_ = nullptr;
};

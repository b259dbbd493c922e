// The message queue both window backends share, fed by a stand-in for a
// backend's events: retrieval order and filters, the quit message, the sent
// WM_SETCURSOR, events translated only when nothing waiting answers, stale
// windows, the control characters of TranslateMessage, posts from other
// threads and the key state.
#include "platform/common/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// One call to the window procedure, kept with its arguments.
struct Seen {
  WindowHandle hWnd;
  unsigned msg;
  uintptr_t wParam;
  intptr_t lParam;
};
std::vector<Seen> g_vecSent;  // what the window procedure was sent

// The window procedure the fake source hands out for live windows; it records each call and
// answers 0.
intptr_t RecordingProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  g_vecSent.push_back({hWnd, uMsg, wParam, lParam});
  return 0;
}

// A window backend without a window system: its "events" are functions that
// feed the queue when the queue asks for the next one.
class FakeSource : public IMessageSource {
 public:
  void GatherEvents() override {}
  // Runs the oldest queued event, which feeds the queue itself; returns false once none is left.
  bool TranslateNextEvent() override {
    if (m_dequeEvents.empty()) return false;
    const std::function<void()> event = m_dequeEvents.front();
    m_dequeEvents.pop_front();
    event();
    return true;
  }
  bool IsLiveWindow(WindowHandle hWnd) override { return m_setLive.count(hWnd) != 0; }
  WindowProc ProcOf(WindowHandle hWnd) override {
    // A window not in the live set has no procedure.
    return IsLiveWindow(hWnd) ? RecordingProc : nullptr;
  }
  int ClassCursorOf(WindowHandle) override { return SysCursor::kArrow; }
  WindowHandle MainWindow() override { return nullptr; }
  // Counts how often the queue reports a call aimed at a stale window.
  void SetStaleWindowError() override { ++m_nStaleErrors; }

  std::deque<std::function<void()>> m_dequeEvents;
  std::set<WindowHandle> m_setLive;
  int m_nStaleErrors = 0;
};

// Two window handles; the queue only compares them and hands them back.
int g_nWindowA, g_nWindowB;
// Addresses of two globals serve as distinct, never-null handles.
const WindowHandle kWindowA = reinterpret_cast<WindowHandle>(&g_nWindowA);
const WindowHandle kWindowB = reinterpret_cast<WindowHandle>(&g_nWindowB);

class MessageQueueTest : public ::testing::Test {
 protected:
  // Both windows start live, and the record of sent messages is emptied because it is global and
  // shared by every test.
  MessageQueueTest() : queue_(source_) {
    source_.m_setLive = {kWindowA, kWindowB};
    g_vecSent.clear();
  }
  // Removes the first message matching the window and range; zero bounds mean any message and a
  // null window any window, as the filter cases show.
  bool Take(MSG* m, WindowHandle hWnd = nullptr, unsigned filterMin = 0, unsigned filterMax = 0) {
    return queue_.Peek(m, hWnd, filterMin, filterMax, Pm::kRemove);
  }
  // The numbers of everything left, in the order it comes out.
  std::vector<unsigned> TakeAllNumbers() {
    std::vector<unsigned> numbers;
    MSG m;
    while (Take(&m)) numbers.push_back(m.message);
    return numbers;
  }
  FakeSource source_;
  CMessageQueue queue_;
};

// Taken in priority order: posted messages in post order, then the quit message with its code,
// then input, whatever order they were queued in.
TEST_F(MessageQueueTest, PostedMessagesComeBeforeTheQuitMessageBeforeInput) {
  queue_.QueueInput(kWindowA, Msg::kChar, 'a', 1);
  queue_.PostQuit(7);
  ASSERT_TRUE(queue_.Post(kWindowA, Msg::kUser + 1, 11, 12));
  ASSERT_TRUE(queue_.Post(nullptr, Msg::kUser + 2, 0, 0));  // a thread message
  MSG m;
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(Msg::kUser + 1, m.message);
  EXPECT_EQ(kWindowA, m.hwnd);
  EXPECT_EQ(11u, m.wParam);
  EXPECT_EQ(12, m.lParam);
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(Msg::kUser + 2, m.message);
  EXPECT_EQ(nullptr, m.hwnd);
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(Msg::kQuit, m.message);
  EXPECT_EQ(7u, m.wParam);
  EXPECT_EQ(nullptr, m.hwnd);
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(Msg::kChar, m.message);
  EXPECT_FALSE(Take(&m));  // the quit message comes once
}

// A filter takes the first message that matches out of order; everything
// else keeps its place.
TEST_F(MessageQueueTest, FiltersTakeTheFirstMatchAndLeaveTheRestWaiting) {
  struct Case {
    const char* szName;
    WindowHandle hWnd;
    unsigned filterMin, filterMax;
    std::vector<unsigned> taken;  // in order, until nothing more matches
    std::vector<unsigned> rest;
  };
  // Each case starts from the same queue: a key-down, two characters, a mouse move, a user message
  // and a quit; what the filter leaves keeps posted before quit before input.
  const Case cases[] = {
      {"characters only", nullptr, Msg::kChar, Msg::kChar,
       {Msg::kChar, Msg::kChar}, {Msg::kUser, Msg::kQuit, Msg::kKeyDown, Msg::kMouseMove}},
      {"keyboard range", nullptr, Msg::kKeyFirst, Msg::kKeyLast,
       {Msg::kKeyDown, Msg::kChar, Msg::kChar}, {Msg::kUser, Msg::kQuit, Msg::kMouseMove}},
      {"the quit message alone", nullptr, Msg::kQuit, Msg::kQuit,
       {Msg::kQuit}, {Msg::kUser, Msg::kKeyDown, Msg::kChar, Msg::kChar, Msg::kMouseMove}},
      // The quit message belongs to no window.
      {"one window", kWindowB, 0, 0,
       {Msg::kUser, Msg::kChar}, {Msg::kQuit, Msg::kKeyDown, Msg::kChar, Msg::kMouseMove}},
      {"one window and a range", kWindowA, Msg::kMouseFirst, Msg::kMouseLast,
       {Msg::kMouseMove}, {Msg::kUser, Msg::kQuit, Msg::kKeyDown, Msg::kChar, Msg::kChar}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    queue_.QueueInput(kWindowA, Msg::kKeyDown, 'B', 1);
    queue_.QueueInput(kWindowA, Msg::kChar, 0xD6, 1);
    queue_.QueueInput(kWindowB, Msg::kChar, 0xD0, 1);
    queue_.QueueInput(kWindowA, Msg::kMouseMove, 0, 0);
    queue_.Post(kWindowB, Msg::kUser, 0, 0);
    queue_.PostQuit(0);
    std::vector<unsigned> taken;
    MSG m;
    while (Take(&m, c.hWnd, c.filterMin, c.filterMax)) taken.push_back(m.message);
    EXPECT_EQ(c.taken, taken);
    // Draining the rest also empties the queue for the next case, which queues its own copy.
    EXPECT_EQ(c.rest, TakeAllNumbers());
  }
}

// Filtered past the key-down, the two characters come out 0xD6 then 0xD0, in queued order.
TEST_F(MessageQueueTest, CharactersComeOutOfOrderInTheOrderTheyWereTyped) {
  queue_.QueueInput(kWindowA, Msg::kKeyDown, 'B', 1);
  queue_.QueueInput(kWindowA, Msg::kChar, 0xD6, 1);
  queue_.QueueInput(kWindowA, Msg::kChar, 0xD0, 1);
  MSG m;
  ASSERT_TRUE(Take(&m, nullptr, Msg::kChar, Msg::kChar));
  EXPECT_EQ(0xD6u, m.wParam);
  ASSERT_TRUE(Take(&m, nullptr, Msg::kChar, Msg::kChar));
  EXPECT_EQ(0xD0u, m.wParam);
}

TEST_F(MessageQueueTest, MouseMessagesTakenArePrecededByASentSetCursor) {
  queue_.QueueInput(kWindowA, Msg::kLButtonDown, Mk::kLButton, MakeLParam(3, 4));
  queue_.QueueInput(kWindowA, Msg::kKeyDown, 'B', 1);
  MSG m;
  // Only looking sends nothing.
  ASSERT_TRUE(queue_.Peek(&m, nullptr, 0, 0, Pm::kNoRemove));
  EXPECT_TRUE(g_vecSent.empty());
  // Removing a mouse message first sends WM_SETCURSOR to its window: wParam is the window, lParam
  // packs the client hit-test code with the mouse message number.
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(Msg::kLButtonDown, m.message);
  ASSERT_EQ(1u, g_vecSent.size());
  EXPECT_EQ(kWindowA, g_vecSent[0].hWnd);
  EXPECT_EQ(Msg::kSetCursor, g_vecSent[0].msg);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(kWindowA), g_vecSent[0].wParam);
  EXPECT_EQ(MakeLParam(Ht::kClient, Msg::kLButtonDown), g_vecSent[0].lParam);
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(1u, g_vecSent.size());  // nothing for a key
}

// The key state must follow the messages the program has taken, not run
// ahead to the end of a burst of events: an event is translated only when
// nothing waiting answers.
TEST_F(MessageQueueTest, EventsAreTranslatedOnlyWhenNothingWaitingAnswers) {
  // Each event presses a key in the key state and queues its key-down, as a backend translating it
  // would.
  auto press = [this](unsigned vk) {
    return [this, vk] {
      queue_.Keys().Set(vk, true);
      queue_.QueueInput(kWindowA, Msg::kKeyDown, vk, 1);
    };
  };
  source_.m_dequeEvents = {press(Vk::kLControl), press('C')};
  // A posted message waits, so the first Take answers from it without running any event.
  queue_.Post(kWindowA, Msg::kUser, 0, 0);
  MSG m;
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(Msg::kUser, m.message);
  EXPECT_EQ(2u, source_.m_dequeEvents.size());
  // Now nothing waits, so the queue translates exactly one event: the Ctrl press, leaving 'C'
  // untranslated.
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(static_cast<uintptr_t>(Vk::kLControl), m.wParam);
  EXPECT_TRUE(queue_.Keys().IsDown(Vk::kControl));
  EXPECT_FALSE(queue_.Keys().IsDown('C'));
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(static_cast<uintptr_t>('C'), m.wParam);
  EXPECT_TRUE(queue_.Keys().IsDown('C'));
  EXPECT_FALSE(Take(&m));
}

TEST_F(MessageQueueTest, GoneWindowsGetNothingAndLoseWhatWaited) {
  queue_.Post(kWindowA, Msg::kUser, 0, 0);
  queue_.Post(kWindowB, Msg::kUser + 1, 0, 0);
  queue_.QueueInput(kWindowA, Msg::kChar, 'a', 1);
  queue_.QueueInput(kWindowB, Msg::kChar, 'b', 1);
  source_.m_setLive.erase(kWindowA);
  // Window A is gone both in the fake source and in the queue, which drops its posted message and
  // its character.
  queue_.ForgetWindow(kWindowA);

  // Posting to a gone window fails and reports a stale-window error once.
  EXPECT_FALSE(queue_.Post(kWindowA, Msg::kUser, 0, 0));
  EXPECT_EQ(1, source_.m_nStaleErrors);
  // Input for a gone window is not kept, and Send and Dispatch to it return 0 without calling any
  // procedure; a null window has no procedure either.
  queue_.QueueInput(kWindowA, Msg::kChar, 'c', 1);
  EXPECT_EQ(0, queue_.Send(kWindowA, Msg::kUser, 0, 0));
  MSG stale;
  stale.hwnd = kWindowA;
  EXPECT_EQ(0, queue_.Dispatch(&stale));
  EXPECT_EQ(0, queue_.Send(nullptr, Msg::kUser, 0, 0));
  EXPECT_TRUE(g_vecSent.empty());

  MSG m;
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(kWindowB, m.hwnd);
  EXPECT_EQ(Msg::kUser + 1, m.message);
  ASSERT_TRUE(Take(&m));
  EXPECT_EQ(kWindowB, m.hwnd);
  EXPECT_EQ(static_cast<uintptr_t>('b'), m.wParam);
  EXPECT_FALSE(Take(&m));
}

TEST_F(MessageQueueTest, TranslateAddsTheControlCharactersOfKeys) {
  struct Case {
    unsigned message;
    unsigned vk;
    bool ctrl;
    int expectedChar;  // -1: none
  };
  // Ctrl+A gives 1 and Ctrl+Z 26; Ctrl turns Return from 13 into 10 and Backspace from 8 into
  // 0x7F; Ctrl+Tab, Ctrl+Left, a plain letter, a system key and a key-up give nothing.
  const Case cases[] = {
      {Msg::kKeyDown, Vk::kReturn, false, 13}, {Msg::kKeyDown, Vk::kReturn, true, 10},
      {Msg::kKeyDown, Vk::kBack, false, 8},    {Msg::kKeyDown, Vk::kBack, true, 0x7F},
      {Msg::kKeyDown, Vk::kTab, false, 9},     {Msg::kKeyDown, Vk::kTab, true, -1},
      {Msg::kKeyDown, Vk::kEscape, false, 27}, {Msg::kKeyDown, 'A', true, 1},
      {Msg::kKeyDown, 'Z', true, 26},          {Msg::kKeyDown, 'C', false, -1},
      {Msg::kKeyDown, Vk::kLeft, true, -1},    {Msg::kSysKeyDown, Vk::kReturn, false, -1},
      {Msg::kKeyUp, Vk::kReturn, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.vk << (c.ctrl ? " with Ctrl" : ""));
    // Only the right Ctrl side is set; the combined Ctrl state follows either side.
    queue_.Keys().Set(Vk::kRControl, c.ctrl);
    MSG key;
    key.hwnd = kWindowA;
    key.message = c.message;
    key.wParam = c.vk;
    // Translate reports whether it queued a character, and it queues at most one, for the key's
    // window.
    EXPECT_EQ(c.expectedChar >= 0, queue_.Translate(&key));
    std::vector<MSG> chars;
    MSG m;
    while (Take(&m)) chars.push_back(m);
    if (c.expectedChar < 0) {
      EXPECT_TRUE(chars.empty());
    } else {
      ASSERT_EQ(1u, chars.size());
      EXPECT_EQ(Msg::kChar, chars[0].message);
      EXPECT_EQ(kWindowA, chars[0].hwnd);
      EXPECT_EQ(static_cast<uintptr_t>(c.expectedChar), chars[0].wParam);
    }
  }
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsArriveWholeAndInTheirOrder) {
  // Four threads post 500 numbered messages each while this thread takes; only thread 0 also posts
  // a quit.
  const int kThreads = 4;
  const int kEach = 500;
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &finished] {
      for (int i = 0; i < kEach; ++i) queue_.Post(nullptr, Msg::kUser + t, i, 0);
      if (t == 0) queue_.PostQuit(3);
      ++finished;
    });
  }
  // Taken while the threads post, then what is left once they are done.
  std::vector<MSG> taken;
  MSG m;
  // Busy-polls while any thread is still posting, so takes interleave with posts.
  while (finished < kThreads)
    if (Take(&m)) taken.push_back(m);
  for (std::thread& thread : threads) thread.join();
  while (Take(&m)) taken.push_back(m);

  // The next number expected from each thread: messages must come 0, 1, 2 and so on, none lost or
  // doubled, ending at 500.
  std::vector<uintptr_t> next(kThreads, 0);
  int quits = 0;
  for (const MSG& got : taken) {
    if (got.message == Msg::kQuit) {
      ++quits;
      EXPECT_EQ(3u, got.wParam);
      continue;
    }
    // The message number minus kUser names the posting thread.
    const unsigned t = got.message - Msg::kUser;
    ASSERT_LT(t, static_cast<unsigned>(kThreads));
    EXPECT_EQ(next[t], got.wParam);
    next[t] = got.wParam + 1;
  }
  // Exactly one quit message, with code 3, however the posts interleave.
  EXPECT_EQ(1, quits);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(static_cast<uintptr_t>(kEach), next[t]) << t;
}

TEST(KeyState, TwoSidedModifiersFollowBothSides) {
  CKeyState keys;
  // Shift stays down while either side is, and goes up only when both are released.
  keys.Set(Vk::kLShift, true);
  keys.Set(Vk::kRShift, true);
  keys.Set(Vk::kLShift, false);
  EXPECT_TRUE(keys.IsDown(Vk::kShift));
  keys.Set(Vk::kRShift, false);
  EXPECT_FALSE(keys.IsDown(Vk::kShift));

  keys.Set(Vk::kRMenu, true);
  keys.Set(Vk::kLControl, true);
  keys.Set(Vk::kLButton, true);
  EXPECT_TRUE(keys.IsDown(Vk::kMenu));
  EXPECT_TRUE(keys.IsDown(Vk::kControl));
  // ReleaseAll clears combined keys, sided keys and mouse buttons alike.
  keys.ReleaseAll();
  for (unsigned vk : {Vk::kMenu, Vk::kRMenu, Vk::kControl, Vk::kLControl, Vk::kLButton})
    EXPECT_FALSE(keys.IsDown(vk)) << vk;
}

}  // namespace

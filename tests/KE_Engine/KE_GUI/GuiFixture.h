// A GUI root on a 640 x 520 rectangle with a recording handler, windows that
// record what reaches them, and helpers that feed window messages through the
// root the way the main window procedure does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/core/IGUIHandler.h"
#include "platform/window.h"

namespace orbtest {

using namespace OrbGui;

struct RecordingHandler : IGUIHandler {
  std::vector<std::string> calls;
  void EnableIme(bool bOn) override { calls.push_back(bOn ? "ime on" : "ime off"); }
  void PlaySound(COrbWnd* pWnd, const char* szName) override {
    calls.push_back("sound " + pWnd->GetName() + " '" + szName + "'");
  }
  void OnEditChar(COrbWnd*, int nCaret) override { calls.push_back("char"); }
};

// One line per call that reached a window, in order, shared by all windows
// of a test.
using Journal = std::vector<std::string>;

class ProbeWnd : public COrbWnd {
 public:
  explicit ProbeWnd(Journal* pJournal = nullptr) : m_pJournal(pJournal) {}

  intptr_t OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                    intptr_t lParam) override {
    Note("notify " + GetName() + " <- " + (pSender ? pSender->GetName() : "?") + " " +
         std::to_string(uEvent) + " " + std::to_string(wParam) + "," + std::to_string(lParam));
    return m_nNotifyAnswer;
  }
  void OnLButtonDown(unsigned, int x, int y) override { NoteXY("ldown", x, y); }
  void OnLButtonUp(unsigned, int x, int y) override { NoteXY("lup", x, y); }
  void OnRButtonDown(unsigned, int x, int y) override { NoteXY("rdown", x, y); }
  void OnMouseMove(unsigned, int x, int y) override { NoteXY("move", x, y); }
  bool OnMouseWheel(unsigned, int nDelta, int x, int y) override {
    NoteXY("wheel " + std::to_string(nDelta), x, y);
    return m_bTakeWheel;
  }
  void OnKeyDown(unsigned uVk, intptr_t) override { Note("keydown " + GetName() + " " + std::to_string(uVk)); }
  void OnKeyUp(unsigned uVk, intptr_t) override { Note("keyup " + GetName() + " " + std::to_string(uVk)); }
  void OnChar(signed char ch, intptr_t) override { Note("char " + GetName() + " " + std::to_string(ch)); }
  void OnActivate(bool b) override { Note(std::string(b ? "activate " : "deactivate ") + GetName()); }
  void KillFocus() override { Note("killfocus " + GetName()); }
  void OnDragBegin() override { Note("dragbegin " + GetName()); }
  void OnDragEnd() override { Note("dragend " + GetName()); }
  void OnShow(bool b) override { Note(std::string(b ? "show " : "hide ") + GetName()); }

  intptr_t m_nNotifyAnswer = 0;
  bool m_bTakeWheel = false;

 private:
  void Note(const std::string& s) {
    if (m_pJournal) m_pJournal->push_back(s);
  }
  void NoteXY(const std::string& what, int x, int y) {
    Note(what + " " + GetName() + " " + std::to_string(x) + "," + std::to_string(y));
  }
  Journal* m_pJournal;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_nKeyShift = 0;
    root = std::make_unique<COrbRootWnd>();
    ASSERT_TRUE(root->CreateRoot(&handler, {0, 0, 640, 520}, "interface/netchkroot.auf"));
    root->GetManager()->SetKeyStateQuery(&KeyState);
  }
  void TearDown() override {
    root.reset();
    owned.clear();
  }

  // A probe window created at x, y (relative to the parent) with a name; the
  // journal starts empty after it.
  ProbeWnd* Make(const char* szName, int x, int y, int w, int h, COrbWnd* pParent = nullptr,
                 uint32_t uStyle = 0) {
    owned.push_back(std::make_unique<ProbeWnd>(&journal));
    ProbeWnd* p = owned.back().get();
    EXPECT_EQ(0, p->Create("", uStyle, x, y, w, h, pParent ? pParent : root.get()));
    p->SetName(szName);
    journal.clear();  // creation's own calls are not what the tests look at
    return p;
  }

  // Children of a window, top first, by name.
  static std::string Order(COrbWnd* pParent) {
    std::string s;
    for (COrbWnd* p = pParent->GetFirstChild(); p; p = p->GetNextSibling())
      s += (s.empty() ? "" : " ") + p->GetName();
    return s;
  }

  intptr_t Send(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
    return root->MsgProc(uMsg, wParam, lParam);
  }
  void Mouse(unsigned uMsg, int x, int y, unsigned uFlags = 0) {
    Send(uMsg, uFlags, platform::MakeLParam(x, y));
  }

  static int16_t KeyState(int nVk) {
    return nVk == platform::Vk::kShift ? static_cast<int16_t>(s_nKeyShift) : 0;
  }

  static inline int s_nKeyShift = 0;
  RecordingHandler handler;
  Journal journal;
  std::unique_ptr<COrbRootWnd> root;
  std::vector<std::unique_ptr<ProbeWnd>> owned;
};

}  // namespace orbtest

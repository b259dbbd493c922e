/*
 * Registers the main window class, creates a top-level window with a fixed frame, measures that
 * frame, and resizes and centres the window so its client area is exactly kClientWidth x
 * kClientHeight. It then initialises g_NetChkGlobal on the window before showing it. WndProc gives
 * g_NetChkGlobal's GUI root the first chance at each message. It turns a close into a destroy, and
 * a destroy into the quit message that ends the main loop. The measured border and caption are
 * kept in static fields for later reads.
 */
#include "netcheck/app/CNetChk_MainWindow.h"

#include "KE_Kernal/crash/CKEKernal_CrashReporter.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/app/CNetChk_Global.h"
#include "platform/clock.h"
#include "platform/window.h"

const char* const CNetChk_MainWindow::kClassName = "KORUNETCHECK";
const char* const CNetChk_MainWindow::kTitle = "《KORU正式版》网络检测助手";
// Both stay 0 until Create has measured the frame.
int CNetChk_MainWindow::s_nBorder = 0;
int CNetChk_MainWindow::s_nCaption = 0;

bool CNetChk_MainWindow::RegisterWindowClass() {
  platform::WindowClass wc;
  wc.style = platform::ClassStyle::kHRedraw | platform::ClassStyle::kVRedraw | platform::ClassStyle::kDblClks;
  wc.lpfnWndProc = &CNetChk_MainWindow::WndProc;
  wc.cursor = platform::SysCursor::kArrow;
  wc.className = kClassName;
  return platform::RegisterWindowClass(wc);
}

bool CNetChk_MainWindow::Create(int nCmdShow) {
  Log(WL_MUST, M_Logic, "Init KORUNetcheck：创建主窗口---");
  // A fixed frame: caption, system menu and minimise box, no sizing border
  // and no maximise box.
  const uint32_t uStyle = (platform::Ws::kOverlappedWindow & ~platform::Ws::kThickFrame &
                           ~platform::Ws::kMaximizeBox) |
                          platform::Ws::kClipChildren;
  platform::WindowHandle hWnd = platform::CreateTopWindow(kClassName, kTitle, uStyle, 100, 100,
                                                       kClientWidth, kClientHeight);
  if (!hWnd) {
    // No window system to show it on (no desktop display reachable).
    Log(WL_ERROR, M_Logic, "Init KORUNetcheck：无法创建主窗口---");
    return false;
  }
  // Runs only once a window exists, marking the creating thread as the crash reporter's main
  // thread.
  CKEKernal_CrashReporter::SetMainThread(platform::GetCurrentThreadId());

  platform::RECT rcWindow, rcClient;
  platform::GetWindowRect(hWnd, &rcWindow);
  platform::GetClientRect(hWnd, &rcClient);
  const int nOuterWidth = rcWindow.right - rcWindow.left;
  const int nOuterHeight = rcWindow.bottom - rcWindow.top;
  // The client rectangle starts at 0,0, so its right and bottom are its width and height. For
  // example, an outer size of 640 x 520 with a 634 x 492 client area gives a border of 3 and a
  // caption of 520 - 492 - 3 = 25, for a final outer size of 646 x 548.
  s_nBorder = (nOuterWidth - rcClient.right) / 2;
  s_nCaption = nOuterHeight - rcClient.bottom - s_nBorder;
  const int nWidth = kClientWidth + 2 * s_nBorder;
  const int nHeight = kClientHeight + s_nCaption + s_nBorder;
  // The arithmetic gives a negative origin when the window is larger than the screen.
  const int nX = (platform::GetSystemMetrics(platform::Sm::kCxScreen) - nWidth) / 2;
  const int nY = (platform::GetSystemMetrics(platform::Sm::kCyScreen) - nHeight) / 2;
  // Shown only once the drawing device exists: creating it may re-create the
  // native window, and a window already shown would vanish and reappear.
  platform::SetWindowPos(hWnd, nX, nY, nWidth, nHeight, 0);

  // On failure the window stays created but hidden, and the caller decides what to show.
  if (!g_NetChkGlobal.Init(hWnd, kClientWidth, kClientHeight)) return false;
  platform::ShowWindow(hWnd, nCmdShow);
  platform::UpdateWindow(hWnd);
  return true;
}

bool CNetChk_MainWindow::IsCloseRequested() {
  platform::MSG msg;
  // Looks only at close messages and leaves them queued, so the main loop still takes and handles
  // the request.
  return platform::PeekMsg(&msg, nullptr, platform::Msg::kClose, platform::Msg::kClose,
                               platform::Pm::kNoRemove);
}

intptr_t CNetChk_MainWindow::WndProc(platform::WindowHandle hWnd, unsigned uMsg,
                                     uintptr_t wParam, intptr_t lParam) {
  // A message taken by the GUI root gets no default handling at all.
  if (g_NetChkGlobal.OfferToGuiRoot(uMsg, wParam, lParam)) return 0;
  switch (uMsg) {
    case platform::Msg::kClose:
      // SendMsg handles the destroy before this returns.
      platform::SendMsg(hWnd, platform::Msg::kDestroy, 0, 0);
      return 0;
    case platform::Msg::kDestroy:
      // The code 0 becomes the return value of CNetChk_MainLoop::Run.
      platform::PostQuitMessage(0);
      return 0;
    case platform::Msg::kPaint:
      return 0;  // the frame is drawn by the main loop
    default:
      return platform::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
  }
}

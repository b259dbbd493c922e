#include "netcheck/app/CNetChk_Startup.h"

#include <string>

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/app/CNetChk_DetailInfo.h"
#include "netcheck/app/CNetChk_Global.h"
#include "netcheck/app/CNetChk_MainLoop.h"
#include "netcheck/app/CNetChk_MainWindow.h"
#include "netcheck/app/CNetChk_Settings.h"
#include "netcheck/app/CNetChk_SingleInstance.h"
#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "netcheck/common/CNetChk_ErrorBox.h"
#include "platform/file_system.h"
#include "platform/process_guard.h"
#include "platform/process_reaper.h"
#include "platform/socket.h"
#include "platform/transfer_preload.h"
#include "platform/video_preload.h"
#include "platform/window.h"

namespace {

// The text of the box for damaged interface files: the string table's, or
// this one when the table is what is damaged.
const char kDamagedGuiFilesKey[] = "Ntc_Err_GuiFilesDamaged";
const char kDamagedGuiFilesText[] =
    "网络检测助手的界面文件已损坏，无法显示检测窗口。请重新安装游戏客户端后再运行本工具。";

// The windows cannot be drawn: the player is told to reinstall, and the tool
// ends as a closed window ends it, without starting a check nobody would see.
int EndForDamagedGuiFiles() {
  std::string strText = g_NetChkGlobal.GetResources().GetMessage(kDamagedGuiFilesKey);
  if (strText.empty()) strText = kDamagedGuiFilesText;
  Log(WL_ERROR, M_Logic, "Init KORUNetcheck：界面文件已损坏，不开始检测，工具退出");
  NetChk_ShowErrorBox(strText.c_str());
  g_NetChkGlobal.DestroyProgramWindow();
  const int nExitCode = CNetChk_MainLoop::Run();
  g_NetChkGlobal.Shutdown();
  platform::WSACleanup();
  return nExitCode;
}

}  // namespace

int CNetChk_Startup::Run(int argc, char** argvGbk) {
  if (!CNetChk_SingleInstance::Check()) return 0;
  // The command list is downloaded while the window is set up; the transfer
  // library that needs loads on a worker thread meanwhile, once the message
  // queue's own libraries are in (the loader serves one load at a time).
  platform::StartMessageQueue();
  const platform::TransferLibraryPreload preload;
  // The drawing system starts beside the settings, the log and the window.
  const platform::VideoPreload videoPreload;

  CKEKernal_Log::Get().Configure("NetCheck");
  // Without a data folder the tool stays where it was started; everything
  // after this looks for its files relative to the current directory, the
  // log file (log\) too: the first log line opens it, and on a system where
  // the steps below fail that line comes from them.
  platform::SetCurrentDir("data");
  // Processes the commands leave behind are handed to the tool when their
  // parent ends, even those in a session of their own, so a stop and the
  // tool's exit can end them all.
  if (!platform::BecomeSubreaper())
    Log(WL_WARNING, M_Logic, "无法接管子进程留下的进程，错误码 %d", platform::GetLastError());
  // The commands must not outlive a tool that is killed outright either.
  if (!platform::StartProcessGuard())
    Log(WL_WARNING, M_Logic, "无法启动子进程看守，工具被强行结束时命令可能继续运行，错误码 %d",
        platform::GetLastError());
  CNetChk_WorkFiles::DeleteLeftoverBatchFiles();
  // Every run writes a log file of its own: the oldest go, so the folder does
  // not grow without end.
  CKEKernal_Log::Get().PruneFiles(CKEKernal_Log::kKeptFiles);

  const int nSocketError = platform::WSAStartup(0x0202);
  if (nSocketError != 0) {
    Log(WL_ERROR, M_Common, "WSAStartup 创建异步套接字初始化失败 error: [%d]\n", nSocketError);
    NetChk_ShowErrorBox(
        KEKernal_FormatText("初始化网络环境出错，错误码:%d。请联系客服！", nSocketError).c_str());
    return 0;
  }

  if (!CNetChk_Settings::Read(argc, argvGbk, g_DetailInfo)) return 0;

  Log(WL_MUST, M_Logic, "Init KORUNetcheck：开始启动---");
  CNetChk_MainWindow::RegisterWindowClass();
  Log(WL_MUST, M_Logic, "Init KORUNetcheck：开始执行应用程序初始化---");
  if (!CNetChk_MainWindow::Create(platform::Sw::kShowDefault)) {
    // A start-up cut short by a close request is no error to show.
    if (CNetChk_MainWindow::IsCloseRequested()) return 0;
    if (g_NetChkGlobal.GetInitFailure() == CNetChk_Global::InitFailure::kDamagedGuiFiles)
      return EndForDamagedGuiFiles();
    NetChk_ShowErrorBox("程序初始化出错！");
    return 0;
  }
  Log(WL_MUST, M_Logic, "Init KORUNetcheck：应用程序初始化结束---");

  // A close asked for during start-up is taken by the loop at once; no
  // command starts before it.
  if (CNetChk_MainWindow::IsCloseRequested())
    Log(WL_WARNING, M_Logic, "Init KORUNetcheck：启动中已收到关闭请求，不开始检测");
  else
    g_NetChkGlobal.Start(0);
  const int nExitCode = CNetChk_MainLoop::Run();
  g_NetChkGlobal.Shutdown();
  platform::WSACleanup();
  return nExitCode;
}

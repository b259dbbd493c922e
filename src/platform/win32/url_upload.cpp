#include "platform/url_upload.h"

#include "platform/win32/internet_transfer.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/file_system.h"

namespace platform {
namespace {

// What the worker hands back to the calling thread.
struct Upload : InternetTransfer {
  URL_COMPONENTSW parts = {};
  std::wstring strHost, strPath, strUser, strPassword;
  std::string strBody;
  // Results, under m_Mutex.
  bool bSent = false;
  long nHttpStatus = 0;
  DWORD nError = 0;
};

std::string LowerPrefix(const std::string& text, size_t uLength) {
  std::string lower = text.substr(0, uLength);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool ReadWhole(FILE* pFile, std::string& strBody) {
  // Rewinds first, so the body is the whole file whatever the caller's read position was.
  if (std::fseek(pFile, 0, SEEK_SET) != 0) return false;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0) strBody.append(buffer, n);
  return !std::ferror(pFile);
}

// file:///C:/dir/name or file://C:\dir\name: the path after the scheme, a
// slash before the drive letter dropped.
bool CopyToFileAddress(const std::string& strUrlGbk, const std::string& strBody) {
  std::string path = strUrlGbk.substr(7);
  if (path.size() > 2 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
  FILE* pOut = OpenFile(path.c_str(), "wb");
  if (!pOut) return false;
  const bool bWritten = std::fwrite(strBody.data(), 1, strBody.size(), pOut) == strBody.size();
  // Fails if the write came up short or closing failed; the file is closed in both cases.
  return std::fclose(pOut) == 0 && bWritten;
}

// Host, port, path and credentials of an http(s) address.
bool CrackAddress(const std::wstring& url, Upload& u) {
  wchar_t host[256] = {}, path[2048] = {}, user[256] = {}, password[256] = {};
  u.parts.dwStructSize = sizeof u.parts;
  u.parts.lpszHostName = host;
  u.parts.dwHostNameLength = 256;
  u.parts.lpszUrlPath = path;
  u.parts.dwUrlPathLength = 2048;
  u.parts.lpszUserName = user;
  u.parts.dwUserNameLength = 256;
  u.parts.lpszPassword = password;
  u.parts.dwPasswordLength = 256;
  if (!::InternetCrackUrlW(url.c_str(), 0, 0, &u.parts)) return false;
  // The pieces are copied out because the buffers are local; after return, only parts.nPort and
  // parts.nScheme are read. An empty path becomes "/".
  u.strHost = host;
  u.strPath = *path ? path : L"/";
  u.strUser = user;
  u.strPassword = password;
  return true;
}

// The worker: one PUT of the whole body.
void Put(Upload& u) {
  auto finish = [&u](bool bSent, long nStatus, DWORD nError) {
    std::lock_guard<std::mutex> lock(u.m_Mutex);
    u.bSent = bSent;
    u.nHttpStatus = nStatus;
    u.nError = nError;
  };
  HINTERNET hConnect = ::InternetConnectW(
      u.Session(), u.strHost.c_str(), u.parts.nPort, u.strUser.empty() ? nullptr : u.strUser.c_str(),
      u.strPassword.empty() ? nullptr : u.strPassword.c_str(), INTERNET_SERVICE_HTTP, 0, 0);
  if (!hConnect) return finish(false, 0, ::GetLastError());
  // A handle that Register refuses is reported as a cancelled operation.
  if (!u.Register(hConnect)) return finish(false, 0, ERROR_INTERNET_OPERATION_CANCELLED);
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                INTERNET_FLAG_NO_COOKIES;
  if (u.parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  HINTERNET hRequest = ::HttpOpenRequestW(hConnect, L"PUT", u.strPath.c_str(), nullptr, nullptr,
                                          nullptr, flags, 0);
  if (!hRequest || !u.Register(hRequest)) {
    const DWORD error = hRequest ? ERROR_INTERNET_OPERATION_CANCELLED : ::GetLastError();
    u.Release(hConnect);
    return finish(false, 0, error);
  }
  const wchar_t kHeaders[] = L"Content-Type: application/octet-stream\r\n";
  // A header length of -1 tells WinINet that the header string ends at its terminating zero.
  const BOOL bSent = ::HttpSendRequestW(hRequest, kHeaders, static_cast<DWORD>(-1),
                                        const_cast<char*>(u.strBody.data()),
                                        static_cast<DWORD>(u.strBody.size()));
  const DWORD error = bSent ? 0 : ::GetLastError();
  // The status is requested only when the request was sent; the request is released before the
  // connection it came from.
  const long nStatus = bSent ? HttpStatusOf(hRequest) : 0;
  u.Release(hRequest);
  u.Release(hConnect);
  finish(bSent != FALSE, nStatus, error);
}

}  // namespace

bool UploadStreamToUrl(FILE* pFile, const std::string& strUrlGbk, const UrlUploadOptions& options) {
  if (!pFile || strUrlGbk.empty()) return false;
  auto pUpload = std::make_shared<Upload>();
  Upload& u = *pUpload;
  if (!ReadWhole(pFile, u.strBody)) return false;

  if (LowerPrefix(strUrlGbk, 7) == "file://") return CopyToFileAddress(strUrlGbk, u.strBody);
  const std::string scheme = LowerPrefix(strUrlGbk, 8);
  if (scheme.rfind("http://", 0) != 0 && scheme != "https://") {
    if (options.bVerbose) std::fprintf(stderr, "upload: unsupported address %s\n", strUrlGbk.c_str());
    return false;
  }
  DWORD nOpenError = 0;
  if (!CrackAddress(WideFromGbk(strUrlGbk), u) ||
      !u.Open(options.nConnectTimeoutMs, options.nTransferTimeoutMs, &nOpenError))
    return false;

  const InternetTransfer::End end = InternetTransfer::Run(
      pUpload, [pUpload] { Put(*pUpload); }, nullptr, options.nTransferTimeoutMs);
  std::lock_guard<std::mutex> lock(u.m_Mutex);
  // Accepted only if the worker finished in time, sent the request and got a status from 1 to 399;
  // for example, 201 passes and 404 fails.
  const bool bAccepted = end == InternetTransfer::End::kFinished && u.bSent && u.nHttpStatus > 0 &&
                         u.nHttpStatus < 400;
  // When the transfer did not finish, the report prints ERROR_INTERNET_TIMEOUT instead of the
  // worker's error.
  if (options.bVerbose) {
    std::fprintf(stderr, "upload of %zu bytes to %s: %s, status %ld, error %lu\n", u.strBody.size(),
                 strUrlGbk.c_str(), bAccepted ? "sent" : "failed", u.nHttpStatus,
                 static_cast<unsigned long>(end == InternetTransfer::End::kFinished
                                                ? u.nError
                                                : ERROR_INTERNET_TIMEOUT));
  }
  return bAccepted;
}

}  // namespace platform

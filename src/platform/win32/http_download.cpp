/*
 * Fetches an http or https address into memory with WinINet. HttpDownloadToMemory first handles an
 * early stop request and rejects other schemes, then opens the session. It hands Fetch to
 * InternetTransfer::Run, which runs it on a worker while the caller polls its stop request and the
 * total deadline. Fetch writes the body, status and final stage into the shared Download under its
 * mutex. The caller reads them back under the same lock once Run returns, whether the worker
 * finished or was abandoned, and ReasonOf turns the stage and error into the result's text.
 */
#include "platform/http_download.h"

#include "platform/win32/internet_transfer.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace platform {
namespace {

// The cache on the way must not answer from its store.
const wchar_t kNoCacheHeaders[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";

// What the worker hands back to the calling thread.
struct Download : InternetTransfer {
  // Set by the caller before Run starts the worker and only read after that, so these three need
  // no lock.
  std::wstring strUrl;
  size_t uChunkSize = 0;
  size_t uMaxBytes = 0;
  // Results, under m_Mutex.
  std::string strBody;
  // Set once the request handle exists. On a deadline it decides whether time ran out while
  // opening (kOpenUrl) or while reading (kRead).
  bool bAnswerStarted = false;
  HttpDownloadStage eStage = HttpDownloadStage::kOpenUrl;
  DWORD nError = 0;
  long nHttpStatus = 0;
};

bool IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// The length the answer announces, -1 when it announces none.
long long AnnouncedLength(HINTERNET hRequest) {
  wchar_t text[32] = {};
  // The size is given in bytes, not characters, as HttpQueryInfoW expects.
  DWORD size = sizeof text;
  if (!::HttpQueryInfoW(hRequest, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  return _wtoi64(text);
}

void Finish(Download& d, HttpDownloadStage eStage, DWORD nError) {
  std::lock_guard<std::mutex> lock(d.m_Mutex);
  d.eStage = eStage;
  d.nError = nError;
}

// The worker: opens the address (redirects are followed inside) and reads
// the body chunk by chunk until a read returns nothing.
void Fetch(Download& d) {
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
  HINTERNET hRequest = ::InternetOpenUrlW(d.Session(), d.strUrl.c_str(), kNoCacheHeaders,
                                          static_cast<DWORD>(-1), flags, 0);
  // return Finish(...) compiles because both are void. The stage stays kOpenUrl and carries the
  // system's error.
  if (!hRequest) return Finish(d, HttpDownloadStage::kOpenUrl, ::GetLastError());
  // Register fails when the caller aborted meanwhile (it has closed the handle already), and this
  // is reported as cancelled.
  if (!d.Register(hRequest)) return Finish(d, HttpDownloadStage::kOpenUrl, ERROR_INTERNET_OPERATION_CANCELLED);
  {
    std::lock_guard<std::mutex> lock(d.m_Mutex);
    d.bAnswerStarted = true;
    d.nHttpStatus = HttpStatusOf(hRequest);
  }
  const long long announced = AnnouncedLength(hRequest);
  // A body announced as larger than the limit is refused before any read. A missing length (-1)
  // never exceeds the limit, so such answers are checked while reading instead.
  if (announced > static_cast<long long>(d.uMaxBytes)) {
    d.Release(hRequest);
    return Finish(d, HttpDownloadStage::kOpenUrl, ERROR_FILE_TOO_LARGE);
  }
  // The buffer holds at least one byte, so a zero chunk size still reads.
  std::vector<char> buffer(std::max<size_t>(d.uChunkSize, 1));
  size_t uReceived = 0;
  for (;;) {
    // InternetReadFile waits until it has filled the whole buffer; asking
    // first what has arrived hands every piece over as it comes, so a
    // transfer cut off keeps it.
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(hRequest, &available, 0, 0)) {
      const DWORD error = ::GetLastError();
      d.Release(hRequest);
      return Finish(d, HttpDownloadStage::kRead, error);
    }
    // Reads what has arrived, but at least 1 byte, so an empty queue still waits for the next byte
    // or the end. Example: buffer 8192, available 300 reads 300.
    const DWORD wanted = static_cast<DWORD>(
        std::min<size_t>(buffer.size(), std::max<DWORD>(available, 1)));
    DWORD read = 0;
    if (!::InternetReadFile(hRequest, buffer.data(), wanted, &read)) {
      const DWORD error = ::GetLastError();
      d.Release(hRequest);
      return Finish(d, HttpDownloadStage::kRead, error);
    }
    if (read == 0) {
      // An answer that ends before the length it announced was cut off.
      if (announced >= 0 && uReceived < static_cast<unsigned long long>(announced)) {
        d.Release(hRequest);
        return Finish(d, HttpDownloadStage::kRead, ERROR_INTERNET_CONNECTION_ABORTED);
      }
      break;
    }
    // uReceived never exceeds uMaxBytes, so the subtraction cannot wrap. Example: limit 1000, 900
    // received, 300 read keeps 100 and ends with ERROR_FILE_TOO_LARGE.
    const size_t uKept = std::min<size_t>(read, d.uMaxBytes - uReceived);
    {
      std::lock_guard<std::mutex> lock(d.m_Mutex);
      // Appended under the lock, so a caller reading after abandoning the worker sees only whole
      // chunks.
      d.strBody.append(buffer.data(), uKept);
    }
    uReceived += uKept;
    if (uKept < read) {
      d.Release(hRequest);
      return Finish(d, HttpDownloadStage::kRead, ERROR_FILE_TOO_LARGE);
    }
  }
  d.Release(hRequest);
  Finish(d, HttpDownloadStage::kDone, 0);
}

const char* ReasonOf(HttpDownloadStage eStage, DWORD nError) {
  switch (eStage) {
    case HttpDownloadStage::kDone: return "";
    case HttpDownloadStage::kStopped: return "stopped by the caller";
    default: break;
  }
  switch (nError) {
    case ERROR_INTERNET_TIMEOUT: return "the operation timed out";
    case ERROR_INTERNET_CANNOT_CONNECT: return "the connection could not be made";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "the server name could not be resolved";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return "only http and https addresses are fetched";
    case ERROR_FILE_TOO_LARGE: return "the body is larger than the limit";
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: return "the connection was cut off";
    default: return "the download failed";
  }
}

}  // namespace

HttpDownloadResult HttpDownloadToMemory(const std::string& strUrl, std::string& strOut,
                                        const HttpDownloadOptions& options) {
  HttpDownloadResult result;
  // Shared with the worker lambda, so the Download outlives this call when Run leaves the worker
  // running.
  auto pDownload = std::make_shared<Download>();
  Download& d = *pDownload;
  // Checked before any handle is opened; the stop returns with no session made.
  if (options.pfnStopRequested && options.pfnStopRequested()) {
    result.eStage = HttpDownloadStage::kStopped;
    result.nError = ERROR_INTERNET_OPERATION_CANCELLED;
    result.strError = ReasonOf(result.eStage, 0);
    return result;
  }
  if (!IsWebAddress(strUrl)) {
    result.eStage = HttpDownloadStage::kOpenUrl;
    result.nError = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    result.strError = ReasonOf(result.eStage, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return result;
  }
  DWORD nOpenError = 0;
  if (!d.Open(options.nConnectTimeoutMs, options.nReceiveTimeoutMs, &nOpenError)) {
    result.eStage = HttpDownloadStage::kOpen;
    result.nError = static_cast<int>(nOpenError);
    result.strError = "InternetOpen failed";
    return result;
  }
  d.strUrl = WideFromGbk(strUrl);
  d.uChunkSize = options.uChunkSize;
  d.uMaxBytes = options.uMaxBytes;

  const InternetTransfer::End end = InternetTransfer::Run(
      pDownload, [pDownload] { Fetch(*pDownload); }, options.pfnStopRequested,
      options.nTotalTimeoutMs);

  std::lock_guard<std::mutex> lock(d.m_Mutex);
  // Appended, not assigned, so strOut's earlier content stays in front. On a stop or deadline, the
  // partial body received so far is kept.
  strOut += d.strBody;
  result.nHttpStatus = d.nHttpStatus;
  if (end == InternetTransfer::End::kStopped) {
    result.eStage = HttpDownloadStage::kStopped;
    result.nError = ERROR_INTERNET_OPERATION_CANCELLED;
  } else if (end == InternetTransfer::End::kDeadline) {
    // Decided by bAnswerStarted: a deadline before the request handle existed is an opening
    // failure.
    result.eStage = d.bAnswerStarted ? HttpDownloadStage::kRead : HttpDownloadStage::kOpenUrl;
    result.nError = ERROR_INTERNET_TIMEOUT;
  } else {
    result.eStage = d.eStage;
    result.nError = static_cast<int>(d.nError);
  }
  // The text follows the final stage, so kStopped always reads "stopped by the caller" whatever
  // the code.
  result.strError = ReasonOf(result.eStage, static_cast<DWORD>(result.nError));
  return result;
}

}  // namespace platform

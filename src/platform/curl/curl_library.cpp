/*
 * Loads libcurl with dlopen at run time, resolving each entry point the services call into a
 * CurlApi and then calling curl_global_init, once per process under std::call_once. LoadCurl and
 * CurlLoadError both go through that one load, so either call triggers it. A failure leaves
 * bLoaded false and its reason in strError. TransferLibraryPreload starts the load on a worker
 * thread, and a caller arriving meanwhile waits on the once flag.
 */
#include "platform/curl/curl_library.h"
#include "platform/transfer_preload.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <system_error>

namespace platform {
namespace {

// The run-time name of the library the headers describe (soname version 4).
constexpr const char kCurlSoname[] = "libcurl.so.4";

struct CurlLoad {
  CurlApi api{};
  bool bLoaded = false;
  std::string strError;
};

template <typename Fn>
bool Resolve(void* pLibrary, const char* szName, Fn* pFn, std::string* pError) {
  *pFn = reinterpret_cast<Fn>(dlsym(pLibrary, szName));
  // The first missing name stops the chain in Load, so strError names that entry point.
  if (!*pFn) *pError = std::string("missing entry point ") + szName;
  return *pFn != nullptr;
}

void Load(CurlLoad* load) {
  // Kept open for the life of the process, as a linked library would be.
  void* pLibrary = dlopen(kCurlSoname, RTLD_LAZY | RTLD_LOCAL);
  if (!pLibrary) {
    const char* szWhy = dlerror();
    load->strError = szWhy ? szWhy : "cannot load libcurl";
    return;
  }
  using GlobalInit = CURLcode (*)(long);
  GlobalInit globalInit = nullptr;
  CurlApi& api = load->api;
  std::string* pError = &load->strError;
  // On any failure from here on, bLoaded stays false. Since call_once does not run Load again,
  // LoadCurl then returns null for the rest of the process.
  if (!Resolve(pLibrary, "curl_global_init", &globalInit, pError) ||
      !Resolve(pLibrary, "curl_easy_init", &api.easyInit, pError) ||
      !Resolve(pLibrary, "curl_easy_setopt", &api.easySetopt, pError) ||
      !Resolve(pLibrary, "curl_easy_perform", &api.easyPerform, pError) ||
      !Resolve(pLibrary, "curl_easy_getinfo", &api.easyGetinfo, pError) ||
      !Resolve(pLibrary, "curl_easy_cleanup", &api.easyCleanup, pError) ||
      !Resolve(pLibrary, "curl_easy_strerror", &api.easyStrerror, pError) ||
      !Resolve(pLibrary, "curl_slist_append", &api.slistAppend, pError) ||
      !Resolve(pLibrary, "curl_slist_free_all", &api.slistFreeAll, pError) ||
      !Resolve(pLibrary, "curl_multi_init", &api.multiInit, pError) ||
      !Resolve(pLibrary, "curl_multi_add_handle", &api.multiAddHandle, pError) ||
      !Resolve(pLibrary, "curl_multi_remove_handle", &api.multiRemoveHandle, pError) ||
      !Resolve(pLibrary, "curl_multi_perform", &api.multiPerform, pError) ||
      !Resolve(pLibrary, "curl_multi_poll", &api.multiPoll, pError) ||
      !Resolve(pLibrary, "curl_multi_info_read", &api.multiInfoRead, pError) ||
      !Resolve(pLibrary, "curl_multi_cleanup", &api.multiCleanup, pError))
    return;
  const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    load->strError = "curl_global_init failed with code " + std::to_string(code);
    return;
  }
  load->bLoaded = true;
}

// Never destroyed: the entry points stay valid to the end of the process.
CurlLoad& LoadOnce() {
  static CurlLoad* load = new CurlLoad;
  static std::once_flag once;
  std::call_once(once, [] { Load(load); });
  return *load;
}

}  // namespace

const CurlApi* LoadCurl() {
  CurlLoad& load = LoadOnce();
  return load.bLoaded ? &load.api : nullptr;
}

const char* CurlLoadError() { return LoadOnce().strError.c_str(); }

TransferLibraryPreload::TransferLibraryPreload() {
  try {
    m_Worker = std::thread([] { LoadOnce(); });
  } catch (const std::system_error&) {
    // No thread to spare: the first transfer loads the library itself.
  }
}

TransferLibraryPreload::~TransferLibraryPreload() {
  // Waits for the load to finish before the object goes.
  if (m_Worker.joinable()) m_Worker.join();
}

}  // namespace platform

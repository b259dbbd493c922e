// The URL transfer library, shared by the layer's download and upload
// services (not a service of its own). It is loaded when first needed rather
// than with the program: with its TLS, name and directory libraries it costs
// the start-up some 14 ms, and most runs reach their first transfer only once
// the window is up. A preload (transfer_preload.h) lets that happen beside
// the window's creation.
#pragma once

#include <curl/curl.h>

namespace platform {

// The library's entry points the services call.
struct CurlApi {
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  void (*easyCleanup)(CURL*);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
  // The multi interface, through which a transfer is driven in steps so its
  // caller can be asked between them whether to go on.
  CURLM* (*multiInit)();
  CURLMcode (*multiAddHandle)(CURLM*, CURL*);
  CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
  CURLMcode (*multiPerform)(CURLM*, int*);
  CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned, int, int*);
  CURLMsg* (*multiInfoRead)(CURLM*, int*);
  CURLMcode (*multiCleanup)(CURLM*);
};

// Loads and initialises the library once per process, whichever caller comes
// first (a preload in progress is waited for). Null when it cannot be loaded;
// the reason is then in CurlLoadError().
const CurlApi* LoadCurl();
const char* CurlLoadError();

}  // namespace platform

// The transfer library loads once, on first use or ahead of it, however many
// threads ask for it at the same moment.
#include "platform/curl/curl_library.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/transfer_preload.h"

TEST(CurlLibraryTest, PreloadAndConcurrentFirstUsesShareOneLoadedLibrary) {
  const platform::TransferLibraryPreload preload;
  std::vector<const platform::CurlApi*> seen(4, nullptr);
  std::vector<std::thread> users;
  for (size_t i = 0; i < seen.size(); ++i)
    users.emplace_back([&seen, i] { seen[i] = platform::LoadCurl(); });
  for (std::thread& user : users) user.join();

  const platform::CurlApi* api = platform::LoadCurl();
  ASSERT_NE(nullptr, api) << platform::CurlLoadError();
  for (const platform::CurlApi* p : seen) EXPECT_EQ(api, p);
  EXPECT_STREQ("", platform::CurlLoadError());

  // The entry points are the library's own: a handle is made, set and freed.
  CURL* handle = api->easyInit();
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(CURLE_OK, api->easySetopt(handle, CURLOPT_URL, "http://127.0.0.1:9/"));
  EXPECT_STREQ("No error", api->easyStrerror(CURLE_OK));
  api->easyCleanup(handle);
}

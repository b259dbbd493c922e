/*
 * Builds the unopenable address list, putting the given closed port in the loopback one.
 */
#include "support/UnopenableUrls.h"

std::vector<std::string> UnopenableUrls(int closedPort) {
  return {
      "http://127.0.0.1:" + std::to_string(closedPort) + "/net_check.xml",
      "file:///etc/passwd",
      "ftp://127.0.0.1/net_check.xml",
      "not a url",
  };
}

// Limits the report posts of one address: a bucket per address that holds at
// most nPerMinute posts and refills at that rate. Buckets that have refilled
// completely are dropped now and then, so the map does not grow with every
// address ever seen.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class CDesk_PostLimiter {
 public:
  explicit CDesk_PostLimiter(int nPerMinute);

  // True when the address may post now (and counts the post); nNowMs is any
  // steady clock in milliseconds.
  bool Allow(const std::string& strAddress, int64_t nNowMs);

  size_t TrackedAddresses();

 private:
  struct Bucket {
    double dTokens;
    int64_t nLastMs;
  };
  void Prune(int64_t nNowMs);

  double m_dPerMs;
  double m_dCapacity;
  int64_t m_nLastPruneMs = 0;
  std::mutex m_Mutex;
  std::unordered_map<std::string, Bucket> m_mapBuckets;
};

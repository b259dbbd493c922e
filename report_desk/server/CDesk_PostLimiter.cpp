/*
 * Keeps one token bucket per address under a mutex. Allow refills the caller's bucket for the time
 * since its last use and spends one token, and now and then it first prunes full buckets.
 */
#include "CDesk_PostLimiter.h"

#include <algorithm>

namespace {
const int64_t kPruneEveryMs = 60 * 1000;
}

// The rate is per millisecond; 6 per minute gives 0.0001, which is one token every 10000 ms.
// Capacity equals the per-minute count.
CDesk_PostLimiter::CDesk_PostLimiter(int nPerMinute)
    : m_dPerMs(nPerMinute / 60000.0), m_dCapacity(nPerMinute) {}

bool CDesk_PostLimiter::Allow(const std::string& strAddress, int64_t nNowMs) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Pruning happens at most once a minute and only inside a call, so an idle limiter keeps its
  // map.
  if (nNowMs - m_nLastPruneMs > kPruneEveryMs) Prune(nNowMs);
  auto it = m_mapBuckets.find(strAddress);
  if (it == m_mapBuckets.end()) {
    // A new address starts with a full bucket, so it can post up to nPerMinute times at once.
    it = m_mapBuckets.emplace(strAddress, Bucket{m_dCapacity, nNowMs}).first;
  }
  Bucket& bucket = it->second;
  // The refill is capped at capacity, so waiting longer does not bank extra posts.
  bucket.dTokens = std::min(m_dCapacity, bucket.dTokens + (nNowMs - bucket.nLastMs) * m_dPerMs);
  bucket.nLastMs = nNowMs;
  // A refused post costs no token, but the refill time is still moved forward.
  if (bucket.dTokens < 1.0) return false;
  bucket.dTokens -= 1.0;
  return true;
}

// A bucket that would be full by now answers the same as a new one, so dropping it changes no
// later result.
void CDesk_PostLimiter::Prune(int64_t nNowMs) {
  m_nLastPruneMs = nNowMs;
  for (auto it = m_mapBuckets.begin(); it != m_mapBuckets.end();) {
    const double dTokens = it->second.dTokens + (nNowMs - it->second.nLastMs) * m_dPerMs;
    it = dTokens >= m_dCapacity ? m_mapBuckets.erase(it) : std::next(it);
  }
}

size_t CDesk_PostLimiter::TrackedAddresses() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_mapBuckets.size();
}

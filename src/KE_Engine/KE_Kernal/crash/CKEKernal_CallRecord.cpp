/*
 * Keeps the basic info text and a ring of the most recent call texts in static buffers, each cut
 * to kMaxText - 1 bytes. Record takes a slot from an atomic counter; GetLast and GetCalls use that
 * counter to find the slots and their order.
 */
#include "KE_Kernal/crash/CKEKernal_CallRecord.h"

#include <atomic>
#include <cstring>

namespace {

char g_szBasicInfo[CKEKernal_CallRecord::kMaxText];
char g_szCalls[CKEKernal_CallRecord::kMaxCalls][CKEKernal_CallRecord::kMaxText];
// Number of calls recorded so far; the slot of call n is n % kMaxCalls.
std::atomic<unsigned> g_uRecorded{0};

void CopyText(char* pTarget, const char* szSource) {
  // strncpy leaves no terminator when the source fills the limit, so the next line always writes
  // one; a null source becomes an empty text.
  std::strncpy(pTarget, szSource ? szSource : "", CKEKernal_CallRecord::kMaxText - 1);
  pTarget[CKEKernal_CallRecord::kMaxText - 1] = '\0';
}

}  // namespace

void CKEKernal_CallRecord::SetBasicInfo(const char* szInfo) { CopyText(g_szBasicInfo, szInfo); }

std::string CKEKernal_CallRecord::GetBasicInfo() {
  return std::string(g_szBasicInfo, strnlen(g_szBasicInfo, kMaxText));
}

void CKEKernal_CallRecord::Record(const char* szCall) {
  const unsigned n = g_uRecorded.fetch_add(1);
  CopyText(g_szCalls[n % kMaxCalls], szCall);
}

std::string CKEKernal_CallRecord::GetLast() {
  const unsigned n = g_uRecorded.load();
  if (n == 0) return std::string();
  const char* text = g_szCalls[(n - 1) % kMaxCalls];
  return std::string(text, strnlen(text, kMaxText));
}

std::vector<std::string> CKEKernal_CallRecord::GetCalls() {
  const unsigned n = g_uRecorded.load();
  // Calls come out oldest first: with kMaxCalls 8 and n 10, i runs 2 to 9, giving slots 2 to 7,
  // then 0 and 1.
  const unsigned kept = n < static_cast<unsigned>(kMaxCalls) ? n : kMaxCalls;
  std::vector<std::string> calls;
  for (unsigned i = n - kept; i < n; ++i) {
    const char* text = g_szCalls[i % kMaxCalls];
    calls.emplace_back(text, strnlen(text, kMaxText));
  }
  return calls;
}

void CKEKernal_CallRecord::Clear() {
  // The call slots keep their bytes, but with the counter at zero GetLast and GetCalls report
  // none.
  g_uRecorded.store(0);
  g_szBasicInfo[0] = '\0';
}

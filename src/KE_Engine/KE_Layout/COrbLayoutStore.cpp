/*
 * Keeps the layout templates named by an index file and parses each layout file the first time it
 * is asked for. LoadLayoutIndex has to run first: it clears the map, records the index path that
 * LayoutPath builds every file name from, and adds one unread slot per listed name. GetLayout
 * loads a file through KEKernal_LoadFile, whose callback passes the block to COrbLayoutReader by
 * way of a small job struct that carries the output and the parse result. It then caches the
 * parsed entry or marks the slot rejected.
 */
#include "KE_Layout/COrbLayoutStore.h"

#include <vector>

#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Layout/COrbLayoutReader.h"

namespace OrbGui {

namespace {

// LoadFile hands its buffer over only while the consumer runs; the readers
// parse it in place, copying only the strings they keep.
struct CIndexJob {
  std::vector<std::string>* m_pNames;
  ELayoutIndexResult m_eResult;
};

struct CLayoutJob {
  CLayoutEntry* m_pEntry;
  ELayoutResult m_eResult;
};

// Runs inside KEKernal_LoadFile and stores the parse result in the job, because the loader's own
// return value only tells whether the file could be read.
void ConsumeIndex(void* pContext, const KEKernal_FileBlock* pBlock) {
  auto* pJob = static_cast<CIndexJob*>(pContext);
  pJob->m_eResult = COrbLayoutReader::ParseIndex(pBlock->pData, pBlock->uSize, *pJob->m_pNames);
}

void ConsumeLayout(void* pContext, const KEKernal_FileBlock* pBlock) {
  auto* pJob = static_cast<CLayoutJob*>(pContext);
  pJob->m_eResult = COrbLayoutReader::ParseLayout(pBlock->pData, pBlock->uSize, *pJob->m_pEntry);
}

// Gives the text for a failed index result to put in the log; callers pass only results other than
// LAYOUT_INDEX_OK, for which it returns an empty string.
const char* IndexFailureText(ELayoutIndexResult eResult) {
  switch (eResult) {
    case LAYOUT_INDEX_BAD_MAGIC: return "文件标识错误";
    case LAYOUT_INDEX_BAD_VERSION: return "版本不符";
    case LAYOUT_INDEX_EMPTY: return "没有布局";
    case LAYOUT_INDEX_DAMAGED: return "文件结构损坏";
    case LAYOUT_INDEX_OK: break;
  }
  return "";
}

}  // namespace

bool COrbLayoutStore::LoadLayoutIndex(const char* szIndexPath) {
  // Everything is reset before anything can fail. A failed reload therefore leaves an empty store,
  // and the state stays missing unless the file is read but judged invalid.
  m_mapLayouts.clear();
  m_strIndexPath = szIndexPath ? szIndexPath : "";
  m_eIndexState = INDEX_MISSING;
  if (m_strIndexPath.empty()) return false;
  std::vector<std::string> vecNames;
  // The result starts as damaged, so if ConsumeIndex never runs the index is not taken.
  CIndexJob job{&vecNames, LAYOUT_INDEX_DAMAGED};
  if (!KEKernal_LoadFile(m_strIndexPath.c_str(), &job, ConsumeIndex)) {
    Log(WL_ERROR, M_UI, "%s 无法读取布局索引：%s", "COrbGUIManager::LoadLayoutIndex",
        m_strIndexPath.c_str());
    return false;
  }
  if (job.m_eResult != LAYOUT_INDEX_OK) {
    Log(WL_ERROR, M_UI, "%s 布局索引无效（%s）：%s", "COrbGUIManager::LoadLayoutIndex",
        IndexFailureText(job.m_eResult), m_strIndexPath.c_str());
    m_eIndexState = INDEX_REJECTED;
    return false;
  }
  // operator[] adds a default slot that is unread and has no entry, so a name listed twice gives
  // one slot. The names are moved because vecNames is dropped right after.
  for (std::string& strName : vecNames) m_mapLayouts[std::move(strName)];
  m_eIndexState = INDEX_TAKEN;
  return true;
}

std::string COrbLayoutStore::LayoutPath(const std::string& strName) const {
  // For example, "interface/netchkroot.auf" keeps "interface/netchkroot." and the name "main"
  // gives "interface/netchkroot.main.auc". A path shorter than three characters keeps nothing, so
  // the result is just the name and ".auc".
  const size_t uKeep = m_strIndexPath.size() >= 3 ? m_strIndexPath.size() - 3 : 0;
  return m_strIndexPath.substr(0, uKeep) + strName + ".auc";
}

const CLayoutEntry* COrbLayoutStore::GetLayout(const std::string& strName) {
  auto it = m_mapLayouts.find(strName);
  if (it == m_mapLayouts.end()) return nullptr;
  CSlot& slot = it->second;
  if (slot.m_eState == SLOT_PARSED) return slot.m_pEntry.get();
  // A damaged file is reported once; a missing one may still appear later.
  if (slot.m_eState == SLOT_REJECTED) return nullptr;

  const std::string strPath = LayoutPath(strName);
  // The entry is filled apart from the slot and moved in only on success, so a failed parse leaves
  // no half-filled template in the map.
  auto pEntry = std::make_unique<CLayoutEntry>();
  CLayoutJob job{pEntry.get(), LAYOUT_DAMAGED};
  if (!KEKernal_LoadFile(strPath.c_str(), &job, ConsumeLayout)) {
    Log(WL_ERROR, M_UI, "%s 无法读取布局文件：%s", "COrbGUIManager::GetLayout", strPath.c_str());
    // A read failure leaves the slot unread, so the next call tries the file again.
    return nullptr;
  }
  if (job.m_eResult != LAYOUT_OK) {
    Log(WL_ERROR, M_UI, "%s 布局文件%s，不创建窗口：%s", "COrbGUIManager::GetLayout",
        job.m_eResult == LAYOUT_TOO_DEEP ? "嵌套过深" : "结构损坏", strPath.c_str());
    slot.m_eState = SLOT_REJECTED;
    return nullptr;
  }
  slot.m_pEntry = std::move(pEntry);
  slot.m_eState = SLOT_PARSED;
  return slot.m_pEntry.get();
}

}  // namespace OrbGui

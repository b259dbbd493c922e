// The layout templates of one GUI root: the index read at construction of the
// manager, each layout file parsed on first use. Files are read through the
// kernel's file access, so they may be loose or inside a pack.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "KE_Layout/CLayoutEntry.h"

namespace OrbGui {

class COrbLayoutStore {
 public:
  // What became of the index: a missing file and a damaged one differ for
  // the program, which runs without windows in the first case only.
  enum EIndexState { INDEX_NOT_READ, INDEX_MISSING, INDEX_REJECTED, INDEX_TAKEN };

  // Reads the index at szIndexPath (for example "interface/netchkroot.auf")
  // and makes an empty entry per name it lists. A missing or invalid index
  // (wrong magic or version, no names, damaged) leaves the store empty.
  // Returns whether the index was taken.
  bool LoadLayoutIndex(const char* szIndexPath);

  // The parsed template of a layout, reading and parsing its file now when
  // that has not been done. Null when the name is not in the index or its
  // file is missing or damaged.
  const CLayoutEntry* GetLayout(const std::string& strName);

  // The file a layout name is read from: the index path without its last
  // three characters, the name and ".auc".
  std::string LayoutPath(const std::string& strName) const;

  EIndexState GetIndexState() const { return m_eIndexState; }

  bool Contains(const std::string& strName) const { return m_mapLayouts.count(strName) != 0; }
  size_t Size() const { return m_mapLayouts.size(); }

 private:
  enum ESlotState { SLOT_UNREAD, SLOT_PARSED, SLOT_REJECTED };
  struct CSlot {
    ESlotState m_eState = SLOT_UNREAD;
    std::unique_ptr<CLayoutEntry> m_pEntry;
  };

  std::string m_strIndexPath;
  EIndexState m_eIndexState = INDEX_NOT_READ;
  std::map<std::string, CSlot> m_mapLayouts;
};

}  // namespace OrbGui

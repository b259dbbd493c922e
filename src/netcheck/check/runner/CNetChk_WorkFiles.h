// The files a run leaves in the current folder: the batch file of each slot
// and the target file the commands write. Names that would leave the folder
// are refused.
#pragma once

#include <string>

class CNetChk_WorkFiles {
 public:
  // Two execution slots: serial commands use slot 0, a parallel group starts
  // at most two commands, one per slot.
  static constexpr int kSlotCount = 2;

  // The batch file of a slot: "KORUNchk<slot>.bat".
  static std::string BatchFileName(int nSlot);

  // A file name that stays inside the folder it is taken relative to on both
  // systems: no root, no "..", no drive or stream (':').
  static bool IsRelativeInside(const std::string& strName);

  // Writes a slot's batch file into the current folder; false when it cannot
  // be written whole.
  static bool WriteBatchFile(int nSlot, const std::string& strText);

  // Deletes a file of the current folder (logged); names leaving it are not
  // deleted.
  static void Delete(const std::string& strName);
  // Deletes the batch file of every slot.
  static void DeleteBatchFiles();
  // Deletes every "KORUNchk*.bat" of the current folder, each with a log line:
  // a tool that was killed could not delete the batch files of its run.
  static void DeleteLeftoverBatchFiles();
};

/*
 * Maps an ended child back to its command and reads that command's output. FindEndedCommand finds
 * the command from the current step and the slot. In a group step the slot is the index into the
 * running group, and ending children are counted against the launched ones. ReadOutput then
 * dispatches on the command's type. Group pings feed the step arithmetic: group A pings are
 * graded, and group B pings first freeze the chosen group A figures.
 */
#include "netcheck/check/runner/CNetChk_StepCollector.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSlotCount = CNetChk_RunState::kSlotCount;

}  // namespace

bool CNetChk_StepCollector::FindEndedCommand(int nSlot, NetChkCommand& command,
                                             bool& bGroupDone) {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  const int nStep = steps.m_nCurrentStep;
  bGroupDone = true;
  if (steps.IsGroupStep(nStep)) {
    // Step 1 may have run group A or B, so it looks up the type StartGroup recorded.
    const int nType = nStep == 0 ? kCommandGroupA : steps.m_nRunningGroup;
    const std::vector<NetChkCommand>* pGroup = m_Run.m_List.FindGroup(nType);
    if (!pGroup) {
      m_Run.FatalError("解析检测结果查找命令时发生错误，没有找到相应命令，当前命令类型：%d", nType);
      return false;
    }
    const int nSize = static_cast<int>(pGroup->size());
    if (nSlot >= nSize) {
      m_Run.FatalError("解析检测结果发生错误，索引值超出vector大小，行：%d，索引码：%d，vector大小：%d",
                       nStep == 0 ? 204 : 240, nSlot, nSize);
      return false;
    }
    command = (*pGroup)[nSlot];
    ++steps.m_nFinishedCount;
    // Slots beyond two were never launched, so a group of three commands counts as done after two
    // children end.
    bGroupDone = steps.m_nFinishedCount >= std::min(nSize, kSlotCount);
    return true;
  }
  const std::vector<NetChkCommand>& vecSerial = m_Run.m_List.m_vecSerial;
  const int nSerial = static_cast<int>(vecSerial.size());
  const int nIndex = steps.SerialIndex(nStep);
  if (nIndex < 0 || nIndex >= nSerial) {
    m_Run.FatalError("解析检测结果错误，索引值超出vector大小，索引码：%d，vector大小：%d", nIndex,
                     nSerial);
    return false;
  }
  command = vecSerial[nIndex];
  // Old mode consults only the type.
  if (!steps.m_bNewMode) command.m_strContent.clear();
  return true;
}

bool CNetChk_StepCollector::ReadOutput(const NetChkCommand& command, int nStep, int nSlot,
                                       bool bGroupDone, bool& bGroupBCompleted) {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  switch (command.m_nType) {
    case kCommandPing:
      // A serial ping always runs in slot 0, so it is parsed from there.
      ParsePingOutput(nStep, 0);
      break;
    case kCommandPipe:
      ReadPipeOutput(nStep, nSlot);
      break;
    case kCommandRedirect:
    case kCommandTargetFile:
      ReadTargetFile(nStep);
      break;
    case kCommandGroupA:
      // A group A command without "ping" in its text is read as plain pipe output and never
      // graded.
      if (command.m_strContent.find("ping") == std::string::npos) {
        ReadPipeOutput(nStep, nSlot);
      } else if (!ParsePingOutput(nStep, nSlot)) {
        // True tells the caller the run must stop.
        return true;
      } else {
        const NetChkMeasurement& measured = m_Run.Slot(nSlot).m_Measurement;
        steps.TakeGroupAPing(nStep, nSlot, m_Verdict.Evaluate(measured), measured);
      }
      break;
    case kCommandGroupB:
      // The chosen slot still holds the last graded group A ping. Its figures are copied before
      // this parse overwrites the slot, and only while the chosen slot is set.
      if (steps.m_nChosenSlot != -1)
        steps.KeepChosenFigures(m_Run.Slot(steps.m_nChosenSlot).m_Measurement);
      if (!ParsePingOutput(nStep, nSlot)) return true;
      if (bGroupDone) {
        // Only the last ping of the group ends group B; earlier ones leave the flag set.
        bGroupBCompleted = true;
        steps.m_bGroupB = false;
      }
      break;
    default:
      break;
  }
  return false;
}

CNetChk_OutputReader::Display CNetChk_StepCollector::ReadDisplay(int nStep) {
  // Each read shows progress as this step out of the run's full step count.
  return CNetChk_OutputReader::Display{m_Run.View(), nStep, m_Run.StepCount()};
}

bool CNetChk_StepCollector::ParsePingOutput(int nStep, int nSlot) {
  return m_Reader.ParsePingOutput(m_Run.SlotOrNull(nSlot), ReadDisplay(nStep));
}

bool CNetChk_StepCollector::ReadPipeOutput(int nStep, int nSlot) {
  return m_Reader.ReadPipeOutput(m_Run.SlotOrNull(nSlot), ReadDisplay(nStep));
}

bool CNetChk_StepCollector::ReadTargetFile(int nStep) {
  return m_Reader.ReadTargetFile(m_Run.m_List.m_strTargetFile, ReadDisplay(nStep));
}

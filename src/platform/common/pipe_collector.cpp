#include "platform/process.h"

#include "platform/common/kept_output.h"
#include "platform/common/pipe_drain.h"

namespace platform {

// What is kept and when it is dropped is the same on every system; the
// draining itself is the backend's.
struct PipeCollector::State {
  explicit State(size_t keepBytes) : kept(keepBytes), pDrain(NewPipeDrain(kept)) {}
  KeptOutput kept;
  std::unique_ptr<PipeDrain> pDrain;  // goes before kept, which it writes to
};

PipeCollector::PipeCollector(size_t keepBytes) : m_pState(new State(keepBytes)) {}

PipeCollector::~PipeCollector() { Stop(); }

bool PipeCollector::Start(const PipeEnd& readEnd) {
  Stop();
  return m_pState->pDrain->Start(readEnd);
}

bool PipeCollector::Take(size_t maxBytes, std::string& outGbk) {
  outGbk.clear();
  if (!m_pState->pDrain->Collect()) return false;
  outGbk = PipeOutputToGbk(m_pState->kept.Take(), maxBytes);
  return true;
}

void PipeCollector::Stop() {
  if (!m_pState) return;
  m_pState->pDrain->Stop();
  m_pState->kept.Clear();
}

bool PipeCollector::IsRunning() const { return m_pState->pDrain->IsRunning(); }

}  // namespace platform

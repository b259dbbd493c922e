/*
 * Supplies the controls' millisecond clock from an injected function when one is set, and
 * otherwise from the platform tick.
 */
#include "KE_GUI/controls/COrbTickSource.h"

#include "platform/clock.h"

namespace OrbGui {

COrbTickSource::TickFn COrbTickSource::s_pfnSource = nullptr;

uint32_t COrbTickSource::Now() { return s_pfnSource ? s_pfnSource() : platform::GetTickCount(); }

void COrbTickSource::SetSource(TickFn pfn) { s_pfnSource = pfn; }

}  // namespace OrbGui

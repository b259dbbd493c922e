// Whether a text is plain ASCII, which reads the same in GBK, UTF-8 and every
// code page the layer converts from, so the charset conversions of both
// backends hand it on as it is. Internal to the platform layer.
#pragma once

#include <string_view>

namespace platform {

bool IsAscii(std::string_view text);

}  // namespace platform

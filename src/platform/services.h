// Which of the layer's services this build's backend provides. The Linux
// backend provides all of them; the Windows one is written service by service,
// and a service without its backend fails cleanly (see null/). Tests of such a
// service ask here and skip with the reason instead of failing.
#pragma once

namespace platform {

enum class Service {
  kProcesses,     // launch.h, process.h, process_list.h, process_reaper.h, quit signals
  kSockets,       // socket.h, tcp_socket.h
  kDownloads,     // http_download.h, download_file.h, url_upload.h, shell_open.h
  kFaultHandler,  // crash_handler.h, named_event.h, system_info.h
  kWindow,        // window.h beyond the message queue, clipboard.h, graphics_adapter.h
  kRenderDevice,  // render_device.h
};

bool HasService(Service service);

// "processes", "sockets"... for messages.
const char* ServiceName(Service service);

}  // namespace platform

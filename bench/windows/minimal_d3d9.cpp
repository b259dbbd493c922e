// The yardstick of the Windows figures (bench/windows_figures.sh): the least a
// Win32 program needs to show the tool's window drawn by Direct3D 9. It opens
// a fixed 640 x 520 client area, centred, with the main window's style, makes
// a windowed device as the tool's does (copy swap, presented at once), draws
// one frame (a clear and one coloured quad), presents it, and then waits for
// messages until it is closed. With KORU_FRAME_TRACE=1 it writes the moment
// of its first presented frame to stderr as the tool does, so the script
// reads both programs alike; after that first frame it draws the same frame
// kLaterFrames times more, whose clear-to-present times (written when it
// closes, in the tool's format) are the least a frame costs on this system.
#include <windows.h>
#include <d3d9.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 520;
constexpr DWORD kStyle = (WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME & ~WS_MAXIMIZEBOX) | WS_CLIPCHILDREN;

struct Vertex {
  float x, y, z, rhw;
  DWORD colour;
};
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr int kLaterFrames = 50;

using Clock = std::chrono::steady_clock;

IDirect3DDevice9* g_device = nullptr;
bool g_presented = false;

// Clear-to-present times of the frames drawn.
struct FrameTimes {
  long frames = 0;
  double totalMs = 0, maxMs = 0, firstMs = 0;
  void Add(double ms) {
    if (frames++ == 0) firstMs = ms;
    totalMs += ms;
    if (ms > maxMs) maxMs = ms;
  }
} g_times;

long long EpochMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool TraceRequested() {
  const char* value = std::getenv("KORU_FRAME_TRACE");
  return value && std::strcmp(value, "1") == 0;
}

void DrawFrame() {
  if (!g_device) return;
  const Clock::time_point start = Clock::now();
  g_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x1e, 0x2a, 0x3a), 1.0f, 0);
  if (SUCCEEDED(g_device->BeginScene())) {
    // Half-pixel offset, as pre-transformed vertices want.
    const float l = 20 - 0.5f, t = 20 - 0.5f, r = 620 - 0.5f, b = 60 - 0.5f;
    const DWORD c = D3DCOLOR_ARGB(0xff, 0x3c, 0x8c, 0xdc);
    const Vertex quad[4] = {{l, t, 0, 1, c}, {r, t, 0, 1, c}, {r, b, 0, 1, c}, {l, b, 0, 1, c}};
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    g_device->SetFVF(kVertexFormat);
    g_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, quad,
                                     sizeof(Vertex));
    g_device->EndScene();
  }
  g_device->Present(nullptr, nullptr, nullptr, nullptr);
  g_times.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  if (!g_presented) {
    g_presented = true;
    if (TraceRequested()) {
      std::fprintf(stderr, "KORU_FRAME_TRACE first_present_epoch_ms=%lld\n", EpochMs());
      std::fflush(stderr);
    }
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      DrawFrame();
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND OpenWindow(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"KORUMinimalD3D9";
  if (!RegisterClassExW(&wc)) return nullptr;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&frame, kStyle, FALSE);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return CreateWindowExW(0, wc.lpszClassName, L"minimal Direct3D 9", kStyle, x, y, width, height,
                         nullptr, nullptr, instance, nullptr);
}

IDirect3DDevice9* MakeDevice(IDirect3D9* d3d, HWND hwnd) {
  D3DDISPLAYMODE mode;
  if (FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return nullptr;
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = kClientWidth;
  p.BackBufferHeight = kClientHeight;
  p.BackBufferFormat = mode.Format;
  p.BackBufferCount = 1;
  p.SwapEffect = D3DSWAPEFFECT_COPY;
  p.hDeviceWindow = hwnd;
  p.Windowed = TRUE;
  p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd,
                               D3DCREATE_FPU_PRESERVE | D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                               &device)))
    return nullptr;
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  return device;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  HWND hwnd = OpenWindow(instance);
  if (!hwnd) {
    std::fprintf(stderr, "minimal_d3d9: no window\n");
    return 1;
  }
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  g_device = d3d ? MakeDevice(d3d, hwnd) : nullptr;
  if (!g_device) {
    std::fprintf(stderr, "minimal_d3d9: no Direct3D 9 device\n");
    return 1;
  }
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  for (int i = 0; i < kLaterFrames; ++i) DrawFrame();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (TraceRequested())
    std::fprintf(stderr, "KORU_FRAME_TRACE frames=%ld mean_ms=%.3f max_ms=%.3f first_ms=%.3f\n",
                 g_times.frames, g_times.totalMs / static_cast<double>(g_times.frames),
                 g_times.maxMs, g_times.firstMs);
  g_device->Release();
  d3d->Release();
  return 0;
}

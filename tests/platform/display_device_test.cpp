// The Linux graphics adapter line without an OpenGL context: the first
// display device the kernel lists, read from a folder standing in for the
// system's root.
#include "platform/posix/display_device.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"

namespace {

TEST(DisplayDevice, FirstDisplayDeviceTheKernelLists) {
  TempFolder folder("gpu");
  const std::string& root = folder.Path();
  auto MakeFile = [&folder](const std::string& path, const std::string& text) {
    folder.Write(path, text);
  };
  EXPECT_EQ("", platform::GetKernelDisplayDevice(root));

  MakeFile("proc/driver/nvidia/gpus/0000:01:00.0/information",
           "Model: \t\t NVIDIA GeForce GTX 1060 6GB\nIRQ:   130\n");
  EXPECT_EQ("NVIDIA GeForce GTX 1060 6GB", platform::GetKernelDisplayDevice(root));

  MakeFile("sys/class/drm/card10/device/uevent", "DRIVER=nouveau\nPCI_ID=10DE:1C03\n");
  MakeFile("sys/class/drm/card1/device/uevent", "DRIVER=i915\nPCI_ID=8086:3E92\n");
  folder.MakeFolders("sys/class/drm/card1-HDMI-A-1");
  EXPECT_EQ("i915 (PCI 8086:3E92)", platform::GetKernelDisplayDevice(root));

  MakeFile("sys/class/drm/card0/device/vendor", "0x1af4\n");
  MakeFile("sys/class/drm/card0/device/device", "0x1050\n");
  EXPECT_EQ("PCI 1af4:1050", platform::GetKernelDisplayDevice(root));
}

}  // namespace

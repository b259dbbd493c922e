/*
 * Finds a readable name for the first graphics adapter the kernel lists, reading only files under
 * a root prefix. GetKernelDisplayDevice walks the DRM card folders in numeric order and builds
 * "driver (PCI vendor:device)" from each card's uevent file, or from its vendor and device files.
 * When no card yields anything, it falls back to the "Model:" line of each per-GPU information
 * file under /proc/driver, in name order. A missing or unreadable file reads as empty text, so
 * every step ends in "" rather than an error.
 */
#include "platform/posix/display_device.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

// The display devices the Linux kernel lists, read as files under a root
// folder (a fixture folder in the tests).

namespace platform {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  // A missing or unreadable file reads as empty text, which each caller treats as no value.
  if (!in) return std::string();
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t\r\n");
  // Example: " pci \n" gives first 1 and last 3, so substr(1, 3) is "pci".
  return text.substr(first, last - first + 1);
}

// The value of "KEY=value" in a uevent file.
std::string UeventValue(const std::string& uevent, const std::string& key) {
  std::istringstream lines(uevent);
  std::string line;
  // The match includes the '=', so key DRIVER does not match a line such as DRIVERX=...; the first
  // matching line wins.
  while (std::getline(lines, line))
    if (line.compare(0, key.size() + 1, key + "=") == 0) return Trim(line.substr(key.size() + 1));
  return std::string();
}

// Entry names of a folder (none when it cannot be listed).
std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // An unlistable folder sets error before the first check, and a failure partway through ends the
  // loop with the names read so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    names.push_back(it->path().filename().string());
  return names;
}

// Entry names of a folder matching prefix + digits, in numeric order.
std::vector<std::string> NumberedEntries(const std::string& folder, const std::string& prefix) {
  std::vector<std::pair<long, std::string>> found;
  for (const std::string& name : EntryNames(folder)) {
    // A bare prefix with no digits after it is rejected by the size test.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // Connector entries such as card0-DP-1 fail here, which leaves only card0, card1, and so on.
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    found.emplace_back(std::strtol(digits.c_str(), nullptr, 10), name);
  }
  // Sorting by the parsed number puts card10 after card2, where text order would not.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& f : found) names.push_back(f.second);
  return names;
}

std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : EntryNames(folder))
    if (name[0] != '.') names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::string DrmCardDescription(const std::string& device) {
  std::string uevent = ReadText(device + "/uevent");
  std::string driver = UeventValue(uevent, "DRIVER");
  std::string ids = UeventValue(uevent, "PCI_ID");
  // With no PCI_ID in uevent, the ids come from the vendor and device files, e.g. "0x1234" and
  // "0xabcd" become "1234:abcd".
  if (ids.empty()) {
    std::string vendor = Trim(ReadText(device + "/vendor"));
    std::string product = Trim(ReadText(device + "/device"));
    auto strip = [](std::string id) { return id.compare(0, 2, "0x") == 0 ? id.substr(2) : id; };
    if (!vendor.empty() && !product.empty()) ids = strip(vendor) + ":" + strip(product);
  }
  // The result is "drv (PCI 1234:abcd)", "PCI 1234:abcd", "drv", or "" when neither is known, and
  // "" makes the caller try the next card.
  if (!driver.empty() && !ids.empty()) return driver + " (PCI " + ids + ")";
  if (!ids.empty()) return "PCI " + ids;
  return driver;
}

std::string NvidiaModel(const std::string& information) {
  std::istringstream lines(information);
  std::string line;
  while (std::getline(lines, line))
    if (line.compare(0, 6, "Model:") == 0) return Trim(line.substr(6));
  return std::string();
}

}  // namespace

// rootHost is prefixed as given, so "" reads the live /sys and /proc and a fixture folder reads
// its copies.
std::string GetKernelDisplayDevice(const std::string& rootHost) {
  std::string drm = rootHost + "/sys/class/drm";
  for (const std::string& card : NumberedEntries(drm, "card")) {
    std::string description = DrmCardDescription(drm + "/" + card + "/device");
    // The first card with any description wins; cards with neither a driver nor ids are passed
    // over.
    if (!description.empty()) return description;
  }
  std::string gpus = rootHost + "/proc/driver/nvidia/gpus";
  for (const std::string& gpu : SortedEntries(gpus)) {
    std::string model = NvidiaModel(ReadText(gpus + "/" + gpu + "/information"));
    if (!model.empty()) return model;
  }
  return std::string();
}

}  // namespace platform

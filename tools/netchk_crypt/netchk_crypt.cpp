// Seals a plain command list into the encrypted container the check tool
// downloads and caches (net_check.xml), and opens a container again.
//
//   netchk_crypt encrypt <plain file> <container file> (--key TEXT | --ini FILE)
//   netchk_crypt decrypt <container file> <plain file> (--key TEXT | --ini FILE)
//
// The key is the first 32 bytes of TEXT, or of the CommandListKey value in
// section "netcheck" of the ini file the tool itself reads. Bytes are copied
// as they are: the tool expects the plain list in GBK.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "platform/charset.h"
#include "platform/profile.h"

namespace {

int Usage() {
  std::cerr << "usage: netchk_crypt encrypt|decrypt <input> <output> (--key TEXT | --ini FILE)\n";
  return 2;
}

bool ReadAll(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteAll(const char* path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Usage();
  const std::string mode = argv[1];
  const char* input = argv[2];
  const char* output = argv[3];
  const std::string keyOption = argv[4];
  std::string key;
  if (keyOption == "--key") {
    key = argv[5];
  } else if (keyOption == "--ini") {
    std::string iniPath = platform::Utf8ToGbk(argv[5]);
    key = platform::ReadProfileString("netcheck", "CommandListKey", "", 1024, iniPath.c_str());
  } else {
    return Usage();
  }
  if (key.size() < CNetChk_CryptContainer::kKeySize) {
    std::cerr << "netchk_crypt: the key must have at least 32 bytes (got " << key.size() << ")\n";
    return 1;
  }

  std::string in;
  if (!ReadAll(input, in)) {
    std::cerr << "netchk_crypt: cannot read " << input << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  std::string out;
  if (mode == "encrypt") {
    CNetChk_CryptContainer::Seal(in, key, out);
  } else if (mode == "decrypt") {
    switch (CNetChk_CryptContainer::Open(in, key, out)) {
      case CNetChk_CryptContainer::OR_OK:
        break;
      case CNetChk_CryptContainer::OR_BAD_SIZE:
        std::cerr << "netchk_crypt: " << input << " is no container (size " << in.size()
                  << " is not 4 more than a multiple of 16)\n";
        return 1;
      case CNetChk_CryptContainer::OR_LENGTH_BEYOND:
        std::cerr << "netchk_crypt: the length word of " << input << " exceeds its data\n";
        return 1;
      case CNetChk_CryptContainer::OR_BAD_KEY:
        return 1;
    }
  } else {
    return Usage();
  }
  if (!WriteAll(output, out)) {
    std::cerr << "netchk_crypt: cannot write " << output << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}

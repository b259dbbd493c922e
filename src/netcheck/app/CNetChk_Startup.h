// The tool's start-up sequence, main loop and shutdown: what the entry point
// runs. Every refusal of start-up returns exit code 0 after its box.
#pragma once

class CNetChk_Startup {
 public:
  // argc counts the program name; the arguments are GBK. Returns the exit
  // code: 0 for every refusal, else the quit message's code.
  static int Run(int argc, char** argvGbk);
};

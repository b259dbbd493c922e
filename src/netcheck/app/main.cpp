// Entry point of the KORU network check assistant (start-up is built on the
// spine work; this first form only configures the log).
#include "KE_Kernal/misc/KEKernal_Log.h"

int main(int argc, char** argv) {
  CKEKernal_Log::Get().Configure("NetCheck");
  Log(WL_MUST, M_Logic, "Init KORUNetcheck：开始启动---");
  return 0;
}

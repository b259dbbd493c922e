// The tool's activity state, which decides what the main loop ticks. The
// engine and the uploader change it through this interface; app/ owns it.
#pragma once

class INetChkActivity {
 public:
  enum ActivityState { kChecking = 0, kUploading = 1, kIdle = 2 };

  virtual ~INetChkActivity() = default;
  virtual void SetActivityState(ActivityState eState) = 0;
};

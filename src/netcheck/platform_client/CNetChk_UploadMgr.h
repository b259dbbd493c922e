// The report uploader: posts the report to the platform server on a worker
// thread and turns the {ret=N} reply into a result code.
// (Skeleton: the upload work fills it in.)
#pragma once

class CNetChk_UploadMgr {
 public:
  virtual ~CNetChk_UploadMgr() = default;
  void Start();
  void Update();
  void Shutdown();
};

// What the upload's result display needs of the report window (the form in
// which the player commits a report). The report window implements it.
#pragma once

class INetChk_CommitFormView {
 public:
  virtual ~INetChk_CommitFormView() = default;

  // The form's own visible flag and those of all its ancestors are set.
  virtual bool IsFormVisible() const = 0;

  // Hides the form (its shield goes with it).
  virtual void HideForm() = 0;

  // true: buttons back after an unknown account, edits still locked;
  // false: the form editable again after the message box is dismissed.
  virtual void SetFormState(bool bUnlocked) = 0;
};

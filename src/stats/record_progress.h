// What a pass over the user base reports while it runs. The statistics know
// nothing of the console; the driver's Progress shows these reports, and any
// reader of a user base reports through this same interface.
#pragma once

namespace quorbel {

class RecordProgress {
 public:
  virtual ~RecordProgress() = default;

  // Record `record_number` (counted from 1) has been read and is about to be aged.
  virtual void record_reached(int record_number) = 0;
};

}  // namespace quorbel

// The seam between the pass and whatever holds the users: a source hands out
// its slots in order, for each its number and then its verdict. The pass
// knows no file or layout; the sources know nothing of groups and figures.
#pragma once

#include <cstdint>

namespace quorbel {

// What a slot brings to the bulletin: an age, or why it stays out.
struct SlotVerdict {
  enum class Kind : std::uint8_t {
    kAge,          // in the bulletin with `age`
    kNotCounted,   // deleted or inactive in the package's own count
    kNoBirthDate,  // counted, but no valid birth date
  };
  Kind kind = Kind::kAge;
  float age = 0;  // years, with kAge only
};

// How a run shows the pass over a source.
enum class SourceKind : std::uint8_t {
  // The board's own user file: every record is a user, and every record
  // number is shown as it is reached.
  kBoardUserFile,
  // Another package's accounts: the left-out ones are counted and shown after
  // the pass, and redirected output shows only the last slot's number.
  kPackageBase,
};

class UserSource {
 public:
  virtual ~UserSource() = default;

  virtual SourceKind kind() const = 0;
  // Reads the next slot and sets `number` to it; false after the last slot.
  // Faults in reading the base or in its layout surface here, before the
  // slot is shown.
  virtual bool next_slot(std::uint32_t& number) = 0;
  // The verdict on the slot just read. Faults in its fields surface here,
  // after its number is shown.
  virtual SlotVerdict verdict() = 0;
};

}  // namespace quorbel

/*
 * Decodes RemoteAccess user records and plugs them into the reader for packed records through a
 * layout. One function checks the file's length before any record is read; another turns a record
 * into a counted flag and a birth date from bytes at fixed offsets, so it has to be given a whole
 * record.
 */
#include "sources/remoteaccess_user_base.h"

#include "sources/little_endian.h"
#include "sources/two_digit_year.h"

namespace quorbel {
namespace {

// RemoteAccess 2.60 and later changed the record's size: a file of another
// size may be one of theirs rather than a base cut short.
void refuse_other_size(std::uint64_t length) {
  if (length % kRemoteAccessRecordSize != 0) {
    // The length goes along as context, so that the failure can point to another record size as a
    // possible cause.
    fail_truncated_base(cause_context(FailureCause::kRemoteAccessOtherSize, length));
  }
}

// No records lead the users, and no function explains a refused record because remoteaccess_user
// returns a value for each record.
constexpr PackedLayout kRemoteAccessLayout{kRemoteAccessRecordSize, 0, remoteaccess_user,
                                           refuse_other_size, nullptr};

// The two digits at `at` of `text` as a number, or -1.
int two_digits_at(std::string_view text, std::size_t at) {
  // The caller makes sure that both positions lie inside the text. '1' and '4' give 14, while a
  // blank in place of a digit gives -1.
  const char tens = text[at];
  const char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

}  // namespace

// The field is a length byte followed by the text, and the length has to be that of a full date.
// In 03-14-75 the digits at 0, 3 and 6 give month 3, day 14 and year 75, and this_year settles the
// century. The separators are not looked at.
std::optional<CalendarDate> remoteaccess_birth_date(std::string_view field, int this_year) {
  if (field.size() != kRemoteAccessBirthDateLength + 1 ||
      byte_at(field, 0) != kRemoteAccessBirthDateLength) {
    return std::nullopt;
  }
  const std::string_view text = field.substr(1);
  const int month = two_digits_at(text, 0);
  const int day = two_digits_at(text, 3);
  const int year = two_digits_at(text, 6);
  if (month < 0 || day < 0 || year < 0) return std::nullopt;
  return CalendarDate{birth_year_of_two_digits(year, this_year), month, day};
}

std::optional<PackedUser> remoteaccess_user(std::string_view record, int this_year) {
  const bool deleted = (byte_at(record, kRemoteAccessAttributeOffset) & kRemoteAccessDeleted) != 0;
  const bool guest = (byte_at(record, kRemoteAccessAttribute2Offset) & kRemoteAccessGuest) != 0;
  // Deleted users and guests still yield a value, with counted off, so the slot numbers of the
  // users behind them do not shift.
  return PackedUser{!deleted && !guest,
                    remoteaccess_birth_date(record.substr(kRemoteAccessBirthDateOffset,
                                                          kRemoteAccessBirthDateLength + 1),
                                            this_year)};
}

std::unique_ptr<UserBaseReader> open_remoteaccess_users(InputFiles& files, const std::string& path,
                                                        int this_year) {
  return open_packed_users(files, path, kRemoteAccessLayout, this_year);
}

}  // namespace quorbel

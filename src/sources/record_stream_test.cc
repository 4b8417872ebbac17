/*
 * Checks the record stream against a fake file that gives a limited number of bytes per read and
 * can start to fail at a chosen byte. The tests follow the stream through short reads, a change of
 * block and the limit on requested bytes, then through files that end or fail inside a record.
 * Since the stream reads ahead, those ask at which record a problem shows, not when it arose.
 * Counting records by file length is checked from a table.
 */
#include "sources/record_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/run_failure.h"
#include "sources/user_record.h"
#include "support/failure_of.h"

namespace quorbel {
namespace {

// A file that hands out at most `piece` bytes per read and counts what it gave.
class TricklingFile : public InputFile {
 public:
  TricklingFile(std::string content, std::size_t piece)
      : content_(std::move(content)), piece_(piece) {}

  // A read that would cross failing_from is shortened to end just before it, and only the next one
  // throws, so the bytes in front of the fault are delivered. At the end of the content the count
  // is 0, which the stream takes as the end of the file.
  std::size_t read(char* buffer, std::size_t size) override {
    if (position_ >= failing_from) throw FileError(FileFault::kIoError);
    const std::size_t count =
        std::min({size, piece_, content_.size() - position_, failing_from - position_});
    std::memcpy(buffer, content_.data() + position_, count);
    position_ += count;
    return count;
  }
  std::uint64_t length() override { return content_.size(); }
  void seek(std::uint64_t offset) override { position_ = static_cast<std::size_t>(offset); }

  // This is the position, which equals the bytes given as long as nothing has called seek.
  std::size_t bytes_given() const { return position_; }
  // Reads from this byte on are refused by the disk.
  std::size_t failing_from = std::string::npos;

 private:
  std::string content_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

// Record k (from 1) is filled with the letter 'a' + k - 1.
std::string lettered_records(int count) {
  std::string content;
  for (int record = 0; record < count; ++record)
    content += std::string(kUserRecordSize, static_cast<char>('a' + record));
  return content;
}

// At 100 bytes a read no record of 256 arrives in one piece, and the 1280 bytes take 13 reads.
TEST(RecordStreamTest, JoinsShortReadsIntoWholeRecords) {
  TricklingFile file(lettered_records(5), 100);
  RecordStream records(file, kUserRecordSize, 5, CutShort::kZeroFilled);
  for (int record = 0; record < 5; ++record) {
    EXPECT_EQ(records.next(), std::string(kUserRecordSize, static_cast<char>('a' + record)))
        << record;
  }
}

TEST(RecordStreamTest, RecordsAcrossBlockEdgesStayWhole) {
  // 300 records span two 64 KiB blocks; the odd piece size splits records at block edges.
  TricklingFile file(
      lettered_records(26) + lettered_records(26) + std::string(248 * kUserRecordSize, 'z'), 777);
  // 76,800 bytes in all: the first block takes 256 records and the second the other 44.
  RecordStream records(file, kUserRecordSize, 300, CutShort::kZeroFilled);
  for (int record = 0; record < 300; ++record) {
    const char letter = record < 52 ? static_cast<char>('a' + record % 26) : 'z';
    ASSERT_EQ(records.next(), std::string(kUserRecordSize, letter)) << record;
  }
}

TEST(RecordStreamTest, NeverAsksForBytesPastTheLastWholeRecord) {
  // One read could give all 1000 bytes, so it is the size asked for that has to stop at 768, three
  // records of 256.
  TricklingFile file(lettered_records(3) + std::string(232, '!'), 4096);
  RecordStream records(file, kUserRecordSize, 3, CutShort::kZeroFilled);
  for (int record = 0; record < 3; ++record) records.next();
  EXPECT_EQ(file.bytes_given(), 768U);
}

TEST(RecordStreamTest, FileEndingEarlyReadsAsZeroBytes) {
  // Two and a half records where three were counted.
  TricklingFile file(lettered_records(3).substr(0, 640), 4096);
  // The 640 bytes are two records and 128 bytes, so the second half of the third record has to be
  // filled in.
  RecordStream records(file, kUserRecordSize, 3, CutShort::kZeroFilled);
  records.next();
  records.next();
  EXPECT_EQ(records.next(), std::string(128, 'c') + std::string(128, '\0'));
}

TEST(RecordStreamTest, ReadFaultIsMetAtTheRecordThatNeedsTheBytes) {
  // The first call of next already reads up to byte 1290, in pieces of 1000 and 290, and meets the
  // fault on its third read. The five whole records in front of it have to come out before it is
  // reported.
  TricklingFile file(lettered_records(10), 1000);
  file.failing_from = 5 * kUserRecordSize + 10;  // inside record 6
  RecordStream records(file, kUserRecordSize, 10, CutShort::kZeroFilled);
  for (int record = 1; record <= 5; ++record) {
    EXPECT_EQ(records.next()[0], static_cast<char>('a' + record - 1)) << record;
  }
  EXPECT_EQ(failure_number_of([&] { records.next(); }), 57) << "record 6 could not be read";
}

TEST(RecordStreamTest, BaseEndingEarlyIsCutShortAtTheRecordThatNeedsTheBytes) {
  // Records of 100 bytes; two and a half where three were counted.
  TricklingFile file(std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c'), 4096);
  // With kFails the 50 bytes that exist of the third record are neither padded nor handed out.
  RecordStream records(file, 100, 3, CutShort::kFails);
  EXPECT_EQ(records.next(), std::string(100, 'a'));
  EXPECT_EQ(records.next(), std::string(100, 'b'));
  EXPECT_EQ(failure_number_of([&] { records.next(); }), 62) << "Input past end of file";
}

TEST(RecordStreamTest, WholeRecordCountsOfBasesAndOfTheUserFile) {
  // The length 3001 appears under both settings: kFails refuses the odd byte, kZeroFilled ignores
  // it.
  const struct {
    std::size_t length;
    CutShort cut_short;
    std::uint64_t records;  // or the failure
    int failure;
  } cases[] = {
      {0, CutShort::kFails, 0, 0},        {3000, CutShort::kFails, 3, 0},
      {3001, CutShort::kFails, 0, 62},    {3001, CutShort::kZeroFilled, 3, 0},
      {999, CutShort::kZeroFilled, 0, 0},
  };
  for (const auto& c : cases) {
    TricklingFile file(std::string(c.length, 'x'), 4096);
    // Stays 0 when the counting throws, which is what the failing row expects.
    std::uint64_t records = 0;
    EXPECT_EQ(failure_number_of([&] { records = whole_record_count(file, 1000, c.cut_short); }),
              c.failure)
        << c.length;
    EXPECT_EQ(records, c.records) << c.length;
  }
}

}  // namespace
}  // namespace quorbel

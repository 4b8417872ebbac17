// Why a file operation was refused, in the reason every platform shares: the
// platform throws it, the callers decide what it means for the run.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "common/failure_context.h"

namespace quorbel {

// Thrown by every Platform file operation that fails.
class FileError : public std::exception {
 public:
  // `while_creating`: open_or_create found the file missing and could not make it.
  // `system_text`: the system's own words for the error, "" for a refusal of the platform's own.
  explicit FileError(FileFault fault, bool while_creating = false, std::string system_text = {})
      : fault_(fault), while_creating_(while_creating), system_text_(std::move(system_text)) {}
  FileFault fault() const { return fault_; }
  bool while_creating() const { return while_creating_; }
  const std::string& system_text() const { return system_text_; }
  // The path the platform was asked to work on, as it was given.
  const std::string& path() const { return path_; }
  const std::optional<RefusedStep>& refused_step() const { return refused_step_; }
  const char* what() const noexcept override { return "FileError"; }

  // The first path named is the one the caller gave; inner names stay out.
  void name_path(const std::string& path) {
    if (path_.empty()) path_ = path;
  }
  void set_refused_step(RefusedStep step) { refused_step_ = std::move(step); }

 private:
  FileFault fault_;
  bool while_creating_;
  std::string system_text_;
  std::string path_;
  std::optional<RefusedStep> refused_step_;
};

// Runs `operation`; a FileError from it names `path`.
template <typename Operation>
decltype(auto) naming_path(const std::string& path, Operation&& operation) {
  try {
    return std::forward<Operation>(operation)();
  } catch (FileError& error) {
    error.name_path(path);
    throw;
  }
}

}  // namespace quorbel

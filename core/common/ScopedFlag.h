#pragma once

namespace vantrel {

// Raises a flag for the life of a scope: the flag is true from construction and false again
// once the scope is left, however it is left (return, break, exception). The flag must outlive
// the object. It is not restored to an earlier value: a scope nested in another that raised the
// same flag lowers it on leaving.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace vantrel

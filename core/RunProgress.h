#pragma once

namespace keldan {

// Where a long calculation says how far it has got. The window shows it as a progress dialog
// with Cancel; the batch runner and the tests let the run go on.
class RunProgress {
  public:
    virtual ~RunProgress() = default;
    // fraction in 0..1; false asks the calculation to stop.
    virtual bool progress(double /*fraction*/) { return true; }
};

}  // namespace keldan

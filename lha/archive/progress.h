// A hook the archive layer calls after each block of file I/O, so the layer
// above can show progress and keep a window alive. One call per block (never
// per byte).
#pragma once

#include <cstdint>

namespace lha {

class ProgressHook {
public:
    virtual ~ProgressHook() = default;
    // bytes: how many bytes the block moved. False when the user cancelled:
    // the file being read or written then fails, as on an I/O error, and the
    // layer above cleans up as after one.
    virtual bool Block(uint64_t bytes) = 0;
};

// The hook in use, or nullptr for none.
ProgressHook* CurrentProgress();
void SetProgress(ProgressHook* hook);

// Reports a block to the hook; on a worker thread only counts it. False once
// the hook has asked to stop: the caller fails as on an I/O error.
bool ReportBlock(uint64_t bytes);
// Makes this (worker) thread count its blocks instead of calling the hook.
void DeferProgressOnThisThread();
// Hands the blocks the workers counted to the hook (the command's thread).
void ReportDeferredProgress();

}  // namespace lha

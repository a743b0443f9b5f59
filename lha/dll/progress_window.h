// unlha.dll's progress window: a modeless dialog owned by the caller's
// active window, with the command's title, the entry being worked on, how
// far it is, and a Cancel button that stops the command at its next block.
// While it is open, its own messages and every window's repaints are
// handled between blocks, so the program's window keeps painting. When no
// window can be made (no display driver) it stays silent.
#pragma once

#include <win16.h>

#include <cstdint>
#include <string>

namespace lha {

class ProgressWindow {
public:
    ProgressWindow() = default;
    ~ProgressWindow();
    void Open(const std::string& title);
    void Item(const std::string& name, uint64_t bytes);
    void Block(uint64_t bytes);
    void Close();
    bool IsOpen() const { return wnd_ != 0; }
    // True once Cancel was pressed during this command.
    bool CancelRequested() const;

private:
    void Repaint();
    void Pump();
    HWND wnd_ = 0;
    uint64_t item_bytes_ = 0, item_done_ = 0;
    unsigned blocks_since_paint_ = 0;
};

}  // namespace lha

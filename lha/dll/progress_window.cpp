#include "progress_window.h"

#include "../../win16/rc/resources.h"

#include <cstdio>
#include <cstring>

namespace lha {

namespace {

constexpr char kTemplateName[] = "LHA_PROGRESS";
constexpr int kEntryId = 101;
constexpr int kPercentId = 102;

const win16::DialogItemTemplate kItems[] = {
    {"STATIC", "", kEntryId, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, 6, 208, 10},
    {"STATIC", "", kPercentId, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, 20, 100, 10},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 164, 34, 50, 14},
};

const win16::DialogTemplate kDialog = {kTemplateName,
                                       DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                       0,
                                       40,
                                       40,
                                       220,
                                       54,
                                       "Unlha",
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       0,
                                       kItems,
                                       static_cast<int>(sizeof kItems / sizeof kItems[0])};

const win16::ResourceTable kResources = {nullptr, 0, nullptr, 0, &kDialog, 1, nullptr, 0};

// In the lookup while the library is loaded.
const win16::ResourceRegistration registration(&kResources);

bool cancel_requested = false;

BOOL CALLBACK ProgressProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            // Cancel (also Escape and the close box) stops the command; the
            // command itself closes the window when it has cleaned up.
            if (wp == IDCANCEL && !cancel_requested) {
                cancel_requested = true;
                SetDlgItemText(dlg, kPercentId, "Cancel");
                EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE);
            }
            return TRUE;
    }
    return FALSE;
}

}  // namespace

ProgressWindow::~ProgressWindow() {
    Close();
}

bool ProgressWindow::CancelRequested() const {
    return wnd_ != 0 && cancel_requested;
}

void ProgressWindow::Open(const std::string& title) {
    if (wnd_) return;
    cancel_requested = false;
    wnd_ = CreateDialog(0, kTemplateName, GetActiveWindow(), reinterpret_cast<FARPROC>(ProgressProc));
    if (!wnd_) return;
    SetWindowText(wnd_, title.c_str());
    UpdateWindow(wnd_);
}

void ProgressWindow::Item(const std::string& name, uint64_t bytes) {
    if (!wnd_) return;
    SetDlgItemText(wnd_, kEntryId, name.c_str());
    item_bytes_ = bytes;
    item_done_ = 0;
    if (!cancel_requested) SetDlgItemText(wnd_, kPercentId, "");
    Repaint();
}

void ProgressWindow::Block(uint64_t bytes) {
    if (!wnd_) return;
    item_done_ += bytes;
    Pump();
    // Redrawing every block would cost more than the work; every 8th (2 MiB) is plenty.
    if (++blocks_since_paint_ < 8) return;
    blocks_since_paint_ = 0;
    if (item_bytes_ > 0 && !cancel_requested) {
        char percent[32];
        uint64_t pct = item_done_ >= item_bytes_ ? 100 : item_done_ * 100 / item_bytes_;
        std::snprintf(percent, sizeof percent, "%u%%", static_cast<unsigned>(pct));
        SetDlgItemText(wnd_, kPercentId, percent);
    }
    Repaint();
}

// The window's own input (Cancel), then the repaints of every window; other
// input waits in the queue until the command has ended.
void ProgressWindow::Pump() {
    MSG msg;
    while (wnd_ && PeekMessage(&msg, wnd_, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(wnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    while (PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
}

void ProgressWindow::Repaint() {
    InvalidateRect(wnd_, nullptr, TRUE);
    UpdateWindow(wnd_);
    MSG msg;
    while (PeekMessage(&msg, wnd_, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
}

void ProgressWindow::Close() {
    if (wnd_) DestroyWindow(wnd_);
    wnd_ = 0;
}

}  // namespace lha

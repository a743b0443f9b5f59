// The main window procedure: layout, painting, menu states and the command
// dispatch. Each message is one call to a named function.
#include <cstdlib>

#include "app/commands.h"
#include "app/shell.h"
#include "listing/listing.h"
#include "ops/ops.h"

static LRESULT OnCreate(HWND wnd) {
    DragAcceptFiles(wnd, TRUE);
    return 0;
}

static LRESULT OnEndSession(WPARAM ending) {
    if (ending) RunShutdown(0);
    return 0;
}

// Layout on restore and maximise; a minimised window keeps the last one.
static LRESULT OnSize(HWND wnd, WPARAM kind, LPARAM lp) {
    if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return 0;
    int h = abs(ListFont.lfHeight);
    RECT r;
    GetWindowRect(wnd, &r);
    WindowSize.cx = static_cast<short>(r.right - r.left);
    WindowSize.cy = static_cast<short>(r.bottom - r.top);
    if (ArchiveList == 0) return 0;
    int cx = LOWORD(lp), cy = HIWORD(lp);
    MoveWindow(ArchiveList, 5, h + 3, cx - 10, cy - StatusHeight - h - 5, FALSE);
    InvalidateRect(wnd, nullptr, FALSE);
    return 0;
}

static LRESULT OnSetFocus() {
    SetFocus(ArchiveList);
    return 0;
}

static void PaintBand(HDC dc, const RECT& r, const char* text) {
    SetBkColor(dc, 0x00C0C0C0);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOut(dc, 7, r.top + 1, ETO_CLIPPED | ETO_OPAQUE, &r, text, static_cast<UINT>(lstrlen(text)),
               nullptr);
}

// The status band's sunken frame: grey above and left, white below and right.
static void PaintSunkenFrame(HDC dc, const RECT& r) {
    HPEN grey = CreatePen(PS_SOLID, 1, 0x00808080);
    HGDIOBJ previous_pen = SelectObject(dc, grey);
    POINT upper[3] = {{r.left - 1, r.bottom}, {r.left - 1, r.top - 1}, {r.right, r.top - 1}};
    Polyline(dc, upper, 3);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    POINT lower[3] = {{r.right, r.top - 1}, {r.right, r.bottom}, {r.left - 1, r.bottom}};
    Polyline(dc, lower, 3);
    SelectObject(dc, previous_pen);
    DeleteObject(grey);
}

static LRESULT OnPaint(HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    HGDIOBJ previous_font = SelectObject(dc, ListFontHandle);
    int h = abs(ListFont.lfHeight);
    RECT client;
    GetClientRect(wnd, &client);

    RECT header = {6, 0, client.right - 5, h + 3};
    PaintBand(dc, header, HeaderLine);

    HFONT status_font = CreateFontIndirect(&StatusFont);
    SelectObject(dc, status_font);
    RECT status = {6, client.bottom - StatusHeight + 1, client.right - 5, client.bottom - 4};
    PaintBand(dc, status, StatusLine);
    PaintSunkenFrame(dc, status);

    SelectObject(dc, previous_font);
    DeleteObject(status_font);
    EndPaint(wnd, &ps);
    return 0;
}

static void CheckItem(HMENU menu, UINT id, bool on) {
    CheckMenuItem(menu, id, on ? MF_CHECKED : MF_UNCHECKED);
}

// Menu states, recomputed each time a menu opens.
static LRESULT OnInitMenu(HMENU menu) {
    UINT unlha_only = Settings.UseDLL != 0 ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, 230, unlha_only);
    EnableMenuItem(menu, 220, unlha_only);
    EnableMenuItem(menu, 140, unlha_only);
    CheckItem(menu, 61, Settings.DropUnpk != 0);
    bool all = (DisplayMask & SHOW_ALL_COLUMNS) != 0;
    CheckItem(menu, 300, all);
    CheckItem(menu, 310, !all);
    static const UINT SORT_IDS[6] = {329, 320, 321, 322, 323, 324};
    for (int mode = 0; mode < 6; mode++) CheckItem(menu, SORT_IDS[mode], SortMode == mode);
    return 0;
}

static LRESULT OnSysCommand(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (wp) {
        case 61:
            Settings.DropUnpk = Settings.DropUnpk == 0 ? 1 : 0;
            UpdateDropCheck();
            return 0;
        case 500:
        case 505:
            SendMessage(wnd, WM_COMMAND, wp, 0);
            return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

static LRESULT OnRightButton(HWND wnd) {
    POINT p;
    GetCursorPos(&p);
    TrackPopupMenu(CommandMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, wnd, nullptr);
    return 0;
}

LRESULT CALLBACK WNDPROC(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            return OnCreate(wnd);
        case WM_DESTROY:
            RunShutdown(1);
            return 0;
        case WM_ENDSESSION:
            return OnEndSession(wp);
        case WM_SIZE:
            return OnSize(wnd, wp, lp);
        case WM_SETFOCUS:
            return OnSetFocus();
        case WM_PAINT:
            return OnPaint(wnd);
        case WM_DRAWITEM:
            return DrawRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        case WM_COMMAND:
            return DispatchCommand(wnd, msg, wp, lp);
        case WM_SYSCOMMAND:
            return OnSysCommand(wnd, msg, wp, lp);
        case WM_INITMENU:
            return OnInitMenu(static_cast<HMENU>(wp));
        case WM_LBTRACKPOINT:
            return OnListTrackPoint(wnd, msg, wp, lp);
        case WM_RBUTTONDOWN:
            return OnRightButton(wnd);
        case WM_BEGINDRAG:
            SetCapture(ArchiveList);
            return DefWindowProc(wnd, msg, wp, lp);
        case WM_DROPFILES:
            return OnDropFiles(wnd, static_cast<HDROP>(wp));
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

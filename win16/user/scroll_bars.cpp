// Scroll bars: the standard bars of a window with WS_HSCROLL/WS_VSCROLL
// (in its non-client area) and the SCROLLBAR control share their state,
// drawing and mouse tracking. A bar has two arrow buttons, a square thumb
// placed by its position in its range, and the page areas on either side.
// Pressing an arrow or a page area sends SB_LINE.../SB_PAGE... (repeated
// while the button is held), dragging the thumb SB_THUMBTRACK and, when
// released, SB_THUMBPOSITION; every press ends with SB_ENDSCROLL. A
// standard bar whose range is empty (min == max) is hidden, as in Windows
// 3.1, and the client area grows by its size.
#include "user/user_internal.h"

#include <algorithm>

namespace win16 {
namespace {

constexpr UINT REPEAT_TIMER = 0xFFF1;
constexpr UINT FIRST_DELAY_MS = 400, REPEAT_MS = 80;

ScrollBarState* StateOf(HWND wnd, int bar) {
    Window* w = GetWnd(wnd);
    if (!w || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    return &w->scroll[bar];
}

void DrawArrow(Surface* s, const RECT& b, int dir, uint32_t rgb, const RECT& clip) {
    // dir: 0 up, 1 down, 2 left, 3 right
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        switch (dir) {
            case 0:
                FillRgb(s, {cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, rgb, clip);
                break;
            case 1:
                FillRgb(s, {cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i}, rgb, clip);
                break;
            case 2:
                FillRgb(s, {cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, rgb, clip);
                break;
            default:
                FillRgb(s, {cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}, rgb, clip);
                break;
        }
    }
}

}  // namespace

ScrollBarGeometry ScrollBarLayout(const RECT& r, bool vertical, const ScrollBarState& st) {
    ScrollBarGeometry g;
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int thick = vertical ? r.right - r.left : r.bottom - r.top;
    g.arrow = std::min(thick, length / 2);
    g.track_start = g.arrow;
    g.track_end = length - g.arrow;
    const int track = g.track_end - g.track_start;
    g.thumb = thick;
    if (st.max <= st.min || track < thick + 2) {
        g.thumb_start = -1;  // no thumb
        return g;
    }
    const int pos = std::clamp(st.tracking ? st.track_pos : st.pos, st.min, st.max);
    g.thumb_start = g.track_start + int((long long)(pos - st.min) * (track - thick) / (st.max - st.min));
    return g;
}

int ScrollBarHitPart(const RECT& r, bool vertical, const ScrollBarState& st, POINT p) {
    ScrollBarGeometry g = ScrollBarLayout(r, vertical, st);
    const int v = vertical ? p.y - r.top : p.x - r.left;
    if (v < g.track_start) return SB_LINEUP;
    if (v >= g.track_end) return SB_LINEDOWN;
    if (g.thumb_start < 0) return -1;
    if (v < g.thumb_start) return SB_PAGEUP;
    if (v >= g.thumb_start + g.thumb) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

void PaintScrollBarInto(Surface* s, const RECT& r, bool vertical, const ScrollBarState& st, bool enabled,
                        const RECT& clip) {
    ScrollBarGeometry g = ScrollBarLayout(r, vertical, st);
    FillRgb(s, r, SysColorRgb(COLOR_SCROLLBAR), clip);
    FrameRgb(s, r, 0x000000, clip);
    auto along = [&](int a, int b) {
        return vertical ? RECT{r.left, r.top + a, r.right, r.top + b}
                        : RECT{r.left + a, r.top, r.left + b, r.bottom};
    };
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    RECT first = along(0, g.arrow), last = along(length - g.arrow, length);
    const bool active = enabled && st.max > st.min;
    const uint32_t arrow_rgb = SysColorRgb(active ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    DrawButtonFace(s, first, st.tracking && st.pressed == SB_LINEUP, clip);
    DrawButtonFace(s, last, st.tracking && st.pressed == SB_LINEDOWN, clip);
    DrawArrow(s, first, vertical ? 0 : 2, arrow_rgb, clip);
    DrawArrow(s, last, vertical ? 1 : 3, arrow_rgb, clip);
    if (active && g.thumb_start >= 0)
        DrawButtonFace(s, along(g.thumb_start, g.thumb_start + g.thumb), false, clip);
}

RECT StandardScrollBarRect(const Window* w, int bar) {
    NonClient nc = NonClientOf(w);
    RECT client = ClientInWindow(w);
    if (bar == SB_VERT) return {client.right, client.top, client.right + nc.vscroll, client.bottom};
    return {client.left, client.bottom, client.right, client.bottom + nc.hscroll};
}

bool StandardScrollBarShown(const Window* w, int bar) {
    const DWORD style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    return (w->style & style) && !w->scroll[bar].hidden;
}

// The press-and-hold loop of a bar. `bar_rect` is in screen coordinates;
// notifications go to `notify` as WM_HSCROLL/WM_VSCROLL with `ctl` in the
// high word of lParam (0 for a standard bar).
void TrackScrollBar(HWND wnd, int bar, const RECT& bar_rect, bool vertical, POINT press, HWND notify,
                    HWND ctl) {
    ScrollBarState* st = StateOf(wnd, bar);
    if (!st) return;
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    auto send = [&](int code, int pos) {
        if (GetWnd(notify)) SendMessage(notify, message, WPARAM(code), MAKELPARAM(WORD(int16_t(pos)), ctl));
    };
    auto repaint = [&] {
        if (bar == SB_CTL)
            InvalidateRect(wnd, nullptr, FALSE), UpdateWindow(wnd);
        else
            PaintNonClient(wnd);
    };
    const int part = ScrollBarHitPart(bar_rect, vertical, *st, press);
    if (part < 0) return;
    ScrollBarGeometry g = ScrollBarLayout(bar_rect, vertical, *st);
    const int grab = (vertical ? press.y - bar_rect.top : press.x - bar_rect.left) - g.thumb_start;
    st->tracking = true;
    st->pressed = part;
    st->track_pos = st->pos;
    repaint();
    if (part != SB_THUMBTRACK) {
        send(part, 0);
        SetTimer(wnd, REPEAT_TIMER, FIRST_DELAY_MS, nullptr);
    }
    HWND old_capture = SetCapture(wnd);
    EnterModal();
    POINT at = press;
    MSG msg;
    while (GetWnd(wnd)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_TIMER && msg.hwnd == wnd && msg.wParam == REPEAT_TIMER) {
            st = StateOf(wnd, bar);
            if (st && ScrollBarHitPart(bar_rect, vertical, *st, at) == part) send(part, 0);
            SetTimer(wnd, REPEAT_TIMER, REPEAT_MS, nullptr);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            at = msg.pt;
            st = StateOf(wnd, bar);
            if (st && part == SB_THUMBTRACK && st->max > st->min) {
                const int track = g.track_end - g.track_start - g.thumb;
                const int v = (vertical ? at.y - bar_rect.top : at.x - bar_rect.left) - grab - g.track_start;
                const int pos =
                    st->min +
                    (track > 0 ? int((long long)std::clamp(v, 0, track) * (st->max - st->min) / track) : 0);
                if (pos != st->track_pos) {
                    st->track_pos = pos;
                    repaint();
                    send(SB_THUMBTRACK, pos);
                }
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST))
            continue;
        DispatchMessage(&msg);
    }
    LeaveModal();
    KillTimer(wnd, REPEAT_TIMER);
    if (GetCapture() == wnd) SetCapture(GetWnd(old_capture) ? old_capture : 0);
    st = StateOf(wnd, bar);
    if (!st) return;
    const int final_pos = st->track_pos;
    st->tracking = false;
    st->pressed = -1;
    if (part == SB_THUMBTRACK) send(SB_THUMBPOSITION, final_pos);
    send(SB_ENDSCROLL, 0);
    if (GetWnd(wnd)) repaint();
}

void TrackStandardScrollBar(HWND wnd, int hit, POINT screen) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    const int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    RECT r = StandardScrollBarRect(w, bar);
    POINT o = WindowScreenOrigin(w);
    r = {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    TrackScrollBar(wnd, bar, r, bar == SB_VERT, screen, wnd, 0);
}

// Showing or hiding a standard bar changes the client area.
void ShowStandardBar(HWND wnd, int bar, bool show) {
    Window* w = GetWnd(wnd);
    if (!w || w->scroll[bar].hidden == !show) return;
    RECT before;
    GetClientRect(wnd, &before);
    w->scroll[bar].hidden = !show;
    RECT after;
    GetClientRect(wnd, &after);
    if (!IsReallyVisible(w)) {
        if (after.right != before.right || after.bottom != before.bottom)
            SendMessage(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.right, after.bottom));
        return;
    }
    PaintNonClient(wnd);
    InvalidateRect(wnd, nullptr, TRUE);
    if (after.right != before.right || after.bottom != before.bottom)
        SendMessage(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.right, after.bottom));
}

void RedrawBar(HWND wnd, int bar) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    if (bar == SB_CTL)
        InvalidateRect(wnd, nullptr, FALSE);
    else if (StandardScrollBarShown(w, bar))
        PaintNonClient(wnd);
}

}  // namespace win16

using namespace win16;

int WINAPI SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) {
    ScrollBarState* st = StateOf(wnd, bar);
    if (!st) return 0;
    const int old = st->pos;
    st->pos = std::clamp(pos, st->min, std::max(st->min, st->max));
    if (redraw && st->pos != old) RedrawBar(wnd, bar);
    return old;
}

int WINAPI GetScrollPos(HWND wnd, int bar) {
    ScrollBarState* st = StateOf(wnd, bar);
    return st ? st->pos : 0;
}

void WINAPI SetScrollRange(HWND wnd, int bar, int min, int max, BOOL redraw) {
    ScrollBarState* st = StateOf(wnd, bar);
    if (!st) return;
    if (max < min) std::swap(min, max);
    const bool changed = st->min != min || st->max != max;
    st->min = min;
    st->max = max;
    st->pos = std::clamp(st->pos, min, max);
    if (bar != SB_CTL) ShowStandardBar(wnd, bar, min != max);
    if (redraw && changed) RedrawBar(wnd, bar);
}

void WINAPI GetScrollRange(HWND wnd, int bar, int* min, int* max) {
    ScrollBarState* st = StateOf(wnd, bar);
    if (min) *min = st ? st->min : 0;
    if (max) *max = st ? st->max : 0;
}

void WINAPI ShowScrollBar(HWND wnd, int bar, BOOL show) {
    if (bar == SB_CTL) {
        ShowWindow(wnd, show ? SW_SHOWNA : SW_HIDE);
        return;
    }
    if (bar == SB_HORZ || bar == SB_BOTH) ShowStandardBar(wnd, SB_HORZ, show != 0);
    if (bar == SB_VERT || bar == SB_BOTH) ShowStandardBar(wnd, SB_VERT, show != 0);
}

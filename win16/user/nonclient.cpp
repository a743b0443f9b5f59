// Painting of the non-client area: frame, caption with its boxes, the menu
// bar and scroll bars, drawn straight into the top-level surface.
#include "user/user_internal.h"

#include <algorithm>
#include <cstring>

namespace win16 {
namespace {

void PaintFrame(Surface* s, const RECT& outer, int frame, bool active, const RECT& clip) {
    if (frame <= 0) return;
    FrameRgb(s, outer, SysColorRgb(COLOR_WINDOWFRAME), clip);
    if (frame == 1) return;
    uint32_t band = SysColorRgb(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    for (int i = 1; i < frame - 1; ++i)
        FrameRgb(s, {outer.left + i, outer.top + i, outer.right - i, outer.bottom - i}, band, clip);
    int i = frame - 1;
    FrameRgb(s, {outer.left + i, outer.top + i, outer.right - i, outer.bottom - i},
             SysColorRgb(COLOR_WINDOWFRAME), clip);
}

void PaintCaption(Window* w, Surface* s, const RECT& cap, bool active, const RECT& clip) {
    const uint32_t bg = SysColorRgb(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const uint32_t fg = SysColorRgb(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    FillRgb(s, cap, bg, clip);
    FillRgb(s, {cap.left, cap.bottom - 1, cap.right, cap.bottom}, 0x000000, clip);
    const int box = cap.bottom - cap.top - 1;
    RECT text_area{cap.left, cap.top, cap.right, cap.bottom - 1};
    if (w->style & WS_SYSMENU) {
        RECT b{cap.left, cap.top, cap.left + box, cap.top + box};
        FillRgb(s, b, SysColorRgb(COLOR_BTNFACE), clip);
        FillRgb(s, {b.right - 1, b.top, b.right, b.bottom}, 0x000000, clip);
        int bar_y = b.top + box / 2 - 1;
        FillRgb(s, {b.left + 3, bar_y, b.right - 4, bar_y + 3}, 0xFFFFFF, clip);
        FrameRgb(s, {b.left + 3, bar_y, b.right - 4, bar_y + 3}, 0x000000, clip);
        text_area.left = b.right;
    }
    int right = cap.right;
    auto arrow_box = [&](bool up) {
        RECT b{right - box, cap.top, right, cap.top + box};
        DrawButtonFace(s, b, false, clip);
        int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        for (int i = 0; i < 4; ++i) {
            int y = up ? cy - 2 + i : cy + 1 - i;
            FillRgb(s, {cx - i, y, cx + i + 1, y + 1}, 0x000000, clip);
        }
        right -= box;
    };
    if (w->style & WS_MAXIMIZEBOX) arrow_box(true);
    if (w->style & WS_MINIMIZEBOX) arrow_box(false);
    text_area.right = right;
    const int len = int(w->text.size());
    const int tw = len * SystemCharWidth();
    int x = std::max(text_area.left + 2, (text_area.left + text_area.right - tw) / 2);
    int y = cap.top + (box - SystemCharHeight()) / 2 + 1;
    GdiDrawSystemText(s, x, y, w->text.c_str(), len, fg, IntersectRects(text_area, clip));
}

}  // namespace

void PaintNonClient(HWND wnd) {
    Window* w = GetWnd(wnd);
    if (!w || (w->flags & WF_DESKTOP) || !IsReallyVisible(w)) return;
    Window* top = GetWnd(TopLevelOf(wnd));
    Surface* s = top ? top->surface.get() : nullptr;
    if (!s) return;
    POINT o = WindowSurfaceOrigin(w);
    RECT clip = w->parent ? ClientSurfaceClip(GetWnd(w->parent)) : RECT{0, 0, s->width, s->height};
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT outer{o.x, o.y, o.x + width, o.y + height};
    if (w->minimized) {
        FillRgb(s, outer, SysColorRgb(COLOR_APPWORKSPACE), clip);
        FrameRgb(s, outer, 0x000000, clip);
        if (!w->text.empty()) GdiDrawSystemText(s, o.x + 4, o.y + 10, w->text.c_str(), 1, 0x000000, clip);
        PresentWindow(top->hwnd, &outer);
        return;
    }
    NonClient nc = NonClientOf(w);
    const bool active = !w->parent && GetActiveWindow() == wnd;
    PaintFrame(s, outer, nc.frame, active, clip);
    int y = o.y + nc.frame;
    if (nc.caption) {
        // The caption's top line is the frame's; it ends with its own line.
        PaintCaption(w, s, {o.x + nc.frame, y, o.x + width - nc.frame, y + nc.caption}, active, clip);
        y += nc.caption;
    }
    if (nc.menu_bar) {
        RECT bar{nc.frame, y - o.y, width - nc.frame, y - o.y + nc.menu_bar};
        PaintMenuBar(w, bar);
        y += nc.menu_bar;
    }
    RECT client = ClientInWindow(w);
    const bool enabled = !(w->style & WS_DISABLED);
    if (nc.vscroll)
        PaintScrollBarInto(
            s, {o.x + client.right, o.y + client.top, o.x + client.right + nc.vscroll, o.y + client.bottom},
            true, w->scroll[SB_VERT], enabled, clip);
    if (nc.hscroll)
        PaintScrollBarInto(
            s, {o.x + client.left, o.y + client.bottom, o.x + client.right, o.y + client.bottom + nc.hscroll},
            false, w->scroll[SB_HORZ], enabled, clip);
    if (nc.vscroll && nc.hscroll)
        FillRgb(s,
                {o.x + client.right, o.y + client.bottom, o.x + client.right + nc.vscroll,
                 o.y + client.bottom + nc.hscroll},
                SysColorRgb(COLOR_BTNFACE), clip);
    PresentWindow(top->hwnd, &outer);
}

}  // namespace win16

// The STATIC control class: left, centred and right text (one line per
// line break; '&' marks a mnemonic unless SS_NOPREFIX), filled rectangles
// and frames in the window-frame, grey and white colours, and icons (shown
// as an empty place).
#include "user/controls/control_class.h"
#include "user/controls/control_paint.h"
#include "user/user_internal.h"

#include <cstdio>
#include <string>

namespace win16 {
namespace {

struct StaticState {
    HWND self = 0;
    HFONT font = 0;
    bool icon_missing_told = false;
};

StaticState* State(HWND wnd) { return ControlState<StaticState>(wnd); }


void static_paint_text(StaticState* s, HDC dc, const RECT& rc, DWORD style) {
    FillSysColor(dc, rc, COLOR_WINDOW);
    char buf[512];
    GetWindowText(s->self, buf, sizeof buf);
    std::string text = (style & SS_NOPREFIX) ? std::string(buf) : StripMnemonic(buf);
    int mnemonic = (style & SS_NOPREFIX) ? -1 : MnemonicIndex(buf);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = GetSysColor(IsWindowEnabled(s->self) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, ink);
    int h = TextHeight(dc);
    int y = rc.top;
    size_t start = 0;
    while (start <= text.size() && y < rc.bottom) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int w = TextWidth(dc, line);
        int x = rc.left;
        DWORD kind = style & 0x0F;
        if (kind == SS_CENTER) x = (rc.left + rc.right - w) / 2;
        else if (kind == SS_RIGHT) x = rc.right - w;
        ExtTextOut(dc, x, y, ETO_CLIPPED, &rc, line.data(), UINT(line.size()), nullptr);
        const int in_line = mnemonic - int(start);
        if (in_line >= 0 && size_t(in_line) < line.size()) UnderlineMnemonic(dc, x, y, line, in_line, ink);
        y += h;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// SS_ICON: the icon resource the text names, at the top-left corner.
void static_paint_icon(StaticState* s, HDC dc, const RECT& rc) {
    FillSysColor(dc, rc, COLOR_WINDOW);
    char name[128];
    GetWindowText(s->self, name, sizeof name);
    IconImage icon;
    if (!LoadIconImage(name, false, icon)) {
        if (!s->icon_missing_told) fprintf(stderr, "zorvi: the dialog's icon \"%s\" is not a readable ICON resource\n", name);
        s->icon_missing_told = true;
        return;
    }
    Window* w = GetWnd(s->self);
    Window* top = w ? GetWnd(TopLevelOf(s->self)) : nullptr;
    if (!top || !top->surface) return;
    POINT o = ClientSurfaceOrigin(w);
    DrawIconImage(top->surface.get(), o.x + rc.left, o.y + rc.top, icon, ClientSurfaceClip(w));
    RECT shown{o.x + rc.left, o.y + rc.top, o.x + rc.left + icon.width, o.y + rc.top + icon.height};
    PresentWindow(top->hwnd, &shown);
}

void static_paint(StaticState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s->self, &ps);
    if (!dc) return;
    HGDIOBJ old = SelectControlFont(dc, s->font);
    RECT rc;
    GetClientRect(s->self, &rc);
    DWORD style = DWORD(GetWindowLong(s->self, GWL_STYLE));
    switch (style & 0x0F) {
        case SS_BLACKRECT: FillSysColor(dc, rc, COLOR_WINDOWFRAME); break;
        case SS_GRAYRECT: FillSysColor(dc, rc, COLOR_BTNSHADOW); break;
        case SS_WHITERECT: FillSysColor(dc, rc, COLOR_WINDOW); break;
        case SS_BLACKFRAME: FrameSysColor(dc, rc, COLOR_WINDOWFRAME); break;
        case SS_GRAYFRAME: FrameSysColor(dc, rc, COLOR_BTNSHADOW); break;
        case SS_WHITEFRAME: FrameSysColor(dc, rc, COLOR_WINDOW); break;
        case SS_ICON: static_paint_icon(s, dc, rc); break;
        default: static_paint_text(s, dc, rc, style); break;
    }
    if (old) SelectObject(dc, old);
    EndPaint(s->self, &ps);
}

LRESULT CALLBACK StaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        auto* s = new StaticState;
        s->self = wnd;
        SetControlState(wnd, s);
        return 0;
    }
    StaticState* s = State(wnd);
    if (!s) return DefWindowProc(wnd, msg, wp, lp);
    switch (msg) {
        case WM_NCDESTROY:
            delete s;
            SetControlState<StaticState>(wnd, nullptr);
            return DefWindowProc(wnd, msg, wp, lp);
        case WM_PAINT: static_paint(s); return 0;
        case WM_ERASEBKGND: return 1;  // frames leave their inside as it is
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(wnd, msg, wp, lp);
            InvalidateRect(wnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE: InvalidateRect(wnd, nullptr, TRUE); return 0;
        case WM_SETFONT:
            s->font = HFONT(wp);
            if (LOWORD(lp)) InvalidateRect(wnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return s->font;
        case WM_GETDLGCODE: return DLGC_STATIC;
        default: return DefWindowProc(wnd, msg, wp, lp);
    }
}

}  // namespace

const ControlClassDescriptor kStaticClass = {
    "STATIC", 0, StaticProc, int(sizeof(LONG)), IDC_ARROW, -1,
};

}  // namespace win16

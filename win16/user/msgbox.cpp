// MessageBox: a modal window of its own class with the text (line breaks
// kept, code page 932), an icon per MB_ICON*, and the buttons of the box
// type. The owner's top-level window is disabled while the box runs its
// nested message loop and enabled again before the box goes, so activation
// returns to it. Enter presses the focused button (the default one at first),
// Escape presses Cancel when there is one, Tab and the arrows move the focus,
// the underlined letters press their buttons.
#include "user/user_internal.h"
#include "dosfile.h"
#include "trace.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace win16 {
namespace {

constexpr const char* BOX_CLASS = "Win16MessageBox";
constexpr int MARGIN = 16;
constexpr int ICON = 32;
constexpr int BUTTON_HEIGHT = 24;
constexpr int BUTTON_GAP = 8;

struct ButtonKind {
    int id;
    const char* label;  // code page 932
    const char* trace_name;
};
const ButtonKind kOk{IDOK, "OK", "OK"};
const ButtonKind kCancel{IDCANCEL, "\x83L\x83\x83\x83\x93\x83Z\x83\x8B", "CANCEL"};  // キャンセル
const ButtonKind kYes{IDYES, "\x82\xCD\x82\xA2(&Y)", "YES"};                         // はい(&Y)
const ButtonKind kNo{IDNO, "\x82\xA2\x82\xA2\x82\xA6(&N)", "NO"};                    // いいえ(&N)
const ButtonKind kAbort{IDABORT, "\x92\x86\x8E~(&A)", "ABORT"};                      // 中止(&A)
const ButtonKind kRetry{IDRETRY, "\x8D\xC4\x8E\x8E\x8Ds(&R)", "RETRY"};              // 再試行(&R)
const ButtonKind kIgnore{IDIGNORE, "\x96\xB3\x8E\x8B(&I)", "IGNORE"};                // 無視(&I)
const char* const kDefaultCaption = "\x83G\x83\x89\x81[";                            // エラー

std::vector<ButtonKind> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {kOk, kCancel};
        case MB_ABORTRETRYIGNORE:
            return {kAbort, kRetry, kIgnore};
        case MB_YESNOCANCEL:
            return {kYes, kNo, kCancel};
        case MB_YESNO:
            return {kYes, kNo};
        case MB_RETRYCANCEL:
            return {kRetry, kCancel};
        default:
            return {kOk};
    }
}

struct BoxState {
    std::vector<std::string> lines;
    std::vector<ButtonKind> buttons;
    std::vector<RECT> button_rects;  // client coordinates
    UINT icon = 0;
    int focus = 0;
    int pressed = -1;
    bool done = false;
    int result = 0;
    int text_x = MARGIN, text_y = MARGIN;
};

BoxState* StateOf(HWND wnd) {
    return reinterpret_cast<BoxState*>(GetWindowLong(wnd, 0));
}

std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p[1] == '\n') ++p;
            lines.emplace_back();
        } else {
            lines.back() += *p;
        }
    }
    return lines;
}

// UTF-8 for the trace, each line break (CR LF, LF or CR) written as "\n".
std::string TraceText(const char* cp932) {
    std::string joined;
    bool first = true;
    for (const std::string& line : SplitLines(cp932)) {
        std::string utf8;
        Cp932ToUtf8(line, utf8);
        if (!first) joined += "\\n";
        joined += utf8;
        first = false;
    }
    return joined;
}

int ButtonWidth(const ButtonKind& b) {
    return std::max(72, MnemonicTextWidth(b.label, int(strlen(b.label))) + 24);
}

// Client size, and where the text and the buttons go.
POINT Layout(BoxState& st) {
    const int cw = SystemCharWidth(), ch = SystemCharHeight();
    int text_w = 0;
    for (auto& l : st.lines) text_w = std::max(text_w, int(l.size()) * cw);
    int text_h = int(st.lines.size()) * ch;
    st.text_x = MARGIN + (st.icon ? ICON + MARGIN : 0);
    int body_h = std::max(text_h, st.icon ? ICON : 0);
    st.text_y = MARGIN + (body_h - text_h) / 2;
    int buttons_w = 0;
    for (auto& b : st.buttons) buttons_w += ButtonWidth(b);
    buttons_w += BUTTON_GAP * int(st.buttons.size() - 1);
    int width = std::max({st.text_x + text_w + MARGIN, buttons_w + 2 * MARGIN, 160});
    int by = MARGIN + body_h + MARGIN;
    int x = (width - buttons_w) / 2;
    st.button_rects.clear();
    for (auto& b : st.buttons) {
        int bw = ButtonWidth(b);
        st.button_rects.push_back({x, by, x + bw, by + BUTTON_HEIGHT});
        x += bw + BUTTON_GAP;
    }
    return {width, by + BUTTON_HEIGHT + 12};
}

void DrawIcon(Surface* s, int x, int y, UINT icon, const RECT& clip) {
    uint32_t fill = 0xFFFFFF, fg = 0x000000;
    const char* glyph = "i";
    switch (icon) {
        case MB_ICONHAND:
            fill = 0xFF0000;
            fg = 0xFFFFFF;
            glyph = "X";
            break;
        case MB_ICONQUESTION:
            fill = 0xFFFFFF;
            fg = 0x0000FF;
            glyph = "?";
            break;
        case MB_ICONEXCLAMATION:
            fill = 0xFFFF00;
            fg = 0x000000;
            glyph = "!";
            break;
        default:
            fill = 0xFFFFFF;
            fg = 0x0000FF;
            glyph = "i";
            break;
    }
    // A disc of radius 15 with the glyph in the middle.
    for (int dy = 0; dy < ICON; ++dy) {
        int ry = dy - ICON / 2;
        int half = 0;
        while ((half + 1) * (half + 1) + ry * ry <= 15 * 15) ++half;
        FillRgb(s, {x + ICON / 2 - half - 1, y + dy, x + ICON / 2 + half + 1, y + dy + 1}, 0x000000, clip);
        if (half > 0) FillRgb(s, {x + ICON / 2 - half, y + dy, x + ICON / 2 + half, y + dy + 1}, fill, clip);
    }
    GdiDrawSystemText(s, x + ICON / 2 - SystemCharWidth() / 2, y + (ICON - SystemCharHeight()) / 2, glyph, 1,
                      fg, clip);
}

void PaintBox(HWND wnd) {
    Window* w = GetWnd(wnd);
    BoxState* st = StateOf(wnd);
    if (!w || !st || !w->surface) return;
    Surface* s = w->surface.get();
    POINT o = ClientSurfaceOrigin(w);
    RECT clip = ClientSurfaceClip(w);
    FillRgb(s, clip, SysColorRgb(COLOR_WINDOW), clip);
    if (st->icon) DrawIcon(s, o.x + MARGIN, o.y + MARGIN, st->icon, clip);
    const int ch = SystemCharHeight();
    for (size_t i = 0; i < st->lines.size(); ++i)
        GdiDrawSystemText(s, o.x + st->text_x, o.y + st->text_y + int(i) * ch, st->lines[i].c_str(),
                          int(st->lines[i].size()), SysColorRgb(COLOR_WINDOWTEXT), clip);
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        RECT r = st->button_rects[i];
        r = {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
        bool is_focus = int(i) == st->focus;
        if (is_focus) {
            FrameRgb(s, r, 0x000000, clip);
            r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        DrawButtonFace(s, r, int(i) == st->pressed, clip);
        const char* label = st->buttons[i].label;
        int lw = MnemonicTextWidth(label, int(strlen(label)));
        int tx = (r.left + r.right - lw) / 2, ty = (r.top + r.bottom - ch) / 2;
        DrawMnemonicText(s, tx, ty, label, int(strlen(label)), SysColorRgb(COLOR_BTNTEXT), clip);
        if (is_focus)
            FrameRgb(s, {tx - 2, ty - 1, tx + lw + 2, ty + ch + 1}, SysColorRgb(COLOR_BTNSHADOW), clip);
    }
    PresentWindow(wnd, nullptr);
}

int IndexOf(const BoxState* st, int id) {
    for (size_t i = 0; i < st->buttons.size(); ++i)
        if (st->buttons[i].id == id) return int(i);
    return -1;
}

void Finish(BoxState* st, int id) {
    st->result = id;
    st->done = true;
}

int HitButton(const BoxState* st, LPARAM lp) {
    POINT p{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))};
    for (size_t i = 0; i < st->button_rects.size(); ++i) {
        const RECT& r = st->button_rects[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return int(i);
    }
    return -1;
}

int Mnemonic(const char* label) {
    const char* amp = strchr(label, '&');
    if (!amp || !amp[1]) return 0;
    unsigned char c = amp[1];
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

LRESULT OnKey(HWND wnd, BoxState* st, WPARAM vk) {
    const int n = int(st->buttons.size());
    switch (vk) {
        case VK_RETURN:
        case VK_SPACE:
            Finish(st, st->buttons[st->focus].id);
            return 0;
        case VK_ESCAPE:
            // Escape is Cancel, or OK in a box that only has OK.
            if (IndexOf(st, IDCANCEL) >= 0)
                Finish(st, IDCANCEL);
            else if (n == 1 && st->buttons[0].id == IDOK)
                Finish(st, IDOK);
            return 0;
        case VK_TAB:
        case VK_RIGHT:
        case VK_DOWN:
            st->focus = (st->focus + 1) % n;
            break;
        case VK_LEFT:
        case VK_UP:
            st->focus = (st->focus + n - 1) % n;
            break;
        default:
            for (int i = 0; i < n; ++i)
                if (Mnemonic(st->buttons[i].label) == int(vk)) {
                    Finish(st, st->buttons[i].id);
                    return 0;
                }
            return 0;
    }
    if (vk == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000)) st->focus = (st->focus + n - 2 + n) % n;
    InvalidateRect(wnd, nullptr, FALSE);
    return 0;
}

LRESULT CALLBACK MessageBoxProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    BoxState* st = StateOf(wnd);
    if (!st) return DefWindowProc(wnd, msg, wp, lp);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
            PaintBox(wnd);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return OnKey(wnd, st, wp);
        case WM_LBUTTONDOWN:
            st->pressed = HitButton(st, lp);
            if (st->pressed >= 0) {
                st->focus = st->pressed;
                SetCapture(wnd);
            }
            InvalidateRect(wnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            int was = st->pressed;
            st->pressed = -1;
            if (GetCapture() == wnd) ReleaseCapture();
            if (was >= 0 && HitButton(st, lp) == was) Finish(st, st->buttons[was].id);
            InvalidateRect(wnd, nullptr, FALSE);
            return 0;
        }
        case WM_COMMAND:
            if (IndexOf(st, int(wp)) >= 0) Finish(st, int(wp));
            return 0;
        case WM_SYSCOMMAND:
            if ((wp & 0xFFF0) != SC_CLOSE) return DefWindowProc(wnd, msg, wp, lp);
            [[fallthrough]];
        case WM_CLOSE:
            if (IndexOf(st, IDCANCEL) >= 0)
                Finish(st, IDCANCEL);
            else if (st->buttons.size() == 1)
                Finish(st, st->buttons[0].id);
            return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

}  // namespace

const char* MessageBoxClassName() {
    return BOX_CLASS;
}
WNDPROCPTR MessageBoxProcedure() {
    return MessageBoxProc;
}

bool IsMessageBoxWindow(HWND wnd) {
    Window* w = GetWnd(wnd);
    return w && (w->flags & WF_MESSAGEBOX) && StateOf(wnd);
}

bool MessageBoxHasButton(HWND wnd, int id) {
    return IsMessageBoxWindow(wnd) && IndexOf(StateOf(wnd), id) >= 0;
}

// The press arrives as a message, so the box's loop wakes and ends.
void MessageBoxPress(HWND wnd, int id) {
    if (MessageBoxHasButton(wnd, id)) PostMessage(wnd, WM_COMMAND, WPARAM(id), 0);
}

int MessageBoxCancelButton(HWND wnd) {
    if (!IsMessageBoxWindow(wnd)) return 0;
    const BoxState* st = StateOf(wnd);
    for (int id : {IDCANCEL, IDNO, IDABORT, IDOK})
        if (IndexOf(st, id) >= 0) return id;
    return st->buttons.front().id;
}

const char* MessageBoxButtonName(int id) {
    for (const ButtonKind* b : {&kOk, &kCancel, &kYes, &kNo, &kAbort, &kRetry, &kIgnore})
        if (b->id == id) return b->trace_name;
    return "";
}

}  // namespace win16

using namespace win16;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    EnsureUserStarted();
    BoxState st;
    st.lines = SplitLines(text ? text : "");
    st.buttons = ButtonsOf(flags);
    st.icon = flags & MB_ICONMASK;
    int def = int((flags & MB_DEFMASK) >> 8);
    st.focus = def < int(st.buttons.size()) ? def : 0;
    if (!caption) caption = kDefaultCaption;

    std::string names;
    for (auto& b : st.buttons) names += (names.empty() ? "" : " ") + std::string(b.trace_name);
    TraceEvent("box " + TraceText(caption) + " | " + TraceText(text ? text : "") + " | " + names);

    POINT client = Layout(st);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    int width = client.x + 2 * frame, height = client.y + 2 * frame + GetSystemMetrics(SM_CYCAPTION);
    HWND owner_top = owner ? TopLevelOf(owner) : 0;
    // Over the middle of its owner (of the screen when it has none), and
    // wholly on the screen.
    RECT over{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (Window* o = GetWnd(owner_top); o && IsReallyVisible(o) && !o->minimized) over = o->rect;
    int x = std::clamp((over.left + over.right - width) / 2, 0, std::max(0, SCREEN_WIDTH - width));
    int y = std::clamp((over.top + over.bottom - height) / 2, 0, std::max(0, SCREEN_HEIGHT - height));

    const bool reenable = owner_top && IsWindowEnabled(owner_top);
    HWND prev_focus = GetFocus();
    if (reenable) EnableWindow(owner_top, FALSE);

    HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, BOX_CLASS, caption, style, x, y, width, height, owner_top,
                              0, 0, nullptr);
    if (!box) {
        if (reenable) EnableWindow(owner_top, TRUE);
        return 0;
    }
    GetWnd(box)->flags |= WF_INTERNAL | WF_MESSAGEBOX;
    SetWindowLong(box, 0, LONG(&st));
    ShowWindow(box, SW_SHOW);
    SetFocus(box);
    UpdateWindow(box);

    EnterModal();
    MSG msg;
    while (!st.done && IsWindow(box)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            st.result = MessageBoxCancelButton(box);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    LeaveModal();

    if (reenable && GetWnd(owner_top)) EnableWindow(owner_top, TRUE);
    if (IsWindow(box)) {
        SetWindowLong(box, 0, 0);
        DestroyWindow(box);
    }
    if (prev_focus && GetWnd(prev_focus) && TopLevelOf(prev_focus) == GetActiveWindow()) SetFocus(prev_focus);
    return st.result ? st.result : IDCANCEL;
}

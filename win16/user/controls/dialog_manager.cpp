// The dialog manager: dialogs made from templates, the modal loop, EndDialog
// and the standard dialog class, whose window procedure is DefDlgProc.
//
// Dialogs follow the classic sequence: find the template by name, work out
// the dialog units from its font, create the window (hidden) and its
// controls, send WM_INITDIALOG, set the focus (to the first WS_TABSTOP
// control unless the procedure returns FALSE), then for DialogBox disable
// the owner, show the dialog and run a nested message loop until EndDialog;
// the owner is enabled again before the dialog is destroyed.
#include "user/controls/control_class.h"
#include "user/controls/dialog_internal.h"
#include "user/user_internal.h"
#include "rc/resources.h"
#include "dosfile.h"
#include "trace.h"

#include <algorithm>
#include <map>
#include <memory>

namespace win16 {
namespace {

std::map<HWND, std::unique_ptr<DialogState>>& Dialogs() {
    static std::map<HWND, std::unique_ptr<DialogState>> dialogs;
    return dialogs;
}

// The font named by a template's FONT statement: points at 96 dots per inch.
HFONT CreateTemplateFont(const DialogTemplate& t) {
    if (!t.font_face) return 0;
    LOGFONT lf{};
    lf.lfHeight = -(t.font_points * 96 + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.font_face);
    return CreateFontIndirect(&lf);
}

// Base units: the font's average character width and its height. The
// system font (8 x 16) gives 8 and 16, so x units are x * 8 / 4 pixels and
// y units y * 16 / 8.
void MeasureBaseUnits(DialogState* s) {
    s->base_x = 8;
    s->base_y = 16;
    if (!s->font) return;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, s->font);
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
        s->base_x = tm.tmAveCharWidth;
        s->base_y = tm.tmHeight;
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(0, dc);
}

RECT ToPixels(const DialogState* s, int x, int y, int cx, int cy) {
    return {x * s->base_x / 4, y * s->base_y / 8, (x + cx) * s->base_x / 4, (y + cy) * s->base_y / 8};
}

void TraceDialogOpened(const DialogTemplate& t) {
    std::string caption;
    Cp932ToUtf8(t.caption ? t.caption : "", caption);
    TraceEvent("dialog " + caption);
}

bool CreateDialogItems(HWND dlg, DialogState* s, const DialogTemplate& t, HINSTANCE inst) {
    for (int i = 0; i < t.count; ++i) {
        const DialogItemTemplate& item = t.items[i];
        RECT r = ToPixels(s, item.x, item.y, item.cx, item.cy);
        DWORD style = item.style | WS_CHILD;
        const char* text = item.text ? item.text : "";
        // An icon static keeps the icon's name as its text: that is what it draws.
        if ((style & 0x0F) == BS_DEFPUSHBUTTON && std::string(item.cls) == "BUTTON") s->default_id = item.id;
        HWND ctl = CreateWindowEx(item.exstyle, item.cls, text, style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, dlg, HMENU(WORD(item.id)), inst, nullptr);
        if (!ctl) {
            DebugPrint("dialog", "control %d of class %s could not be made\n", item.id, item.cls);
            return false;
        }
        if (s->font) SendMessage(ctl, WM_SETFONT, WPARAM(s->font), FALSE);
    }
    return true;
}

// The top-level window that owns a dialog: the owner given, or the
// top-level window it lies in when a control was given.
HWND OwnerWindow(HWND owner) {
    while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    return owner;
}

HWND FirstTabStop(HWND dlg) {
    HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
    return first;
}

// Makes the dialog and its controls and sends WM_INITDIALOG; the window is
// still hidden. 0 when the template is missing or a control cannot be made.
HWND MakeDialog(HINSTANCE inst, LPCSTR name, HWND owner, FARPROC proc, LPARAM init, bool modal,
                bool* visible) {
    const DialogTemplate* t = FindDialogTemplate(name);
    if (!t) {
        std::string shown = reinterpret_cast<uintptr_t>(name) > 0xFFFF
                                ? std::string(name)
                                : "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
        TraceEvent("error no dialog template " + shown);
        return 0;
    }
    auto state = std::make_unique<DialogState>();
    DialogState* s = state.get();
    s->proc = reinterpret_cast<DLGPROCPTR>(proc);
    s->modal = modal;
    s->font = CreateTemplateFont(*t);
    MeasureBaseUnits(s);

    DWORD style = t->style;
    *visible = modal || (style & WS_VISIBLE);
    style &= ~DWORD(WS_VISIBLE);
    DWORD exstyle = t->exstyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT r = ToPixels(s, t->x, t->y, t->cx, t->cy);
    // The template places the dialog relative to its owner's client area.
    POINT origin{r.left, r.top};
    if (owner && !(style & DS_ABSALIGN) && !(style & WS_CHILD)) ClientToScreen(owner, &origin);
    HMENU menu = t->menu ? LoadMenu(inst, t->menu) : 0;
    const char* cls = t->cls ? t->cls : kDialogClassName;
    HWND dlg = CreateWindowEx(exstyle, cls, t->caption ? t->caption : "", style, origin.x, origin.y,
                              r.right - r.left, r.bottom - r.top, owner, menu, inst, nullptr);
    if (!dlg) {
        if (s->font) DeleteObject(s->font);
        return 0;
    }
    // The template gives the client area's size: grow the window by its frame.
    RECT outer, client;
    GetWindowRect(dlg, &outer);
    GetClientRect(dlg, &client);
    int extra_w = (outer.right - outer.left) - client.right,
        extra_h = (outer.bottom - outer.top) - client.bottom;
    POINT pos{outer.left, outer.top};
    const int width = r.right - r.left + extra_w, height = r.bottom - r.top + extra_h;
    if (style & WS_CHILD) {
        ScreenToClient(GetParent(dlg), &pos);
    } else {
        // A dialog is kept wholly on the screen, its caption first.
        pos.x = std::clamp(int(pos.x), 0, std::max(0, SCREEN_WIDTH - width));
        pos.y = std::clamp(int(pos.y), 0, std::max(0, SCREEN_HEIGHT - height));
    }
    MoveWindow(dlg, pos.x, pos.y, width, height, FALSE);

    Dialogs()[dlg] = std::move(state);
    if (s->font) SendMessage(dlg, WM_SETFONT, WPARAM(s->font), FALSE);
    if (!CreateDialogItems(dlg, s, *t, inst)) {
        DestroyWindow(dlg);
        return 0;
    }
    TraceDialogOpened(*t);
    HWND first = FirstTabStop(dlg);
    LRESULT set_focus = SendMessage(dlg, WM_INITDIALOG, WPARAM(first), init);
    s = FindDialogState(dlg);  // gone when the procedure destroyed the dialog
    if (!s) return 0;
    if (set_focus) {
        s->last_focus = first;
        s->focus_chosen_here = true;
    } else {
        // FALSE: the procedure chose the focus itself.
        HWND f = GetFocus();
        s->last_focus = f && IsChild(dlg, f) ? f : 0;
        if (!s->last_focus) s->last_focus = first;
    }
    return IsWindow(dlg) ? dlg : 0;
}

void ShowDialog(HWND dlg) {
    DialogState* s = FindDialogState(dlg);
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
    if (!s || !s->last_focus || !IsWindow(s->last_focus)) return;
    if (s->focus_chosen_here)
        FocusControl(s->last_focus);
    else
        SetFocus(s->last_focus);
}

void EnableOwnerAgain(DialogState* s) {
    if (s->disabled_owner && IsWindow(s->disabled_owner)) EnableWindow(s->disabled_owner, TRUE);
    s->disabled_owner = 0;
}

int RunModalLoop(HWND dlg) {
    DialogState* s = FindDialogState(dlg);
    EnterModal();
    while (IsWindow(dlg) && s && !s->ended) {
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage(int(m.wParam));  // for the loop outside
            break;
        }
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        s = FindDialogState(dlg);
    }
    LeaveModal();
    return s ? s->result : -1;
}

// ---- DefDlgProc's own handling --------------------------------------------------------

void SaveFocus(HWND dlg, DialogState* s) {
    HWND f = GetFocus();
    if (f && IsChild(dlg, f)) s->last_focus = f;
}

void RestoreFocus(HWND dlg, DialogState* s) {
    HWND f = s->last_focus;
    if (!f || !IsWindow(f) || !IsChild(dlg, f)) f = FirstTabStop(dlg);
    DebugPrint("dialog", "%04x focus back to %04x\n", unsigned(dlg), unsigned(f));
    if (f) SetFocus(f);
}

LRESULT EraseDialogBackground(HWND dlg, HDC dc) {
    RECT r;
    GetClientRect(dlg, &r);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    return 1;
}

void NextDialogControl(HWND dlg, WPARAM wp, LPARAM lp) {
    HWND target = LOWORD(lp) ? HWND(wp) : GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
    if (target) SetFocus(target);
}

void CloseDialog(HWND dlg) {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
}

void ForgetDialog(HWND dlg) {
    auto it = Dialogs().find(dlg);
    if (it == Dialogs().end()) return;
    EnableOwnerAgain(it->second.get());
    if (it->second->font) DeleteObject(it->second->font);
    Dialogs().erase(it);
}

// Messages whose answer is the dialog procedure's own return value.
bool AnswersDirectly(UINT msg) {
    return msg == WM_INITDIALOG || msg == WM_CTLCOLOR || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
           msg == WM_CHARTOITEM;
}

}  // namespace

DialogState* FindDialogState(HWND dlg) {
    auto it = Dialogs().find(dlg);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

HWND DialogOf(HWND wnd) {
    for (HWND w = wnd; w; w = GetParent(w))
        if (FindDialogState(w)) return w;
    return 0;
}

const ControlClassDescriptor kDialogClass = {
    kDialogClassName, CS_DBLCLKS, DefDlgProc, DLGWINDOWEXTRA, IDC_ARROW, -1,
};

}  // namespace win16

using namespace win16;

LRESULT WINAPI DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (DebugOn("dialog"))
        DebugPrint("dialog", "%04x %s %lx %lx\n", unsigned(dlg), MessageName(msg), (unsigned long)wp,
                   (long)lp);
    DialogState* s = FindDialogState(dlg);
    if (s && s->proc) {
        SetWindowLong(dlg, DWL_MSGRESULT, 0);
        BOOL r = s->proc(dlg, msg, wp, lp);
        s = FindDialogState(dlg);  // the procedure may have destroyed the dialog
        if (r)
            return AnswersDirectly(msg) ? LRESULT(r)
                                        : (IsWindow(dlg) ? GetWindowLong(dlg, DWL_MSGRESULT) : 0);
        if (msg == WM_INITDIALOG) return FALSE;  // FALSE: the procedure set the focus itself
    }
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_ERASEBKGND:
            return EraseDialogBackground(dlg, HDC(wp));
        case WM_CLOSE:
            CloseDialog(dlg);
            return 0;
        case WM_ACTIVATE:
            if (s && LOWORD(wp) == WA_INACTIVE)
                SaveFocus(dlg, s);
            else if (s)
                RestoreFocus(dlg, s);
            return 0;
        case WM_SETFOCUS:
            if (s) RestoreFocus(dlg, s);
            return 0;
        case WM_NEXTDLGCTL:
            NextDialogControl(dlg, wp, lp);
            return 0;
        case DM_GETDEFID:
            return s ? MAKELONG(s->default_id, DC_HASDEFID) : 0;
        case DM_SETDEFID:
            if (s) s->default_id = int(wp);
            return TRUE;
        case WM_GETFONT:
            return s ? s->font : 0;
        case WM_NCDESTROY: {
            LRESULT r = DefWindowProc(dlg, msg, wp, lp);
            ForgetDialog(dlg);
            return r;
        }
        default:
            return DefWindowProc(dlg, msg, wp, lp);
    }
}

int WINAPI DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc, LPARAM init) {
    owner = OwnerWindow(owner);
    bool visible = true;
    HWND dlg = MakeDialog(inst, tmpl, owner, proc, init, true, &visible);
    if (!dlg) return -1;
    DialogState* s = FindDialogState(dlg);
    if (s && !s->ended && owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        s->disabled_owner = owner;
    }
    if (s && !s->ended) ShowDialog(dlg);
    int result = RunModalLoop(dlg);
    s = FindDialogState(dlg);
    if (s) EnableOwnerAgain(s);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

int WINAPI DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc) {
    return DialogBoxParam(inst, tmpl, owner, proc, 0);
}

HWND WINAPI CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc, LPARAM init) {
    bool visible = false;
    HWND dlg = MakeDialog(inst, tmpl, OwnerWindow(owner), proc, init, false, &visible);
    if (dlg && visible) ShowDialog(dlg);
    return dlg;
}

HWND WINAPI CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, FARPROC proc) {
    return CreateDialogParam(inst, tmpl, owner, proc, 0);
}

void WINAPI EndDialog(HWND dlg, int result) {
    DialogState* s = FindDialogState(dlg);
    if (!s) return;
    s->ended = true;
    s->result = result;
    // The owner comes back before the dialog goes, so that it is activated next.
    EnableOwnerAgain(s);
    ShowWindow(dlg, SW_HIDE);
    // Wakes the modal loop, which may be waiting for a message, so that it
    // ends before anything else happens.
    PostMessage(dlg, WM_NULL, 0, 0);
}

DWORD WINAPI GetDialogBaseUnits(void) {
    return DWORD(MAKELONG(8, 16));
}

void WINAPI MapDialogRect(HWND dlg, RECT* r) {
    DialogState* s = FindDialogState(dlg);
    if (!r) return;
    int bx = s ? s->base_x : 8, by = s ? s->base_y : 16;
    r->left = r->left * bx / 4;
    r->right = r->right * bx / 4;
    r->top = r->top * by / 8;
    r->bottom = r->bottom * by / 8;
}

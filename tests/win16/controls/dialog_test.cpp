// The dialog manager with the templates of fixtures/dialogs.rc: the classic
// creation sequence, dialog units, the modal loop driven by the headless
// script, keyboard navigation and the dialog item functions.
#include "control_fixture.h"

#include "user/user_internal.h"

#include <string>
#include <vector>

namespace controltest {
namespace {

struct DialogRecord {
    std::vector<UINT> messages;
    HWND init_focus_param = 0;
    HWND focus_after_init = 0;
    bool owner_enabled_in_loop = true;
    std::vector<std::pair<WPARAM, WORD>> commands;  // id, notification
    std::string edit_text_at_ok;
    UINT check_301_at_ok = 0;
    UINT check_302_at_ok = 0;
    HWND focus_at_ok = 0;
    int focus_id = 0;
    BOOL init_result = TRUE;
    HWND owner = 0;
    RECT rect_at_init{};
};
DialogRecord rec;

BOOL CALLBACK RecordingDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG || msg == WM_COMMAND) rec.messages.push_back(msg);
    switch (msg) {
        case WM_INITDIALOG:
            rec.init_focus_param = HWND(wp);
            rec.owner = GetWindow(dlg, GW_OWNER);
            GetWindowRect(dlg, &rec.rect_at_init);
            return rec.init_result;
        case WM_COMMAND:
            rec.commands.push_back({wp, HIWORD(lp)});
            rec.owner_enabled_in_loop = rec.owner && IsWindowEnabled(rec.owner);
            if (wp == IDOK) {
                char buf[64];
                GetDlgItemText(dlg, 320, buf, sizeof buf);
                rec.edit_text_at_ok = buf;
                rec.check_301_at_ok = IsDlgButtonChecked(dlg, 301);
                rec.check_302_at_ok = IsDlgButtonChecked(dlg, 302);
                rec.focus_at_ok = GetFocus() ? HWND(GetDlgCtrlID(GetFocus())) : 0;
                EndDialog(dlg, 77);
            } else if (wp == IDCANCEL) {
                EndDialog(dlg, 0);
            }
            return TRUE;
    }
    return FALSE;
}

class Dialogs : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        rec = DialogRecord{};
    }
    int Run() { return DialogBox(0, "TEST_DIALOG", parent, FARPROC(RecordingDialogProc)); }
};

TEST_F(Dialogs, ScriptFillsInAndPressesOk) {
    UseScript({"set 320 hello", "check 301", "check 312", "push 1"});
    EXPECT_EQ(Run(), 77);

    EXPECT_EQ(rec.messages.front(), UINT(WM_INITDIALOG));
    EXPECT_EQ(rec.edit_text_at_ok, "hello");
    EXPECT_EQ(rec.check_301_at_ok, 1u);
    EXPECT_FALSE(rec.owner_enabled_in_loop);
    EXPECT_TRUE(IsWindowEnabled(parent));
    std::vector<std::string> trace = TraceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], "dialog 表示情報設定");
    // BN_CLICKED from the boxes, then OK
    ASSERT_GE(rec.commands.size(), 3u);
    EXPECT_EQ(rec.commands[rec.commands.size() - 3], (std::pair<WPARAM, WORD>{301, BN_CLICKED}));
    EXPECT_EQ(rec.commands[rec.commands.size() - 2], (std::pair<WPARAM, WORD>{312, BN_CLICKED}));
    EXPECT_EQ(rec.commands.back(), (std::pair<WPARAM, WORD>{IDOK, BN_CLICKED}));
}

TEST_F(Dialogs, ADialogOpensOverItsOwnerAndStaysOnTheScreen) {
    UseScript({"push 2"});  // (makes the parent again)
    RECT owner;
    GetWindowRect(parent, &owner);
    POINT client{0, 0};
    ClientToScreen(parent, &client);
    Run();
    EXPECT_GT(rec.rect_at_init.left, client.x) << "the template's place is in the owner's client area";
    EXPECT_GT(rec.rect_at_init.top, client.y);
    EXPECT_LT(rec.rect_at_init.left, owner.right);
    // An owner near the screen's corner: the dialog is pulled back inside.
    const int w = rec.rect_at_init.right - rec.rect_at_init.left,
              h = rec.rect_at_init.bottom - rec.rect_at_init.top;
    for (POINT at : {POINT{980, 740}, POINT{-300, -200}}) {
        rec = DialogRecord{};
        UseScript({"push 2"});
        SetWindowPos(parent, 0, at.x, at.y, owner.right - owner.left, owner.bottom - owner.top, SWP_NOZORDER);
        Run();
        EXPECT_GE(rec.rect_at_init.left, 0) << at.x;
        EXPECT_GE(rec.rect_at_init.top, 0) << at.y;
        EXPECT_LE(rec.rect_at_init.right, GetSystemMetrics(SM_CXSCREEN)) << at.x;
        EXPECT_LE(rec.rect_at_init.bottom, GetSystemMetrics(SM_CYSCREEN)) << at.y;
        EXPECT_EQ(rec.rect_at_init.right - rec.rect_at_init.left, w) << "moved, not shrunk";
        EXPECT_EQ(rec.rect_at_init.bottom - rec.rect_at_init.top, h);
    }
}

// Fills the edit with a name at WM_INITDIALOG and leaves the first focus to
// the dialog manager, as a rename dialog does.
BOOL CALLBACK NameDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemText(dlg, 320, "old.txt");
            return TRUE;
        case WM_COMMAND:
            if (wp == IDOK) {
                char buf[64];
                GetDlgItemText(dlg, 320, buf, sizeof buf);
                rec.edit_text_at_ok = buf;
            }
            if (wp == IDOK || wp == IDCANCEL) EndDialog(dlg, int(wp));
            return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, TheFirstFocusSelectsAnEditsTextSoTypingReplacesIt) {
    UseScript({"type new.txt", "key RETURN"});
    EXPECT_EQ(DialogBox(0, "NAME_DIALOG", parent, FARPROC(NameDialogProc)), IDOK);
    EXPECT_EQ(rec.edit_text_at_ok, "new.txt");
}

TEST_F(Dialogs, KeysTabEnterAndEscape) {
    UseScript({"key TAB", "type abc", "key ESCAPE"});
    EXPECT_EQ(Run(), 0);
    ASSERT_FALSE(rec.commands.empty());
    EXPECT_EQ(rec.commands.back().first, WPARAM(IDCANCEL));

    rec = DialogRecord{};
    UseScript({"key TAB", "key TAB", "key TAB", "key TAB", "type xy", "key RETURN"});
    EXPECT_EQ(Run(), 77);
    // First tab stop 301; Tab: 302, 311, 312 (radio buttons are tab stops), then the edit.
    EXPECT_EQ(rec.edit_text_at_ok, "xy");
}

TEST_F(Dialogs, MnemonicsPressButtonsAndLabelsFocusTheirControl) {
    // Focus starts on check box 301, which takes no characters: "p" presses
    // "&Packed size"; "n" is the label "&Name:", which gives the edit the focus.
    UseScript({"type p", "type n", "type q", "key RETURN"});
    EXPECT_EQ(Run(), 77);
    EXPECT_EQ(rec.check_301_at_ok, 0u);
    EXPECT_EQ(rec.check_302_at_ok, 1u);
    EXPECT_EQ(rec.edit_text_at_ok, "q");
    EXPECT_EQ(rec.focus_at_ok, HWND(320));
}

BOOL CALLBACK DefaultIsCancelProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0);
        SetFocus(GetDlgItem(dlg, 320));
        return FALSE;  // the focus was chosen here
    }
    if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        rec.focus_id = GetDlgCtrlID(GetFocus());
        char text[16];
        GetDlgItemText(dlg, 320, text, sizeof text);
        rec.edit_text_at_ok = text;
        EndDialog(dlg, int(wp) * 10);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, EnterPressesTheDefaultIdAndCloseMeansCancel) {
    UseScript({"type x", "key RETURN"});
    EXPECT_EQ(DialogBox(0, "test_dialog", parent, FARPROC(DefaultIsCancelProc)), IDCANCEL * 10);
    EXPECT_EQ(rec.focus_id, 320);  // where the procedure put it
    EXPECT_EQ(rec.edit_text_at_ok, "x");

    rec = DialogRecord{};
    UseScript({"sysmenu 61536"});  // SC_CLOSE on the dialog's system menu
    EXPECT_EQ(DialogBox(0, "test_dialog", parent, FARPROC(RecordingDialogProc)), 0);
    ASSERT_FALSE(rec.commands.empty());
    EXPECT_EQ(rec.commands.back().first, WPARAM(IDCANCEL));
}

TEST_F(Dialogs, EndOfScriptCancelsTheDialog) {
    UseScript({"check 302"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(rec.commands.back().first, WPARAM(IDCANCEL));
}

TEST_F(Dialogs, ScriptErrorsForMissingControls) {
    UseScript({"push 999", "check 1", "pick 320 0", "push 2"});
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> errors;
    for (const std::string& l : TraceLines())
        if (l.rfind("error", 0) == 0) errors.push_back(l);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("no control 999"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("not a check box"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("not a list"), std::string::npos) << errors[2];
}

BOOL CALLBACK LayoutProbeProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_INITDIALOG) return FALSE;
    rec.init_focus_param = HWND(wp);
    rec.owner = GetWindow(dlg, GW_OWNER);
    return TRUE;
}

TEST_F(Dialogs, ModelessCreationSequenceAndDialogUnits) {
    HWND dlg = CreateDialog(0, "test_dialog", parent, FARPROC(LayoutProbeProc));
    ASSERT_NE(dlg, 0);
    EXPECT_FALSE(IsWindowVisible(dlg));  // no WS_VISIBLE in the template
    EXPECT_EQ(rec.init_focus_param, GetDlgItem(dlg, 301));
    EXPECT_EQ(rec.owner, parent);

    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 195 * 8 / 4);
    EXPECT_EQ(client.bottom, 100 * 16 / 8);
    // The edit at 40, 48 (60 x 12 units).
    RECT r;
    HWND edit = GetDlgItem(dlg, 320);
    GetWindowRect(edit, &r);
    POINT tl{r.left, r.top};
    ScreenToClient(dlg, &tl);
    EXPECT_EQ(tl.x, 80);
    EXPECT_EQ(tl.y, 96);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 24);
    // Placed relative to the owner's client area.
    RECT dr;
    GetWindowRect(dlg, &dr);
    POINT owner_origin{0, 0};
    ClientToScreen(parent, &owner_origin);
    EXPECT_EQ(dr.left, owner_origin.x + 20);
    EXPECT_EQ(dr.top, owner_origin.y + 20);

    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 301), FALSE), GetDlgItem(dlg, 302));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 301), TRUE), GetDlgItem(dlg, IDCANCEL));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 311), FALSE), GetDlgItem(dlg, 312));
    DestroyWindow(dlg);

    HWND notice = CreateDialog(0, "NOTICE", parent, FARPROC(LayoutProbeProc));
    ASSERT_NE(notice, 0);
    EXPECT_TRUE(IsWindowVisible(notice));
    DestroyWindow(notice);
    EXPECT_EQ(CreateDialog(0, "no_such_dialog", parent, FARPROC(LayoutProbeProc)), 0);
    EXPECT_EQ(DialogBox(0, "no_such_dialog", parent, FARPROC(LayoutProbeProc)), -1);
}

TEST_F(Dialogs, TheFocusedPushButtonIsTheDefault) {
    HWND dlg = CreateDialog(0, "test_dialog", parent, FARPROC(LayoutProbeProc));
    ASSERT_NE(dlg, 0);
    ShowWindow(dlg, SW_SHOW);
    auto kind = [&](int id) { return GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE) & 0x0F; };
    EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    EXPECT_EQ(kind(IDCANCEL), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kind(IDOK), BS_PUSHBUTTON);
    EXPECT_EQ(SendMessage(GetDlgItem(dlg, IDCANCEL), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
              DLGC_DEFPUSHBUTTON);
    SetFocus(GetDlgItem(dlg, IDOK));
    EXPECT_EQ(kind(IDCANCEL), BS_PUSHBUTTON);
    EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    SetFocus(GetDlgItem(dlg, 320));  // not a push button: the dialog's default comes back
    EXPECT_EQ(kind(IDCANCEL), BS_PUSHBUTTON);
    EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, ButtonsCheckThemselvesAndRadiosExcludeEachOther) {
    HWND dlg = CreateDialog(0, "test_dialog", parent, FARPROC(LayoutProbeProc));
    ASSERT_NE(dlg, 0);
    CheckDlgButton(dlg, 301, 1);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 301), 1u);
    CheckRadioButton(dlg, 311, 312, 312);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 311), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 312), 1u);
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    HWND radio1 = GetDlgItem(dlg, 311);
    SendMessage(radio1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(radio1, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 311), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 312), 0u);
    HWND box = GetDlgItem(dlg, 302);
    SendMessage(box, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(box, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 302), 1u);
    SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(500, 2));  // released outside: no click
    EXPECT_EQ(IsDlgButtonChecked(dlg, 302), 1u);
    DestroyWindow(dlg);
}

struct IntCase {
    const char* text;
    BOOL is_signed;
    UINT value;
    BOOL ok;
};

TEST_F(Dialogs, DlgItemIntReadsWholeNumbersOnly) {
    HWND dlg = CreateDialog(0, "test_dialog", parent, FARPROC(LayoutProbeProc));
    ASSERT_NE(dlg, 0);
    const IntCase cases[] = {
        {"42", FALSE, 42, TRUE},       {"  7", TRUE, 7, TRUE},     {"-7", TRUE, UINT(-7), TRUE},
        {"-7", FALSE, 0, FALSE},       {"12a", FALSE, 0, FALSE},   {"", FALSE, 0, FALSE},
        {"65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE}, {"32768", TRUE, 0, FALSE},
    };
    for (const IntCase& c : cases) {
        SetDlgItemText(dlg, 320, c.text);
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, 320, &ok, c.is_signed), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dlg, 320, UINT(-5), TRUE);
    char buf[16];
    GetDlgItemText(dlg, 320, buf, sizeof buf);
    EXPECT_STREQ(buf, "-5");
    SetDlgItemInt(dlg, 320, 65000, FALSE);
    EXPECT_EQ(SendDlgItemMessage(dlg, 320, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_EQ(SendDlgItemMessage(dlg, 999, WM_GETTEXTLENGTH, 0, 0), 0);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, PickAndDblPickAList) {
    struct Local {
        static BOOL CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
            if (msg == WM_INITDIALOG) {
                for (const char* t : {"one", "two", "three"})
                    SendDlgItemMessage(dlg, 330, LB_ADDSTRING, 0, LPARAM(t));
                return TRUE;
            }
            if (msg == WM_COMMAND && wp == 330 && HIWORD(lp) == LBN_DBLCLK) {
                EndDialog(dlg, 100 + int(SendDlgItemMessage(dlg, 330, LB_GETCURSEL, 0, 0)));
                return TRUE;
            }
            if (msg == WM_COMMAND && wp == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            return FALSE;
        }
    };
    UseScript({"pick 330 1", "dblpick 330 2"});
    EXPECT_EQ(DialogBox(0, "test_dialog", parent, FARPROC(Local::Proc)), 102);
}

TEST_F(Dialogs, NoticePaintsItsWhiteBoxAndCentredText) {
    HWND notice = CreateDialog(0, "notice", parent, FARPROC(LayoutProbeProc));
    ASSERT_NE(notice, 0);
    UpdateWindow(notice);
    win16::Window* top = win16::GetWnd(notice);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->surface, nullptr);
    auto pixel = [&](HWND ctl, int x, int y) {
        POINT o = win16::ClientSurfaceOrigin(win16::GetWnd(ctl));
        return top->surface->At(o.x + x, o.y + y);
    };
    HWND box = GetDlgItem(notice, 65534);
    RECT r;
    GetClientRect(box, &r);
    EXPECT_EQ(pixel(box, 2, 2), win16::SysColorRgb(COLOR_WINDOW));
    // The centred text: some pixels of the text colour in the middle band, none at the edges.
    HWND text = 0;
    for (HWND c = GetWindow(notice, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (c != box) text = c;
    ASSERT_NE(text, 0);
    GetClientRect(text, &r);
    int dark = 0, edge_dark = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            bool d = pixel(text, x, y) == win16::SysColorRgb(COLOR_WINDOWTEXT);
            dark += d;
            if (x < 8 || x >= r.right - 8) edge_dark += d;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(edge_dark, 0);
    DestroyWindow(notice);
}

}  // namespace
}  // namespace controltest

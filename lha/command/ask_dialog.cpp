#include "ask_dialog.h"

#include <win16.h>

#include "../../win16/rc/resources.h"

#include <cstdio>

namespace lha {

namespace {

constexpr char kTemplateName[] = "LHA_ASK";

const win16::DialogItemTemplate kItems[] = {
    {"STATIC", "", kAskPromptId, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, 6, 208, 10},
    {"EDIT", "", kAskEditId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0, 6,
     20, 208, 12},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 110, 40, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 164, 40, 50, 14},
};

const win16::DialogTemplate kDialog = {kTemplateName,
                                       DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       0,
                                       20,
                                       20,
                                       220,
                                       62,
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

// What the dialog procedure works on during one question.
struct Question {
    const std::string* title;
    const std::string* prompt;
    const std::string* text;
    char answer[512];
};
Question* current = nullptr;

BOOL CALLBACK AskProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowText(dlg, current->title->c_str());
            SetDlgItemText(dlg, kAskPromptId, current->prompt->c_str());
            SetDlgItemText(dlg, kAskEditId, current->text->c_str());
            return TRUE;
        case WM_COMMAND:
            if (wp == IDOK) {
                GetDlgItemText(dlg, kAskEditId, current->answer, sizeof current->answer);
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            if (wp == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool AskInDialog(const std::string& title, const std::string& prompt, const std::string& text,
                 std::string* answer) {
    Question q{&title, &prompt, &text, {}};
    Question* outer = current;
    current = &q;
    int r = DialogBox(0, kTemplateName, GetActiveWindow(), reinterpret_cast<FARPROC>(AskProc));
    current = outer;
    if (r != IDOK) return false;
    *answer = q.answer;
    return true;
}

}  // namespace lha

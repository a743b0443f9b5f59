// GetOpenFileName on the headless platform, driven by its own hook: the hook
// looks at the lists when the dialog opens and then posts what a person
// would do. C: is a temporary directory holding WORK\ARC.LZH, WORK\MEMO.TXT
// and WORK\SUB.
#include "win16.h"

#include "driver/headless/headless_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kNextStep = WM_USER + 77;

struct Seen {
    std::vector<std::string> files, dirs;
    std::string dir_text;
};

// What the current test's hook does; kept global because hooks are plain functions.
std::function<UINT(HWND, UINT, WPARAM, LPARAM)> on_message;
Seen seen;

std::vector<std::string> ListItems(HWND dlg, int id) {
    std::vector<std::string> items;
    int n = int(SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[260] = {};
        SendDlgItemMessage(dlg, id, LB_GETTEXT, i, LPARAM(text));
        items.push_back(text);
    }
    return items;
}

UINT CALLBACK Hook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        seen.files = ListItems(dlg, lst1);
        seen.dirs = ListItems(dlg, lst2);
        char text[260] = {};
        GetDlgItemText(dlg, stc1, text, sizeof text);
        seen.dir_text = text;
    }
    return on_message ? on_message(dlg, msg, wp, lp) : 0;
}

// Types text into the file name field and presses OK.
void TypeAndOk(HWND dlg, const char* text) {
    SetDlgItemText(dlg, edt1, text);
    PostMessage(dlg, WM_COMMAND, IDOK, 0);
}

class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/win16-commdlg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        mkdir((root + "/.config").c_str(), 0700);
        mkdir((root + "/WORK").c_str(), 0700);
        mkdir((root + "/WORK/SUB").c_str(), 0700);
        std::ofstream(root + "/WORK/ARC.LZH") << "x";
        std::ofstream(root + "/WORK/MEMO.TXT") << "x";
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
        setenv("ZORVI_DRIVER", "headless", 1);
        unsetenv("ZORVI_SCRIPT");
        setenv("ZORVI_TRACE", "/dev/null", 1);
        HeadlessResetForTest();
        seen = Seen{};
        on_message = nullptr;
        ofn.lStructSize = 72;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = "C:\\WORK";
        ofn.Flags = OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        ofn.lpfnHook = Hook;
    }
    void TearDown() override {
        HeadlessResetForTest();
        on_message = nullptr;
        const std::vector<std::string> paths = {"/WORK/ARC.LZH", "/WORK/MEMO.TXT"};
        for (const std::string& p : paths) unlink((root + p).c_str());
        for (const char* d : {"/WORK/SUB", "/WORK", "/.config/zorvi", "/.config", ""})
            rmdir((root + d).c_str());
    }

    std::string root;
    char file[260] = {};
    OPENFILENAME ofn{};
};

TEST_F(OpenDialogTest, ListsTheDirectoryAndReturnsTheChosenFile) {
    ofn.lpstrFilter = "LZH (*.lzh)\0*.lzh\0All (*.*)\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.Flags |= OFN_FILEMUSTEXIST;  // found ignoring case; the typed spelling is kept
    on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
        if (msg == WM_INITDIALOG) TypeAndOk(dlg, "arc.lzh");
        return 0;
    };
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(seen.files, (std::vector<std::string>{"ARC.LZH"}));
    EXPECT_EQ(seen.dirs, (std::vector<std::string>{"c:\\", "WORK", "SUB"}));
    EXPECT_EQ(seen.dir_text, "c:\\WORK");
    EXPECT_STREQ(file, "C:\\WORK\\arc.lzh");
    EXPECT_EQ(ofn.nFileOffset, 8);
    EXPECT_EQ(ofn.nFileExtension, 12);
}

TEST_F(OpenDialogTest, CancelReturnsFalseWithoutAnError) {
    on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
        if (msg == WM_INITDIALOG) PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return 0;
    };
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "");
}

TEST_F(OpenDialogTest, TypingADirectoryMovesThereAndTheDefaultExtensionIsAdded) {
    ofn.lpstrDefExt = "LZH";
    on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
        if (msg == WM_INITDIALOG) {
            TypeAndOk(dlg, "SUB");
            PostMessage(dlg, kNextStep, 0, 0);
        } else if (msg == kNextStep) {
            seen.dirs = ListItems(dlg, lst2);
            TypeAndOk(dlg, "NEW");
            return 1;
        }
        return 0;
    };
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(seen.dirs, (std::vector<std::string>{"c:\\", "WORK", "SUB"}));
    EXPECT_STREQ(file, "C:\\WORK\\SUB\\NEW.LZH");
}

TEST_F(OpenDialogTest, SeveralNamesGiveTheDirectoryAndTheNames) {
    ofn.Flags |= OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
        if (msg == WM_INITDIALOG) TypeAndOk(dlg, "MEMO.TXT ARC.LZH");
        return 0;
    };
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, "C:\\WORK MEMO.TXT ARC.LZH");
    EXPECT_EQ(ofn.nFileOffset, 8);
}

// The way a directory picker uses the dialog: it puts a dummy name in on OK
// and, on FILEOKSTRING, replaces the result with the directory list's
// entries up to the caret.
TEST_F(OpenDialogTest, TheHookSeesTheNameBeforeTheDialogEnds) {
    on_message = [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> UINT {
        static const UINT file_ok = RegisterWindowMessage(FILEOKSTRING);
        if (msg == WM_INITDIALOG) {
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
        } else if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
            SetDlgItemText(dlg, edt1, "X");
        } else if (msg == file_ok) {
            auto* o = reinterpret_cast<OPENFILENAME*>(lp);
            EXPECT_STREQ(o->lpstrFile, "C:\\WORK\\X");
            int caret = int(SendDlgItemMessage(dlg, lst2, LB_GETCARETINDEX, 0, 0));
            std::string path;
            for (int i = 0; i <= caret; ++i) {
                char part[20] = {};
                SendDlgItemMessage(dlg, lst2, LB_GETTEXT, i, LPARAM(part));
                path += part;
                if (path.back() != '\\') path += '\\';
            }
            std::strcpy(o->lpstrFile, path.c_str());
        }
        return 0;
    };
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, "c:\\WORK\\");
}

// A notification from one of the dialog's lists, as the list would send it.
void Notify(HWND dlg, int id, int code) {
    SendMessage(dlg, WM_COMMAND, WPARAM(id), MAKELPARAM(GetDlgItem(dlg, id), code));
}

TEST_F(OpenDialogTest, ListsFiltersAndDirectoriesFollowTheUser) {
    ofn.lpstrFilter = "All\0*.*\0Text\0*.txt\0\0";
    ofn.nFilterIndex = 1;
    static std::vector<std::string> after_filter, after_up, edit_after_filter;
    on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
        if (msg == WM_INITDIALOG) {
            PostMessage(dlg, kNextStep, 0, 0);
        } else if (msg == kNextStep) {
            SendDlgItemMessage(dlg, cmb1, CB_SETCURSEL, 1, 0);
            Notify(dlg, cmb1, CBN_SELCHANGE);
            after_filter = ListItems(dlg, lst1);
            char text[64] = {};
            GetDlgItemText(dlg, edt1, text, sizeof text);
            edit_after_filter = {text};
            SendDlgItemMessage(dlg, lst2, LB_SETCURSEL, 0, 0);  // "c:\"
            Notify(dlg, lst2, LBN_DBLCLK);
            after_up = ListItems(dlg, lst2);
            SendDlgItemMessage(dlg, lst2, LB_SETCURSEL, 1, 0);  // "WORK"
            Notify(dlg, lst2, LBN_DBLCLK);
            SendDlgItemMessage(dlg, lst1, LB_SETCURSEL, 0, 0);  // "MEMO.TXT"
            Notify(dlg, lst1, LBN_DBLCLK);
            return 1;
        }
        return 0;
    };
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(after_filter, (std::vector<std::string>{"MEMO.TXT"}));
    EXPECT_EQ(edit_after_filter, (std::vector<std::string>{"*.txt"}));
    EXPECT_EQ(after_up, (std::vector<std::string>{"c:\\", "WORK"}));  // dot files stay hidden
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_STREQ(file, "C:\\WORK\\MEMO.TXT");
}

// The creation question is a message box; the headless script answers it.
TEST_F(OpenDialogTest, ANewNameIsCreatedOnlyWhenTheUserAgrees) {
    const struct {
        const char* answer;
        BOOL result;
    } cases[] = {{"YES", TRUE}, {"NO", FALSE}};
    for (auto& c : cases) {
        std::string script = root + "/script.txt", trace = root + "/trace.txt";
        std::ofstream(script) << "answer " << c.answer << "\n";
        setenv("ZORVI_SCRIPT", script.c_str(), 1);
        setenv("ZORVI_TRACE", trace.c_str(), 1);
        HeadlessResetForTest();
        ofn.Flags |= OFN_CREATEPROMPT;
        ofn.lpstrDefExt = "LZH";
        file[0] = 0;
        on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
            if (msg == WM_INITDIALOG) TypeAndOk(dlg, "NEW");
            return 0;
        };
        EXPECT_EQ(GetOpenFileName(&ofn), c.result) << c.answer;
        if (c.result) EXPECT_STREQ(file, "C:\\WORK\\NEW.LZH");
        HeadlessResetForTest();  // closes the trace
        std::ifstream in(trace);
        std::string line, boxes;
        while (std::getline(in, line))
            if (line.rfind("box ", 0) == 0) boxes += line;
        EXPECT_NE(boxes.find("C:\\WORK\\NEW.LZH\\n"), std::string::npos) << boxes;
        unlink(script.c_str());
        unlink(trace.c_str());
        unsetenv("ZORVI_SCRIPT");
    }
}

TEST_F(OpenDialogTest, AResultThatDoesNotFitIsRefused) {
    ofn.nMaxFile = 10;
    on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
        if (msg == WM_INITDIALOG) TypeAndOk(dlg, "MEMO.TXT");
        return 0;
    };
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0x3003u);
}

}  // namespace

namespace {

std::string ReadTrace(const std::string& path) {
    std::ifstream in(path);
    std::string all, line;
    while (std::getline(in, line)) all += line + "\n";
    return all;
}

// The checks on the name typed, the controls the flags show, the drives
// and the trace line of a dialog that starts.
TEST_F(OpenDialogTest, FlagsCheckTheNameAndChooseTheControls) {
    struct Case {
        const char* what;
        DWORD flags;
        const char* typed;
        BOOL result;
        std::string trace;  // a piece of the trace
        bool read_only_shown;
    } cases[] = {
        {"a missing directory with OFN_PATHMUSTEXIST", OFN_PATHMUSTEXIST, "NODIR\\NEW.LZH", FALSE,
         "box ファイルを開く | NODIR\\NEW.LZH\\nパスが見つかりません。", true},
        {"a missing file with OFN_FILEMUSTEXIST", OFN_FILEMUSTEXIST, "NONE.TXT", FALSE,
         "box ファイルを開く | C:\\WORK\\NONE.TXT\\nファイルが見つかりません。", true},
        {"a missing file without it", 0, "NONE.TXT", TRUE, "opendialog ファイルを開く | C:\\WORK\n", true},
        {"OFN_HIDEREADONLY hides the check box", OFN_HIDEREADONLY, "MEMO.TXT", TRUE, "", false},
    };
    for (const auto& c : cases) {
        std::string trace = root + "/trace.txt";
        setenv("ZORVI_TRACE", trace.c_str(), 1);
        HeadlessResetForTest();
        ofn.Flags = OFN_ENABLEHOOK | OFN_NOCHANGEDIR | c.flags;
        file[0] = 0;
        static const char* typed;
        static bool read_only_visible;
        static std::vector<std::string> drives;
        typed = c.typed;
        on_message = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> UINT {
            if (msg == WM_INITDIALOG) {
                read_only_visible = (GetWindowLong(GetDlgItem(dlg, chx1), GWL_STYLE) & WS_VISIBLE) != 0;
                drives.clear();
                int n = int(SendDlgItemMessage(dlg, cmb2, CB_GETCOUNT, 0, 0));
                for (int i = 0; i < n; ++i) {
                    char text[16] = {};
                    SendDlgItemMessage(dlg, cmb2, CB_GETLBTEXT, i, LPARAM(text));
                    drives.push_back(text);
                }
                int current = int(SendDlgItemMessage(dlg, cmb2, CB_GETCURSEL, 0, 0));
                if (current >= 0) drives.push_back("current " + drives[size_t(current)]);
                TypeAndOk(dlg, typed);
            }
            return 0;
        };
        EXPECT_EQ(GetOpenFileName(&ofn), c.result) << c.what;
        HeadlessResetForTest();  // closes the trace
        std::string shown = ReadTrace(trace);
        EXPECT_NE(shown.find(c.trace), std::string::npos) << c.what << "\n" << shown;
        EXPECT_NE(shown.find("opendialog ファイルを開く | C:\\WORK\n"), std::string::npos) << shown;
        EXPECT_EQ(read_only_visible, c.read_only_shown) << c.what;
        // The drive table's default drives: C: (home) and Z: (/).
        EXPECT_NE(std::find(drives.begin(), drives.end(), "c:"), drives.end()) << c.what;
        EXPECT_NE(std::find(drives.begin(), drives.end(), "z:"), drives.end()) << c.what;
        EXPECT_NE(std::find(drives.begin(), drives.end(), "current c:"), drives.end()) << c.what;
        unlink(trace.c_str());
    }
}

}  // namespace

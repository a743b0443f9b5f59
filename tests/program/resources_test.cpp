// The program's resources: every dialog as the program opens it, the icon
// and the cursors as images, and a dialog whose template is missing.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell.h"
#include "dialogs/dialogs.h"
#include "gdi/gdi_internal.h"
#include "rc/resources.h"
#include "support.h"

namespace {

struct Control {
    int id;
    const char* cls;
    const char* text;  // UTF-8
    int x, y, cx, cy;
    DWORD style;  // without WS_CHILD | WS_VISIBLE
};

struct Dialog {
    const char* name;
    const char* caption;  // UTF-8
    int x, y, cx, cy;
    DWORD style;
    std::vector<Control> controls;
};

constexpr DWORD MODAL = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD CHECK = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD DEFPUSH = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD EDIT = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

const std::vector<Dialog>& Dialogs() {
    static const std::vector<Dialog> all = {
        {"about",
         "ＺＯＲＶＩについて",
         10,
         15,
         142,
         80,
         MODAL,
         {{-1, "STATIC", "ZORVI", 9, 7, 21, 20, SS_ICON},
          {-1, "STATIC", "Zorvi   Version 1.33", 40, 15, 94, 10, SS_LEFT | WS_GROUP},
          {1, "BUTTON", "OK", 52, 59, 38, 14, DEFPUSH}}},
        {"item",
         "表示情報設定",
         10,
         10,
         195,
         85,
         MODAL,
         {{301, "BUTTON", "&Original size", 20, 19, 54, 10, CHECK},
          {302, "BUTTON", "&Packed size", 20, 33, 54, 10, CHECK},
          {303, "BUTTON", "&Ratio", 20, 47, 54, 10, CHECK},
          {304, "BUTTON", "&Date", 20, 61, 54, 10, CHECK},
          {305, "BUTTON", "&Time", 88, 19, 50, 10, CHECK},
          {306, "BUTTON", "&Attr", 88, 33, 50, 10, CHECK},
          {307, "BUTTON", "T&ype", 88, 47, 50, 10, CHECK},
          {308, "BUTTON", "&CRC", 88, 61, 50, 10, CHECK},
          {1, "BUTTON", "OK", 152, 40, 34, 15, DEFPUSH},
          {2, "BUTTON", "Cancel", 152, 63, 34, 15, PUSH},
          {-1, "STATIC", "", 10, 11, 132, 67, SS_BLACKFRAME},
          {-1, "STATIC", "表示する情報", 28, 7, 62, 8, SS_CENTER | WS_GROUP}}},
        {"lhaoption",
         "Lha OPTION",
         4,
         13,
         212,
         110,
         MODAL,
         {{52, "BUTTON", "ﾃﾞｨﾚｸﾄﾘも圧縮/解凍", 11, 10, 110, 10, CHECK},
          {56, "BUTTON", "ファイル属性も圧縮/解凍", 11, 21, 110, 10, CHECK},
          {59, "BUTTON", "旧日付ﾌｧｲﾙも圧縮/解凍", 11, 32, 110, 10, CHECK},
          {53, "BUTTON", "圧縮後に削除(MOVE)", 11, 43, 94, 10, CHECK},
          {54, "BUTTON", "バックグランド動作", 11, 54, 94, 10, CHECK},
          {58, "BUTTON", "ﾚｽﾎﾟﾝｽﾌｧｲﾙを使用", 11, 65, 94, 10, CHECK},
          {-1, "STATIC", "", 137, 11, 50, 29, SS_BLACKFRAME},
          {-1, "STATIC", "使用DLL", 142, 6, 38, 10, SS_CENTER | WS_GROUP},
          {70, "BUTTON", "Lha", 146, 15, 34, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
          {71, "BUTTON", "Unlha", 146, 26, 34, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
          {-1, "STATIC", "", 127, 51, 72, 29, SS_BLACKFRAME},
          {-1, "STATIC", "Unlha設定", 139, 46, 46, 10, SS_CENTER | WS_GROUP},
          {72, "BUTTON", "lh6形式で圧縮", 132, 55, 66, 10, CHECK},
          {73, "BUTTON", "解凍状況表示", 132, 66, 66, 10, CHECK},
          {110, "BUTTON", "保存", 11, 89, 26, 14, PUSH},
          {1, "BUTTON", "OK", 119, 89, 34, 14, DEFPUSH},
          {2, "BUTTON", "Cancel", 165, 89, 34, 14, PUSH}}},
        {"option",
         "OPTION",
         10,
         16,
         158,
         150,
         MODAL,
         {{-1, "STATIC", "解凍先 ﾃﾞｨﾚｸﾄﾘ", 10, 3, 120, 10, SS_LEFT | WS_GROUP},
          {50, "EDIT", "", 8, 12, 138, 12, EDIT},
          {55, "BUTTON", "解凍時にディレクトリを指定", 10, 26, 141, 10, CHECK},
          {-1, "STATIC", "ﾜｰｸ ﾃﾞｨﾚｸﾄﾘ", 10, 41, 120, 10, SS_LEFT | WS_GROUP},
          {51, "EDIT", "", 8, 50, 138, 12, EDIT},
          {57, "BUTTON", "ファイル移動時に確認する", 10, 68, 138, 10, CHECK},
          {60, "BUTTON", "アイコンで起動", 10, 79, 138, 10, CHECK},
          {61, "BUTTON", "圧縮ﾌｧｲﾙをﾄﾞﾛｯﾌﾟ時 全解凍", 10, 90, 138, 10, CHECK},
          {62, "BUTTON", "タイトルにフルパス表示", 10, 101, 138, 10, CHECK},
          {63, "BUTTON", "終了時ウィンドウサイズを保存", 10, 112, 138, 10, CHECK},
          {110, "BUTTON", "保存", 8, 130, 22, 14, PUSH},
          {1, "BUTTON", "OK", 79, 130, 30, 14, DEFPUSH},
          {2, "BUTTON", "Cancel", 118, 130, 30, 14, PUSH}}},
        {"EXSEL",
         "解凍先",
         17,
         18,
         170,
         110,
         MODAL,
         {{100, "COMBOBOX", "", 4, 5, 162, 79,
           CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP},
          {1, "BUTTON", "OK", 92, 90, 30, 14, DEFPUSH},
          {2, "BUTTON", "Cancel", 132, 90, 30, 14, PUSH},
          {150, "BUTTON", "参照", 8, 90, 30, 14, PUSH}}},
        {"exec",
         "EXEC",
         0,
         0,
         123,
         44,
         WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
         {{-1, "STATIC", "Command", 5, 6, 65, 10, SS_LEFT | WS_GROUP},
          {-1, "STATIC", "例: u -rx LZH DIR\\ FILES", 8, 18, 110, 10, SS_LEFT | WS_GROUP},
          {100, "EDIT", "", 6, 28, 111, 13, EDIT},
          {1, "BUTTON", "Run", 67, 2, 24, 13, DEFPUSH},
          {2, "BUTTON", "Exit", 96, 2, 24, 13, PUSH}}},
        {"DMY",
         "",
         6,
         15,
         217,
         114,
         WS_POPUP | WS_VISIBLE | WS_BORDER,
         {{65534, "STATIC", "", 64, 43, 94, 24, SS_WHITERECT | WS_BORDER},
          {-1, "STATIC", "ＤＬＬロード中", 66, 51, 90, 11, SS_CENTER | WS_GROUP}}},
    };
    return all;
}

}  // namespace

TEST(Resources, EveryDialogAsTheProgramOpensIt) {
    for (const Dialog& want : Dialogs()) {
        SCOPED_TRACE(want.name);
        const win16::DialogTemplate* t = win16::FindDialogTemplate(want.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Utf8(t->caption), want.caption);
        EXPECT_EQ(t->style, want.style);
        EXPECT_EQ(t->font_face, nullptr) << "the system font";
        EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}),
                  (std::vector<int>{want.x, want.y, want.cx, want.cy}));
        ASSERT_EQ(t->count, int(want.controls.size()));
        for (int i = 0; i < t->count; ++i) {
            const win16::DialogItemTemplate& got = t->items[i];
            const Control& c = want.controls[i];
            SCOPED_TRACE(c.text);
            EXPECT_EQ(got.id, c.id);
            EXPECT_STREQ(got.cls, c.cls);
            EXPECT_EQ(Utf8(got.text), c.text);
            EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
                      (std::vector<int>{c.x, c.y, c.cx, c.cy}));
            EXPECT_EQ(got.style, c.style | WS_CHILD | WS_VISIBLE);
        }
    }
}

TEST(Resources, IconAndCursorsAreDrawnImages) {
    struct Case {
        const char* name;
        bool cursor;
    } cases[] = {{"zorvi", false}, {"ZORVI", false}, {"DRAG1", true}, {"DRAG2", true}};
    std::vector<std::vector<uint32_t>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const win16::IconTemplate* t = win16::FindIconTemplate(c.name, c.cursor);
        ASSERT_NE(t, nullptr);
        win16::IconImage image;
        ASSERT_TRUE(win16::DecodeIconFile(t->data, t->size, image));
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        int opaque = 0, transparent = 0;
        for (uint32_t p : image.argb) (p >> 24 ? opaque : transparent)++;
        EXPECT_GT(opaque, 100) << "a picture, not an empty image";
        EXPECT_GT(transparent, 100) << "shaped by its mask";
        if (c.cursor) {
            // The hot spot is the arrow's tip, which is drawn.
            EXPECT_NE(image.argb[size_t(image.hot_y) * 32 + image.hot_x] >> 24, 0u);
        }
        seen.push_back(image.argb);
        EXPECT_NE(c.cursor ? LoadCursor(0, c.name) : LoadIcon(0, c.name), 0) << "the platform finds it";
    }
    EXPECT_NE(seen[2], seen[3]) << "one sheet and several sheets differ";
    EXPECT_EQ(win16::FindIconTemplate("DRAG1", false), nullptr) << "a cursor is no icon";
}

class MissingDialog : public ProgramTest {};

TEST_F(MissingDialog, IsReportedInTheTraceAndToTheUser) {
    const std::string trace = root + "/trace.txt";
    setenv("ZORVI_TRACE", trace.c_str(), 1);
    AppInstance = 1;
    MainWindow = CreateWindow("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, AppInstance, nullptr);
    EXPECT_EQ(DialogBox(AppInstance, "nosuch", MainWindow, reinterpret_cast<FARPROC>(OPTIONPROC)), -1);
    RunModalDialog("nosuch", OPTIONPROC);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, "ダイアログ nosuch がありません");
    EXPECT_EQ(Boxes[0].caption, "Zorvi");
    EXPECT_EQ(Boxes[0].owner, MainWindow);
    EXPECT_EQ(Boxes[0].flags, UINT(MB_OK | MB_ICONEXCLAMATION));
    unsetenv("ZORVI_TRACE");
    EXPECT_EQ(ReadFile(trace), "error no dialog template nosuch\nerror no dialog template nosuch\n");
}

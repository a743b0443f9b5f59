// Directory validation and reduction, temporary files and the notice block,
// on real directories of the DOS namespace (C: is the test's home).
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "app/shell.h"
#include "app/text.h"
#include "dosfile.h"
#include "engine/engine.h"
#include "ops/ops.h"
#include "support.h"

// Each test runs one of the program's directory or temporary-file functions on real directories
// and checks its result code, the text it left in the caller's buffer and the message boxes
// collected in Boxes. SetUp makes A, B and WORK with one file under the home directory, which the
// DOS layer shows as C:, so expected paths can be written out in full. The functions also work
// through program globals such as WorkDir, TempFileCount and NoticePath; these outlive a single
// call, so a test sets those it depends on before calling.
class DirsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        mkdir((home + "/A").c_str(), 0700);
        mkdir((home + "/B").c_str(), 0700);
        mkdir((home + "/WORK").c_str(), 0700);
        WriteFile(home + "/WORK/A.LZH", "x");
        ASSERT_EQ(Dos(home + "/A"), "C:\\A") << "C: is the home directory";
    }
    // NormaliseDir rewrites its argument in place, so the text goes through a local buffer and
    // comes back in out, on failure too.
    int Normalise(const std::string& text, std::string& out) {
        char buf[LINE_BYTES];
        CopyText(buf, sizeof buf, text.c_str());
        int r = NormaliseDir(buf, 0);
        out = buf;
        return r;
    }
};

TEST_F(DirsTest, NormaliseDir) {
    // "A" and "C:" are resolved against the current directory, so the expected "C:\A\" and "C:\"
    // hold only while the root is current.
    DosChDir("C:\\");
    struct Case {
        std::string given;
        // 0 when the text was already a full path, at most lacking its last backslash; 1 when it
        // had to be resolved or replaced, as "A", a path with ".." or the empty text, which
        // becomes the temporary directory.
        int result;
        std::string stored;
    } cases[] = {
        {"C:\\A", 0, "C:\\A\\"}, {"C:\\A\\", 0, "C:\\A\\"},         {"A", 1, "C:\\A\\"},
        {"C:", 1, "C:\\"},       {"C:\\WORK\\..\\B", 1, "C:\\B\\"}, {"", 1, Dos(temp) + "\\"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Normalise(c.given, out), c.result) << c.given;
        EXPECT_EQ(out, c.stored) << c.given;
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(DirsTest, NormaliseDirReportsWhatIsMissingOrTooLong) {
    std::string out;
    EXPECT_EQ(Normalise("C:\\NONE", out), -1);
    // The backslash is added even though the directory is missing, while the message names it
    // without one.
    EXPECT_EQ(out, "C:\\NONE\\");
    EXPECT_EQ(Normalise("C:\\WORK\\A.LZH", out), -1) << "a file is no directory";
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].text, "ディレクトリ C:\\NONE は存在しません");
    EXPECT_EQ(Boxes[0].caption, "Zorvi");
    EXPECT_EQ(Boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));

    Boxes.clear();
    // 3 + 90 = 93 characters, too long as a path although the line buffer holds them.
    std::string deep = "C:\\" + std::string(90, 'D');
    EXPECT_EQ(Normalise(deep, out), -1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text.rfind("パス名が長すぎます", 0), 0u) << Boxes[0].text;
    EXPECT_EQ(out, deep) << "left as given, never cut into another name";
}

TEST_F(DirsTest, TempVariableNamingNothing) {
    setenv("TEMP", (root + "/gone").c_str(), 1);  // TMP names a directory and is used instead
    std::string out;
    EXPECT_EQ(Normalise("", out), 1);
    EXPECT_EQ(out, Dos(temp) + "\\");
    // Falling back to the other variable still counts as success with result 1, but the user is
    // told once.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].text.find("環境変数 TEMP のディレクトリがありません\n" + root + "/gone"),
              std::string::npos)
        << Boxes[0].text;
}

TEST_F(DirsTest, NormaliseDirList) {
    struct Case {
        std::string given;
        int result;
        std::string list;
        // 2 for two directories, but 0 and not 1 for a single one.
        short count;
        size_t boxes;
    } cases[] = {
        {"C:\\A;C:\\B", 0, "C:\\A\\ C:\\B\\", 2, 0},
        {"C:\\A", 0, "C:\\A\\", 0, 0},
        {" ;C:\\A\\ ;; C:\\B\\ ", 0, "C:\\A\\ C:\\B\\", 2, 0},
        {"C:\\A C:\\X C:\\B", -1, "C:\\A\\", 5, 1},
        {"", 1, Dos(temp) + "\\", 0, 0},
        {" ; ", 1, Dos(temp) + "\\", 0, 0},
    };
    for (const auto& c : cases) {
        Boxes.clear();
        // A value no successful case yields: the list that fails on C:\X must leave it at 5, while
        // its text is cut back to the directories accepted before the bad one.
        ExtractDirCount = 5;
        char list[DIR_LIST_BYTES];
        CopyText(list, sizeof list, c.given.c_str());
        EXPECT_EQ(NormaliseDirList(list, 0), c.result) << c.given;
        EXPECT_EQ(std::string(list), c.list) << c.given;
        EXPECT_EQ(ExtractDirCount, c.count) << c.given;
        EXPECT_EQ(Boxes.size(), c.boxes) << c.given;
    }
}

TEST_F(DirsTest, NormalisedListThatWouldNotFitIsRefused) {
    std::string dir = std::string(60, 'L');
    mkdir((home + "/" + dir).c_str(), 0700);
    std::string given;
    // A normalised directory takes 3 + 60 + 1 = 64 characters, so four with three blanks between
    // need 259 and a terminator, while three need only 194.
    for (int i = 0; i < 4; i++) given += "C:\\" + dir + ";";
    char list[DIR_LIST_BYTES];
    CopyText(list, sizeof list, given.c_str());
    EXPECT_EQ(NormaliseDirList(list, 0), -1);
    std::string kept = list;
    EXPECT_EQ(kept, "C:\\" + dir + "\\ C:\\" + dir + "\\ C:\\" + dir + "\\") << "whole directories only";
    ASSERT_EQ(Boxes.size(), 1u);
}

// A last backslash is dropped except at the root. C:\WORK exists as a directory and is kept whole,
// C:\A.LZH loses its last part, and a name without a backslash stays as it is.
TEST_F(DirsTest, DirectoryOf) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"C:\\", "C:\\"},         {"C:\\WORK\\", "C:\\WORK"},
        {"C:\\WORK", "C:\\WORK"}, {"C:\\WORK\\A.LZH", "C:\\WORK"},
        {"C:\\A.LZH", "C:\\"},    {"C:\\WORK\\NEW\\", "C:\\WORK\\NEW"},
        {"NAME", "NAME"},
    };
    for (const auto& c : cases) {
        char buf[PATH_BYTES];
        CopyText(buf, sizeof buf, c.in.c_str());
        DirectoryOf(buf);
        EXPECT_EQ(std::string(buf), c.out) << c.in;
    }
}

TEST_F(DirsTest, TempFilesAreDeletedNewestFirstReadOnlyIncluded) {
    // The last backslash is required, as a recorded path is WorkDir with the name put directly
    // behind it.
    CopyText(WorkDir, PATH_BYTES, (Dos(temp) + "\\").c_str());
    TempFileCount = 0;
    for (int i = 0; i < 11; i++) {
        std::string name = "T" + std::to_string(i) + ".TXT";
        WriteFile(temp + "/" + name, "x");
        RememberTempFile(name.c_str());
    }
    EXPECT_EQ(TempFileCount, 11) << "more than ten files are recorded";
    EXPECT_EQ(std::string(TempFileList[10]), Dos(temp) + "\\T10.TXT");
    // A DOS delete refuses a read-only file, so DeleteTempFiles has to get past the attribute.
    DosSetFileAttr((Dos(temp) + "\\T3.TXT").c_str(), FA_RDONLY);
    DeleteTempFiles();
    EXPECT_EQ(TempFileCount, 0);
    for (int i = 0; i < 11; i++) EXPECT_FALSE(Exists(temp + "/T" + std::to_string(i) + ".TXT")) << i;
    // The table holds the largest drag's files; beyond it nothing is recorded.
    for (int i = 0; i <= TEMP_FILE_SLOTS; i++) RememberTempFile(("F" + std::to_string(i)).c_str());
    // The loop makes TEMP_FILE_SLOTS + 1 calls and the last one must leave the count alone.
    EXPECT_EQ(TempFileCount, TEMP_FILE_SLOTS);
    DeleteTempFiles();
}

TEST_F(DirsTest, TempFileWhosePathWouldNotFitIsNotRecorded) {
    // 3 + 70 + 1 = 74 characters, and 86 with LONGNAME.TXT. The directory does not exist, which
    // recording a name does not mind.
    CopyText(WorkDir, PATH_BYTES, (std::string("C:\\") + std::string(70, 'W') + "\\").c_str());
    TempFileCount = 0;
    RememberTempFile("LONGNAME.TXT");
    EXPECT_EQ(TempFileCount, 1) << "a path longer than 79 characters is recorded";
    EXPECT_EQ(std::string(TempFileList[0]), std::string(WorkDir) + "LONGNAME.TXT");
    // Makes a path of exactly TEMP_PATH_BYTES characters, one too many because the terminator
    // needs a byte; dropping one N below makes it fit.
    std::string name(TEMP_PATH_BYTES - strlen(WorkDir), 'N');
    RememberTempFile(name.c_str());
    EXPECT_EQ(TempFileCount, 1) << "a path cut to fit would name another file";
    EXPECT_EQ(TempFileList[1][0], '\0');
    name.pop_back();
    RememberTempFile(name.c_str());
    EXPECT_EQ(TempFileCount, 2) << "the longest path that fits";
}

// Does nothing with the notice itself: the test takes it from the queue before it would be
// dispatched.
LRESULT CALLBACK NoticeWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(DirsTest, NoticeCarriesTheLowerCasedDirectory) {
    WNDCLASS cls = {};
    cls.lpfnWndProc = NoticeWindowProc;
    cls.lpszClassName = "NoticeTest";
    RegisterClass(&cls);
    HWND peer = CreateWindow("NoticeTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(peer, 0);
    MainWindow = 0;
    // BroadcastDirChange takes no arguments, so the message number, the shared block and
    // NoticePath must all be set before the call.
    ZORVI_MESSAGE = RegisterWindowMessage("ZORVI_MESSAGE");
    NoticeBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, NOTICE_BLOCK_BYTES);
    CopyText(NoticePath, NOTICE_PATH_BYTES, "C:\\Work\\Sub\\\x82\x60");
    BroadcastDirChange();
    // The path is lowered in place as well as in the block; the two bytes at its end stay
    // unchanged.
    EXPECT_STREQ(NoticePath, "c:\\work\\sub\\\x82\x60");
    MSG msg;
    // PeekMessage returns at once when nothing was posted, where GetMessage would hang the test.
    ASSERT_TRUE(PeekMessage(&msg, peer, ZORVI_MESSAGE, ZORVI_MESSAGE, PM_REMOVE));
    EXPECT_EQ(HIWORD(msg.lParam), 0);
    EXPECT_EQ(LOWORD(msg.lParam), NoticeBlock);
    // The block is moveable, so its handle has to be locked to get an address.
    const char* text = static_cast<const char*>(GlobalLock(NoticeBlock));
    EXPECT_STREQ(text, "c:\\work\\sub\\\x82\x60");
    GlobalUnlock(NoticeBlock);
}

TEST_F(DirsTest, ResponseFileIsTextWithCarriageReturns) {
    CopyText(WorkDir, PATH_BYTES, (Dos(temp) + "\\").c_str());
    ASSERT_EQ(OpenResponseFile(), 0);
    EXPECT_EQ(std::string(ResponsePath), Dos(temp) + "\\~zorvi.tmp");
    fprintf(ResponseStream, "%s\n", "SRC/MAIN.C");
    fprintf(ResponseStream, "%s\\%s\n", "C:\\WORK", "A.TXT");
    // The caller owns the open stream; closing it flushes the text, which is read back with each
    // line end written as two bytes.
    fclose(ResponseStream);
    EXPECT_EQ(ReadFile(temp + "/~zorvi.tmp"), "SRC/MAIN.C\r\nC:\\WORK\\A.TXT\r\n");
    // The next one truncates it; one in a missing directory cannot be made.
    ASSERT_EQ(OpenResponseFile(), 0);
    fclose(ResponseStream);
    EXPECT_EQ(ReadFile(temp + "/~zorvi.tmp"), "");
    CopyText(WorkDir, PATH_BYTES, "C:\\NONE\\");
    EXPECT_EQ(OpenResponseFile(), 1);
}

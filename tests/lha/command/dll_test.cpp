// lha.dll and unlha.dll as the program binds them: the exported names, the
// versions, what only unlha.dll offers, and a listing and an extraction
// through the run entry with DOS paths.
#include "test_support.h"

#include "corpus.h"

#include "../../../win16/rc/resources.h"

#include <gtest/gtest.h>

#include <dosfile.h>
#include <win16.h>

#include <dlfcn.h>
#include <cstring>

using namespace lha_test;

namespace {

using RunFn = int (*)(const char*, char*, uint32_t);
using IntFn = int (*)(void);
using SetFn = int (*)(int);

class Library {
public:
    explicit Library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle_) dlclose(handle_);
    }
    void* Sym(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
    bool ok() const { return handle_ != nullptr; }

private:
    void* handle_;
};

// A host path as the libraries take it: drive Z: is the root.
std::string Dos(const std::string& host) {
    std::string d = "Z:" + host;
    for (char& c : d)
        if (c == '/') c = '\\';
    return d;
}

struct Flavour {
    const char* path;
    const char* prefix;
    int version;
};

class Dll : public ::testing::TestWithParam<Flavour> {
protected:
    void SetUp() override { setenv("ZORVI_DRIVER", "headless", 1); }
};

TEST_P(Dll, ExportsItsEntriesAndNothingOfTheEngine) {
    Library lib(GetParam().path);
    ASSERT_TRUE(lib.ok()) << dlerror();
    std::string p = GetParam().prefix;
    for (const char* suffix :
         {"", "SetCursorMode", "GetBackGroundMode", "SetBackGroundMode", "GetVersion", "GetRunning"})
        EXPECT_NE(lib.Sym((p + suffix).c_str()), nullptr) << p + suffix;
    EXPECT_EQ(lib.Sym("_ZN3lha9RunEngineEPKcPcjRNS_10EngineHostE"), nullptr);
    EXPECT_EQ(lib.Sym(p == "Lha" ? "UnlhaOpenArchive" : "Lha"), nullptr);
    EXPECT_EQ(reinterpret_cast<IntFn>(lib.Sym((p + "GetVersion").c_str()))(), GetParam().version);
    EXPECT_EQ(reinterpret_cast<IntFn>(lib.Sym((p + "GetRunning").c_str()))(), 0);
    auto set_bg = reinterpret_cast<SetFn>(lib.Sym((p + "SetBackGroundMode").c_str()));
    auto get_bg = reinterpret_cast<IntFn>(lib.Sym((p + "GetBackGroundMode").c_str()));
    set_bg(1);
    EXPECT_EQ(get_bg(), 1);
    set_bg(0);
    EXPECT_EQ(get_bg(), 0);
}

TEST_P(Dll, ListsAndExtractsWithDosPaths) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    Library lib(GetParam().path);
    ASSERT_TRUE(lib.ok()) << dlerror();
    auto run = reinterpret_cast<RunFn>(lib.Sym(GetParam().prefix));
    std::string archive = Dos(CorpusDir() + "/lha213/lh5.lzh");
    std::vector<char> out(20000);
    int r = run(("L -x " + archive + " -wZ:\\tmp\\").c_str(), out.data(), static_cast<uint32_t>(out.size()));
    EXPECT_EQ(r, 0) << out.data();
    EXPECT_EQ(std::string(out.data()), RunLine("L -x " + CorpusDir() + "/lha213/lh5.lzh").text);

    TempDir d;
    r = run(("e -pmca1n " + archive + " " + Dos(d.path()) + "\\ gpl-2 -wZ:\\tmp\\").c_str(), out.data(),
            1000);
    EXPECT_EQ(r, 0) << out.data();
    EXPECT_EQ(ReadFile(d / "GPL-2").size(), 18092u);
}

// The program's own command lines for a dropped directory and a response
// file of entries to delete, with DOS paths.
TEST_P(Dll, AddsADroppedDirectoryAndDeletesThroughAResponseFile) {
    Library lib(GetParam().path);
    ASSERT_TRUE(lib.ok()) << dlerror();
    auto run = reinterpret_cast<RunFn>(lib.Sym(GetParam().prefix));
    TempDir d;
    MakeDirs(d / "work/SUB/deeper");
    WriteFile(d / "work/SUB/one.txt", "1");
    WriteFile(d / "work/SUB/deeper/two.txt", "2");
    std::string archive = Dos(d / "A.LZH");
    char out[1000];
    int r = run(
        ("u -ca1prx " + archive + " " + Dos(d / "work") + "\\ SUB\\*.* -w" + Dos(d.path()) + "\\").c_str(),
        out, sizeof out);
    EXPECT_EQ(r, 0) << out;
    std::string listing = RunLine("L -x " + (d / "A.LZH")).text;
    for (const char* name : {"\nSUB/one.txt\n", "\nSUB/deeper/\n", "\nSUB/deeper/two.txt\n"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << listing;
    WriteFile(d / "~zorvi.tmp", "SUB/one.txt\r\nsub/deeper/two.txt\r\n");
    r = run(("d -ca1px " + archive + " @" + Dos(d / "~zorvi.tmp") + " -w" + Dos(d.path()) + "\\").c_str(),
            out, sizeof out);
    EXPECT_EQ(r, 0) << out;
    listing = RunLine("L -x " + (d / "A.LZH")).text;
    EXPECT_EQ(listing.find("one.txt"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("two.txt"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nSUB/deeper/\n"), std::string::npos) << listing;
}

// The program sees a long-named directory under its short alias and names it
// so; what is stored is the directory's real name.
TEST_P(Dll, AddsADirectoryNamedByItsAliasUnderItsRealName) {
    Library lib(GetParam().path);
    ASSERT_TRUE(lib.ok()) << dlerror();
    auto run = reinterpret_cast<RunFn>(lib.Sym(GetParam().prefix));
    TempDir d;
    MakeDirs(d / "work/my sub dir/長い名前のフォルダ");
    WriteFile(d / "work/my sub dir/a long name.txt", "1");
    WriteFile(d / "work/my sub dir/長い名前のフォルダ/two.txt", "2");
    std::string archive = Dos(d / "A.LZH");
    char out[1000];
    // MYSUBD~1 is "my sub dir"; 長い名~1 (in code page 932) its Japanese subdirectory.
    const std::string nagai = "\x92\xb7\x82\xa2\x96\xbc~1";
    for (const std::string& names : {std::string("MYSUBD~1\\ALONGN~1.TXT"), "mysubd~1\\" + nagai + "\\*.*"}) {
        int r = run(
            ("a -ca1prx " + archive + " " + Dos(d / "work") + "\\ " + names + " -w" + Dos(d.path()) + "\\")
                .c_str(),
            out, sizeof out);
        EXPECT_EQ(r, 0) << out;
    }
    std::string listing = RunLine("L -x " + (d / "A.LZH")).text, shown;
    Cp932ToUtf8(listing, shown);
    for (const char* name : {"\nmy sub dir/a long name.txt\n", "\nmy sub dir/長い名前のフォルダ/two.txt\n"})
        EXPECT_NE(shown.find(name), std::string::npos) << name << shown;
}

// A library unloaded and loaded again (the program does this when the engine
// setting changes) finds the dialogs of the copy now loaded, not of the one
// that is gone.
TEST_P(Dll, LoadedAgainItOpensTheDialogsOfTheNewCopy) {
    TempDir d;
    WriteFile(d / "f.txt", "text");
    ASSERT_EQ(RunLine("a " + (d / "A.LZH") + " " + d.path() + "/ f.txt").result, 0);
    for (int round = 0; round < 2; ++round) {
        Library lib(GetParam().path);
        ASSERT_TRUE(lib.ok()) << dlerror();
        auto run = reinterpret_cast<RunFn>(lib.Sym(GetParam().prefix));
        char out[1000];
        EXPECT_EQ(run(("L -x " + Dos(d / "A.LZH") + " -w" + Dos(d.path()) + "\\").c_str(), out, sizeof out),
                  0)
            << out;
        EXPECT_NE(std::string(out).find("f.txt"), std::string::npos) << out;
        EXPECT_NE(win16::FindDialogTemplate("LHA_PROGRESS"), nullptr);
    }
    // Unloaded, its templates are gone from the lookup instead of dangling.
    EXPECT_EQ(win16::FindDialogTemplate("LHA_PROGRESS"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Both, Dll,
                         ::testing::Values(Flavour{ZORVI_LHA_DLL, "Lha", 113},
                                           Flavour{ZORVI_UNLHA_DLL, "Unlha", 200}));

TEST(LhaDll, RefusesWhatOnlyUnlhaOffers) {
    setenv("ZORVI_DRIVER", "headless", 1);
    Library lib(ZORVI_LHA_DLL);
    ASSERT_TRUE(lib.ok()) << dlerror();
    auto run = reinterpret_cast<RunFn>(lib.Sym("Lha"));
    std::string archive = Dos(CorpusDir() + "/lha213/lh5.lzh");
    TempDir d;
    for (std::string line :
         {"n -p " + archive + " GPL-2", "s -ca1p " + archive, "a -o0 " + Dos(d / "x.lzh") + " " + archive}) {
        char out[1000];
        EXPECT_EQ(run(line.c_str(), out, sizeof out), lha::kResultBadCommand) << line;
        EXPECT_NE(std::strstr(out, "unlha.dll only"), nullptr) << out;
    }
    EXPECT_FALSE(Exists(d / "x.lzh"));
}

TEST(UnlhaDll, OpensAndClosesAnArchiveHandle) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    setenv("ZORVI_DRIVER", "headless", 1);
    Library lib(ZORVI_UNLHA_DLL);
    ASSERT_TRUE(lib.ok()) << dlerror();
    auto open = reinterpret_cast<uint16_t (*)(uint16_t, const char*, uint32_t)>(lib.Sym("UnlhaOpenArchive"));
    auto close = reinterpret_cast<int (*)(uint16_t)>(lib.Sym("UnlhaCloseArchive"));
    ASSERT_NE(open, nullptr);
    uint16_t h = open(0, Dos(CorpusDir() + "/lha213/lh5.lzh").c_str(), 0);
    EXPECT_NE(h, 0);
    EXPECT_EQ(close(h), 0);
    EXPECT_NE(close(h), 0);
}

}  // namespace

// Background mode: while a command runs the library dispatches the
// program's messages; a command sent from one of them is refused as busy.
namespace {

RunFn nested_run = nullptr;
IntFn nested_running = nullptr;
int nested_result = -1;
int nested_seen_running = -1;

LRESULT CALLBACK NestingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 7) {
        nested_seen_running = nested_running();
        char out[200];
        nested_result = nested_run(("L -x " + Dos(CorpusDir() + "/lha213/lh5.lzh")).c_str(), out, sizeof out);
        return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

TEST(UnlhaDll, BackgroundModeDispatchesAndRefusesASecondCommand) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    setenv("ZORVI_DRIVER", "headless", 1);
    Library lib(ZORVI_UNLHA_DLL);
    ASSERT_TRUE(lib.ok()) << dlerror();
    nested_run = reinterpret_cast<RunFn>(lib.Sym("Unlha"));
    nested_running = reinterpret_cast<IntFn>(lib.Sym("UnlhaGetRunning"));
    reinterpret_cast<SetFn>(lib.Sym("UnlhaSetBackGroundMode"))(1);
    WNDCLASS wc{};
    wc.lpfnWndProc = NestingProc;
    wc.lpszClassName = "LhaNestingTest";
    RegisterClass(&wc);
    HWND wnd = CreateWindow("LhaNestingTest", "test", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    ASSERT_NE(wnd, 0);
    PostMessage(wnd, WM_USER + 7, 0, 0);
    TempDir d;
    std::vector<char> out(100000);
    int r = nested_run(("x -mn " + Dos(CorpusDir() + "/lha213/lh5.lzh") + " " + Dos(d.path()) + "\\").c_str(),
                       out.data(), static_cast<uint32_t>(out.size()));
    EXPECT_EQ(r, 0) << out.data();
    EXPECT_EQ(nested_seen_running, 1);
    EXPECT_EQ(nested_result, lha::kResultBusy);
    EXPECT_EQ(nested_running(), 0);
    reinterpret_cast<SetFn>(lib.Sym("UnlhaSetBackGroundMode"))(0);
    DestroyWindow(wnd);
}

}  // namespace

// Rename in unlha.dll asks in its dialog; the headless driver's script
// answers it. The driver reads its script when it starts, so this runs in a
// fresh process of its own.
namespace {

int RenameThroughTheDialog(const std::string& dir) {
    WriteFile(dir + "/script.txt", "set 100 new\\name.txt\npush 1\n");
    setenv("ZORVI_DRIVER", "headless", 1);
    setenv("ZORVI_SCRIPT", (dir + "/script.txt").c_str(), 1);
    setenv("ZORVI_TRACE", (dir + "/trace.txt").c_str(), 1);
    Library lib(ZORVI_UNLHA_DLL);
    if (!lib.ok()) return 2;
    auto run = reinterpret_cast<RunFn>(lib.Sym("Unlha"));
    char out[1000];
    int r = run(("n -n " + Dos(dir + "/r.lzh") + " old.txt").c_str(), out, sizeof out);
    if (r != 0) return 10 + r;
    return RunLine("L -x " + dir + "/r.lzh").text.find("\nnew/name.txt\n") != std::string::npos ? 0 : 3;
}

TEST(UnlhaDll, RenameAsksInADialog) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    TempDir d;
    WriteFile(d / "old.txt", "x");
    ASSERT_EQ(RunLine("a " + (d / "r.lzh") + " " + d.path() + "/ old.txt").result, 0);
    EXPECT_EXIT(std::exit(RenameThroughTheDialog(d.path())), ::testing::ExitedWithCode(0), "");
}

}  // namespace

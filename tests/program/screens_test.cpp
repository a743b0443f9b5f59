// What a person sees, as pictures: the built zorvi with the real engine on an
// archive with Japanese names, each dialog and a message box, written as PNG
// files into the build's screenshots/ folder to be looked at. Two of them,
// the main window and the option dialog, are pinned by the hash of their
// pixels in golden/; UPDATE_GOLDEN=1 writes the hashes anew after an
// intended change of the drawing.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zorvi_run.h"

extern char** environ;

namespace {

const std::string SHOTS = std::string(ZORVI_BIN_DIR) + "/../screenshots";
const std::string GOLDEN = std::string(ZORVI_SOURCE_DIR) + "/tests/program/golden";

// FNV-1a over the file's bytes, as 16 hexadecimal digits.
std::string Fingerprint(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

int Spawn(const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Screens : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        unsetenv("ZORVI_DLL_PATH");  // the real engines next to the program
        const std::string lha = std::string(ZORVI_BIN_DIR) + "/zorvi-lha";
        if (!Exists(std::string(ZORVI_BIN_DIR) + "/lha.dll") || !Exists(lha))
            GTEST_SKIP() << "the engine is not built";
        setenv("TZ", "UTC", 1);
        mkdir(SHOTS.c_str(), 0755);
        // Full-width and half-width katakana, in a directory and outside.
        const std::string src = root + "/src";
        mkdir(src.c_str(), 0700);
        mkdir((src + "/ﾌｫﾙﾀﾞ").c_str(), 0700);
        const std::vector<std::pair<std::string, std::string>> files = {
            {"ﾃｽﾄ.TXT", "hello, world\n"},
            {"テスト文.DOC", std::string(2000, 'x')},
            {"ﾌｫﾙﾀﾞ/カタカナ.BIN", std::string(30000, '\1')},
            {"README.TXT", "read me\n"},
        };
        std::vector<std::string> add = {lha, "a", "-x", home + "/JP.LZH"};
        for (const auto& [name, bytes] : files) {
            WriteFile(src + "/" + name, bytes);
            struct utimbuf t = {1000000000, 1000000000};  // 2001-09-09 01:46:40
            utime((src + "/" + name).c_str(), &t);
            add.push_back(name);
        }
        ASSERT_EQ(Spawn(add, src), 0);
        // Fixed directories, so that the pictures do not show this run's paths.
        WriteSettings("[Zorvi]\nEXTdir=C:\\\nTMPdir=C:\\\nDisplay=0009\nWinpos=32768,32768,720,260\n");
    }
    std::string Shot(const std::string& name) const { return SHOTS + "/" + name + ".png"; }
    // Compares the picture with its pinned hash, or pins it under UPDATE_GOLDEN=1.
    void ExpectGolden(const std::string& name) const {
        const std::string png = ReadFile(Shot(name));
        ASSERT_FALSE(png.empty()) << Shot(name);
        const std::string pinned = GOLDEN + "/" + name + ".fnv";
        if (getenv("UPDATE_GOLDEN") != nullptr) {
            mkdir(GOLDEN.c_str(), 0755);
            WriteFile(pinned, Fingerprint(png) + "\n");
            return;
        }
        EXPECT_EQ(ReadFile(pinned), Fingerprint(png) + "\n")
            << name << " changed: look at " << Shot(name)
            << " and run with UPDATE_GOLDEN=1 if the change is meant";
    }
};

}  // namespace

TEST_F(Screens, MainWindowAndDialogs) {
    const std::string script =
        "row 1\nkey shift+DOWN\nscreenshot " + Shot("main-reduced") + "\ndump\n" +  // Display 0009
        "menu 300\nrow 0\nkey shift+DOWN shift+DOWN\nscreenshot " + Shot("main-all") + "\ndump\n" +
        "menu 500\nscreenshot " + Shot("option") + "\nset 51 C:\\NOWHERE\npush 1\nscreenshot " +
        Shot("message-box") + "\nanswer OK\npush 2\n" + "menu 505\nscreenshot " + Shot("lhaoption") +
        "\npush 2\n" + "menu 310\nscreenshot " + Shot("item") + "\npush 2\n" + "menu 330\nscreenshot " +
        Shot("font") + "\npush 2\n" + "menu 580\nscreenshot " + Shot("about") + "\npush 1\n" +
        "click 60 60 right\nscreenshot " + Shot("command-menu") + "\nkey ESCAPE\n" + "key S\nscreenshot " +
        Shot("sort-menu") + "\nkey ESCAPE\n";
    ASSERT_EQ(Run({home + "/JP.LZH"}, script), 0) << Trace();
    const std::string shown = Trace();
    // The listing the pictures show: every name, in the reduced and the full column set.
    for (const char* piece :
         {"row 1 S カタカナ.BIN    30000 01-09-09 ﾌｫﾙﾀﾞ/\n", "row 2 SC テスト文.DOC     2000 01-09-09\n",
          "row 3 - ﾃｽﾄ.TXT", "row 0 S README.TXT",
          "box Zorvi | ディレクトリ C:\\NOWHERE は存在しません | OK"})
        EXPECT_NE(shown.find(piece), std::string::npos) << piece << "\n" << shown;
    for (const char* name : {"main-reduced", "main-all", "option", "message-box", "lhaoption", "item", "font",
                             "about", "command-menu", "sort-menu"})
        EXPECT_TRUE(Exists(Shot(name))) << name;
    ExpectGolden("main-all");
    ExpectGolden("option");
}

TEST_F(Screens, DestinationDialog) {
    // Several extraction directories make E ask for one.
    mkdir((home + "/A").c_str(), 0700);
    mkdir((home + "/B").c_str(), 0700);
    WriteSettings("[Zorvi]\nEXTdir=C:\\A C:\\B\nTMPdir=C:\\\n");
    const std::string script = "row 0\nkey E\nscreenshot " + Shot("exsel") + "\ndump\npush 2\n";
    ASSERT_EQ(Run({home + "/JP.LZH"}, script), 0) << Trace();
    EXPECT_NE(Trace().find("dialog 解凍先"), std::string::npos) << Trace();
}

#include "kernel_fixture.h"

#include "kernel_stubs.h"
#include "kernel/kernel_internal.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

}  // namespace

void KernelTest::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    char templ[] = "/tmp/zorvi-kernel-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    home_ = root_ + "/home";
    config_ = root_ + "/config";
    MakeDir(home_);
    MakeDir(config_);
    SetEnv("HOME", home_);
    SetEnv("XDG_CONFIG_HOME", config_);
    for (const char* name : {"TEMP", "TMP", "XDG_RUNTIME_DIR", "ZORVI_DLL_PATH", "ZORVI_NO_EXEC"})
        UnsetEnv(name);
    ASSERT_EQ(chdir(home_.c_str()), 0);
    RecordedBoxes().clear();
    RecordedTrace().clear();
    win16::kernel::ForgetShortNames();  // each test is a run of its own
}

void KernelTest::TearDown() {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
    // Make everything removable again (read-only files, 0000 directories).
    nftw(
        root_.c_str(),
        [](const char* path, const struct stat* st, int type, struct FTW*) {
            if (type == FTW_D || type == FTW_DP) chmod(path, 0700);
            (void)st;
            return 0;
        },
        16, FTW_PHYS);
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    for (const auto& [name, value] : saved_env_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void KernelTest::SetEnv(const char* name, const std::string& value) {
    if (!saved_env_.count(name)) {
        const char* old = getenv(name);
        saved_env_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name, value.c_str(), 1);
}

void KernelTest::UnsetEnv(const char* name) {
    if (!saved_env_.count(name)) {
        const char* old = getenv(name);
        saved_env_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    unsetenv(name);
}

void KernelTest::WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << path;
    out << bytes;
}

std::string KernelTest::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void KernelTest::MakeDir(const std::string& path) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

bool KernelTest::Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void KernelTest::WritePlatformIni(const std::string& text) {
    if (!Exists(WindowsDir())) MakeDir(WindowsDir());
    WriteFile(WindowsDir() + "/win16.ini", text);
}

std::string Sjis(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// DosGetEnv: temporary directories as DOS paths, a private one when the
// user has set none, other values in code page 932.
#include "dosfile.h"
#include "kernel_stubs.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class DosEnvTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        runtime_ = home_ + "/run";
        MakeDir(runtime_);
        ASSERT_EQ(chmod(runtime_.c_str(), 0700), 0);
        SetEnv("XDG_RUNTIME_DIR", runtime_);
    }
    static std::string Value(const char* name) {
        const char* v = DosGetEnv(name);
        return v ? v : "<unset>";
    }
    static mode_t Mode(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    std::string runtime_;
};

TEST_F(DosEnvTest, WithoutTempOrTmpAPrivateDirectoryIsMade) {
    EXPECT_EQ(Value("TEMP"), "C:\\run\\zorvi");
    EXPECT_EQ(Value("TMP"), "C:\\run\\zorvi");
    EXPECT_EQ(Mode(runtime_ + "/zorvi"), 0700u);
}

TEST_F(DosEnvTest, PrivateDirectoryWithLooseModeIsTightened) {
    MakeDir(runtime_ + "/zorvi");
    ASSERT_EQ(chmod((runtime_ + "/zorvi").c_str(), 0777), 0);
    EXPECT_EQ(Value("TEMP"), "C:\\run\\zorvi");
    EXPECT_EQ(Mode(runtime_ + "/zorvi"), 0700u);
}

TEST_F(DosEnvTest, PlantedLinkIsNotUsedAsPrivateDirectory) {
    MakeDir(root_ + "/elsewhere");
    ASSERT_EQ(symlink((root_ + "/elsewhere").c_str(), (runtime_ + "/zorvi").c_str()), 0);
    EXPECT_NE(Value("TEMP"), "C:\\run\\zorvi");
    EXPECT_EQ(Mode(root_ + "/elsewhere"), 0755u);
}

TEST_F(DosEnvTest, DirectoryOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to give a directory away";
    MakeDir(runtime_ + "/zorvi");
    ASSERT_EQ(chown((runtime_ + "/zorvi").c_str(), 4242, 4242), 0);
    EXPECT_NE(Value("TEMP"), "C:\\run\\zorvi");
}

TEST_F(DosEnvTest, TempNamingAHostDirectoryIsItsDosPath) {
    MakeDir(home_ + "/tmp");
    SetEnv("TEMP", home_ + "/tmp");
    EXPECT_EQ(Value("TEMP"), "C:\\tmp");
    EXPECT_EQ(Value("TMP"), "<unset>");  // set by nobody
    EXPECT_FALSE(Exists(runtime_ + "/zorvi"));
}

TEST_F(DosEnvTest, TempNamingNoDirectoryIsReportedOnceAndReplaced) {
    SetEnv("TEMP", root_ + "/gone");
    EXPECT_EQ(Value("TEMP"), "C:\\run\\zorvi");  // the private directory in its place
    EXPECT_EQ(Value("TEMP"), "C:\\run\\zorvi");
    ASSERT_EQ(RecordedBoxes().size(), 1u) << "one warning";
    std::string text;
    Cp932ToUtf8(RecordedBoxes()[0].text, text);
    EXPECT_EQ(text, "環境変数 TEMP のディレクトリがありません\n" + root_ + "/gone\n代わりに " + runtime_ +
                        "/zorvi を使います");
    EXPECT_EQ(RecordedBoxes()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));

    // TMP, when it names a directory, takes the place of a TEMP that does not.
    MakeDir(home_ + "/my temp");
    SetEnv("TMP", home_ + "/my temp");
    SetEnv("TEMP", home_ + "/a.file");
    WriteFile(home_ + "/a.file", "not a directory");
    EXPECT_EQ(Value("TEMP"), "C:\\MYTEMP~1");
    ASSERT_EQ(RecordedBoxes().size(), 2u) << "another value, another warning";
    Cp932ToUtf8(RecordedBoxes()[1].text, text);
    EXPECT_NE(text.find(home_ + "/a.file\n代わりに " + home_ + "/my temp"), std::string::npos) << text;

    SetEnv("TEMP", "");  // empty is not set
    EXPECT_EQ(Value("TEMP"), "<unset>");
    EXPECT_EQ(Value("TMP"), "C:\\MYTEMP~1");
    EXPECT_EQ(RecordedBoxes().size(), 2u);
}

TEST_F(DosEnvTest, TmpAloneLeavesTempUnset) {
    SetEnv("TMP", home_);
    EXPECT_EQ(Value("TEMP"), "<unset>");
    EXPECT_EQ(Value("TMP"), "C:\\");
}

TEST_F(DosEnvTest, OtherValuesAreCodePage932) {
    SetEnv("ZORVI_TEST_VALUE", "日本語");
    EXPECT_EQ(Value("ZORVI_TEST_VALUE"), Sjis({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}));
    UnsetEnv("ZORVI_TEST_VALUE");
    EXPECT_EQ(Value("ZORVI_TEST_VALUE"), "<unset>");
}

}  // namespace

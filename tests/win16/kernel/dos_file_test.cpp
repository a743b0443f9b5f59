// File services on DOS paths: attributes, access, remove, rename, directories.
#include "dosfile.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

class DosFileTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        MakeDir(home_ + "/Dir");
        WriteFile(home_ + "/Dir/File.txt", "data");
    }
    static mode_t Mode(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
};

TEST_F(DosFileTest, AttributesFollowTheOwnersWriteBit) {
    unsigned attr = 0;
    ASSERT_EQ(DosGetFileAttr("C:\\DIR\\FILE.TXT", &attr), 0);
    EXPECT_EQ(attr, unsigned{FA_ARCH});
    ASSERT_EQ(DosGetFileAttr("C:\\dir", &attr), 0);
    EXPECT_EQ(attr, unsigned{FA_DIREC});
    WriteFile(home_ + "/Dir/.hidden", "dot file");
    ASSERT_EQ(DosGetFileAttr("C:\\DIR\\HIDDEN~1", &attr), 0);
    EXPECT_EQ(attr, unsigned{FA_ARCH | FA_HIDDEN});

    ASSERT_EQ(DosSetFileAttr("C:\\DIR\\FILE.TXT", FA_RDONLY), 0);
    EXPECT_EQ(Mode(home_ + "/Dir/File.txt") & S_IWUSR, 0u);
    ASSERT_EQ(DosGetFileAttr("C:\\DIR\\FILE.TXT", &attr), 0);
    EXPECT_EQ(attr, unsigned{FA_ARCH | FA_RDONLY});

    ASSERT_EQ(DosSetFileAttr("C:\\DIR\\FILE.TXT", FA_NORMAL), 0);
    EXPECT_NE(Mode(home_ + "/Dir/File.txt") & S_IWUSR, 0u);
    EXPECT_EQ(DosGetFileAttr("C:\\DIR\\NONE", &attr), -1);
    EXPECT_EQ(DosSetFileAttr("C:\\DIR\\NONE", 0), -1);
}

TEST_F(DosFileTest, AccessTellsExistence) {
    EXPECT_EQ(DosAccess("c:\\dir\\file.txt", 0), 0);
    EXPECT_EQ(DosAccess("c:\\dir\\file.txt", 2), 0);
    EXPECT_EQ(DosAccess("c:\\dir", 0), 0);
    EXPECT_EQ(DosAccess("c:\\dir\\none", 0), -1);
    EXPECT_EQ(DosAccess("Q:\\x", 0), -1);
}

TEST_F(DosFileTest, RemoveNeverTakesADirectory) {
    EXPECT_EQ(DosRemove("C:\\DIR"), -1);
    EXPECT_TRUE(Exists(home_ + "/Dir"));
    EXPECT_EQ(DosRemove("C:\\DIR\\FILE.TXT"), 0);
    EXPECT_FALSE(Exists(home_ + "/Dir/File.txt"));
    EXPECT_EQ(DosRemove("C:\\DIR\\FILE.TXT"), -1);
}

TEST_F(DosFileTest, RenameKeepsAnExistingTarget) {
    WriteFile(home_ + "/Dir/Other.txt", "other");
    EXPECT_EQ(DosRename("C:\\DIR\\FILE.TXT", "C:\\DIR\\OTHER.TXT"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFile(home_ + "/Dir/Other.txt"), "other");

    ASSERT_EQ(DosRename("C:\\DIR\\FILE.TXT", "C:\\DIR\\New.txt"), 0);
    EXPECT_EQ(ReadFile(home_ + "/Dir/New.txt"), "data");
    EXPECT_FALSE(Exists(home_ + "/Dir/File.txt"));
}

TEST_F(DosFileTest, RenameThatChangesOnlyCaseTakesTheNewSpelling) {
    ASSERT_EQ(DosRename("C:\\DIR\\FILE.TXT", "C:\\DIR\\FILE.TXT"), 0);
    EXPECT_TRUE(Exists(home_ + "/Dir/FILE.TXT"));
    EXPECT_FALSE(Exists(home_ + "/Dir/File.txt"));
}

TEST_F(DosFileTest, ReplaceOverwritesAFileButNotADirectory) {
    WriteFile(home_ + "/Dir/Other.txt", "other");
    ASSERT_EQ(DosReplace("C:\\DIR\\OTHER.TXT", "C:\\DIR\\FILE.TXT"), 0);
    EXPECT_EQ(ReadFile(home_ + "/Dir/File.txt"), "other");
    EXPECT_EQ(DosReplace("C:\\DIR\\FILE.TXT", "C:\\DIR"), -1);
    EXPECT_TRUE(Exists(home_ + "/Dir/File.txt"));
}

TEST_F(DosFileTest, MakeAndRemoveDirectories) {
    ASSERT_EQ(DosMkDir("C:\\DIR\\Sub"), 0);
    EXPECT_TRUE(Exists(home_ + "/Dir/Sub"));
    EXPECT_EQ(DosMkDir("C:\\DIR\\SUB"), -1);  // the same directory, ignoring case
    EXPECT_EQ(DosRmDir("C:\\DIR"), -1);       // not empty
    EXPECT_EQ(DosRmDir("C:\\DIR\\SUB"), 0);
    EXPECT_FALSE(Exists(home_ + "/Dir/Sub"));
}

}  // namespace

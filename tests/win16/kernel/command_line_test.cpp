// The host command line turned into the program's DOS command line.
#include "dosfile.h"
#include "kernel/kernel_internal.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

namespace {

using win16::kernel::BuildDosCommandLine;

class CommandLineTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        MakeDir(home_ + "/arc");
        WriteFile(home_ + "/arc/Data.lzh", "x");
        WriteFile(home_ + "/arc/日本語.lzh", "x");
        MakeDir(home_ + "/out");
        MakeDir(home_ + "/with space");
    }
    std::string Build(const std::vector<std::string>& args) {
        std::string line, refusal;
        if (!BuildDosCommandLine(args, line, refusal)) return "refused: " + refusal;
        return line;
    }
};

TEST_F(CommandLineTest, PathsBecomeShortestDosForms) {
    ASSERT_EQ(chdir((home_ + "/arc").c_str()), 0);
    const std::string nihongo_lzh = Sjis({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}) + ".lzh";
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{}, ""},
        {{home_ + "/arc/Data.lzh"}, "C:\\arc\\Data.lzh"},
        {{"-x", "Data.lzh"}, "-x C:\\arc\\Data.lzh"},
        {{"/x", "../arc/Data.lzh"}, "/x C:\\arc\\Data.lzh"},  // "/x" is the program's switch
        {{home_ + "/arc/new.lzh"}, "C:\\arc\\new.lzh"},       // not there yet, its directory is
        {{"./New.lzh"}, "C:\\arc\\New.lzh"},
        {{"日本語.lzh"}, "C:\\arc\\" + nihongo_lzh},
        {{"Data.lzh", home_ + "/out;" + home_ + "/arc"}, "C:\\arc\\Data.lzh C:\\out;C:\\arc"},
        {{"Data.lzh", "C:\\OUT;D:\\TMP"}, "C:\\arc\\Data.lzh C:\\OUT;D:\\TMP"},
        {{"/etc"}, "Z:\\etc"},
        {{"", "-y"}, "-y"},
        {{"word"}, "word"},
        {{"日本"}, Sjis({0x93, 0xFA, 0x96, 0x7B})},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += "[" + a + "]";
        EXPECT_EQ(Build(c.args), c.line) << joined;
    }
}

TEST_F(CommandLineTest, LongNamesAndBlanksBecomeAliases) {
    MakeDir(home_ + "/my archives");
    MakeDir(home_ + "/my archives/日本語 フォルダ");
    WriteFile(home_ + "/my archives/日本語 フォルダ/test archive.lzh", "x");
    MakeDir(home_ + "/out dir");
    const std::string nihongo = Sjis({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA});
    EXPECT_EQ(Build({"-x", home_ + "/my archives/日本語 フォルダ/test archive.lzh", home_ + "/out dir"}),
              "-x C:\\MYARCH~1\\" + nihongo + "~1\\TESTAR~1.LZH C:\\OUTDIR~1");
    // A file not made yet keeps its name, which must be a DOS one.
    EXPECT_EQ(Build({home_ + "/with space/a.lzh"}), "C:\\WITHSP~1\\a.lzh");
    std::string refused = Build({home_ + "/with space/new archive.lzh"});
    EXPECT_EQ(refused.rfind("refused: 新しく作るファイルの名前は 8.3 形式", 0), 0u) << refused;
    EXPECT_NE(refused.find(home_ + "/with space/new archive.lzh"), std::string::npos) << refused;
    EXPECT_EQ(Build({home_ + "/a¥b.lzh"}).rfind("refused: ", 0), 0u);
}

TEST_F(CommandLineTest, SwitchesAreNeverPaths) {
    ASSERT_EQ(chdir((home_ + "/arc").c_str()), 0);
    WriteFile(home_ + "/arc/-x", "a file named like the switch");
    WriteFile(home_ + "/arc/-y.lzh", "x");
    EXPECT_EQ(Build({"-x", "Data.lzh"}), "-x C:\\arc\\Data.lzh");
    EXPECT_EQ(Build({"-X", "-y.lzh"}), "-X -y.lzh");
    EXPECT_EQ(Build({"./-x"}), "C:\\arc\\-x");  // a path written as one
}

TEST_F(CommandLineTest, RefusesPathsThatTheProgramCannotHold) {
    // C:\ plus eight directories of 8 characters and a name of 4 is 79: the longest accepted.
    std::string dir = home_, dos = "C:";
    for (int i = 0; i < 8; ++i) {
        dir += "/DIRNAME" + std::to_string(i);
        dos += "\\DIRNAME" + std::to_string(i);
        MakeDir(dir);
    }
    WriteFile(dir + "/ABCD", "x");
    WriteFile(dir + "/long name.txt", "x");  // LONGNA~1.TXT, 12 characters
    EXPECT_EQ(Build({dir + "/ABCD"}), dos + "\\ABCD");
    EXPECT_EQ(Build({dir + "/ABCD"}).size(), 79u);
    std::string refused = Build({dir + "/long name.txt"});
    EXPECT_EQ(refused.rfind("refused: パスが長すぎます\n", 0), 0u) << refused;
    EXPECT_NE(refused.find(dir + "/long name.txt"), std::string::npos);
    EXPECT_EQ(Build({"a.lzh", home_ + "/out;" + dir + "/ABCDE"}).rfind("refused: ", 0), 0u);
}

}  // namespace

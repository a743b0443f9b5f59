// A stored path as the extractor takes it apart, and its host name.
#include "archive/stored_name.h"
#include "command/host_names.h"

#include <dosfile.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PathCase {
    const char* stored;
    std::vector<std::string> dirs;
    const char* name;
    bool unsafe;
};

TEST(StoredPath, IsCleanedIntoComponentsInsideTheDestination) {
    const PathCase cases[] = {
        {"a.txt", {}, "a.txt", false},
        {"dir/sub/a.txt", {"dir", "sub"}, "a.txt", false},
        {"dir/sub/", {"dir", "sub"}, "", false},
        {"/abs//./x", {"abs"}, "x", false},
        {"C:/x/y", {"x"}, "y", false},
        {"c:y", {}, "y", false},
        {"a/../b", {}, "", true},
        {"..", {}, "", true},
        {"./", {}, "", true},
        {"", {}, "", true},
        {"a\x01"
         "b/c\x7f",
         {"a_b"},
         "c_",
         false},
        {"con", {}, "_con", false},
        {"d/Nul.txt", {"d"}, "_Nul.txt", false},
        {"aux  .c", {}, "_aux  .c", false},
        {"lpt1", {}, "_lpt1", false},
        {"com0", {}, "com0", false},
        {"clock$.x", {}, "_clock$.x", false},
        {"console", {}, "console", false},
        {"CONX.txt", {}, "CONX.txt", false},
        {".con", {}, ".con", false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const lha::CleanPath p = lha::CleanStoredPath(c.stored);
        EXPECT_EQ(p.unsafe, c.unsafe);
        if (c.unsafe) continue;
        EXPECT_EQ(p.dirs, c.dirs);
        EXPECT_EQ(p.name, c.name);
    }
}

TEST(HostName, AsciiNeedsNoConversionAndOtherBytesAreConverted) {
    // Every ASCII byte reads as itself through code page 932, so the shortcut
    // gives what the converter gives.
    for (int c = 1; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        std::string converted;
        ASSERT_TRUE(Cp932ToUtf8(one, converted)) << c;
        EXPECT_EQ(converted, one) << c;
        EXPECT_EQ(lha::HostNameOf(one), one) << c;
    }
    EXPECT_EQ(lha::HostNameOf("\x93\xfa\x96\x7b.txt"), "\xe6\x97\xa5\xe6\x9c\xac.txt");  // 日本.txt
}

}  // namespace

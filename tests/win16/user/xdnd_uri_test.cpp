// The file lists of XDND drops read as host paths: only local files count,
// escapes are decoded, comments and titles are left out.
#include "driver/x11/xdnd_uri.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

using win16::DropText;
using win16::HostPathsOfDrop;

TEST(XdndFileLists, LocalFilesOnly) {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    struct Case {
        const char* what;
        std::string bytes;
        DropText kind;
        std::vector<std::string> paths;
    } cases[] = {
        {"uri-list with CR LF and a comment",
         "# from a file manager\r\nfile:///home/u/a.txt\r\nfile:///home/u/b%20c.lzh\r\n",
         DropText::UriList,
         {"/home/u/a.txt", "/home/u/b c.lzh"}},
        {"localhost and this host",
         "file://localhost/x/1\nfile://" + std::string(host) + "/x/2\n",
         DropText::UriList,
         {"/x/1", "/x/2"}},
        {"another host, another scheme, a broken escape, an escaped NUL",
         "file://elsewhere.example/x\nhttp://example.com/a\nfile:///x/%zz\nfile:///x/a%00b\n",
         DropText::UriList,
         {}},
        {"UTF-8 escapes", "file:///t/%E8%A1%A8.txt\n", DropText::UriList, {"/t/\xE8\xA1\xA8.txt"}},
        {"x-moz-url in UTF-16: URL then title",
         std::string("f\0i\0l\0e\0:\0/\0/\0/\0a\0\n\0T\0", 22),
         DropText::MozUrl,
         {"/a"}},
        {"x-moz-url in UTF-8",
         "file:///a/b\ntitle\nfile:///c\ntitle two\n",
         DropText::MozUrl,
         {"/a/b", "/c"}},
        {"UTF8_STRING paths and URIs; relative names are not paths",
         "/srv/x.lzh\nfile:///srv/y\nrelative.txt\n",
         DropText::Paths,
         {"/srv/x.lzh", "/srv/y"}},
        {"nothing", "", DropText::UriList, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HostPathsOfDrop(c.bytes, c.kind), c.paths) << c.what;
}

TEST(XdndFileLists, FileUriRoundTrip) {
    for (std::string path : {"/a/b.txt", "/with space/%percent#hash", "/t/\xE8\xA1\xA8"}) {
        std::string uri = win16::FileUriOf(path);
        EXPECT_EQ(uri.find(' '), std::string::npos) << uri;
        EXPECT_EQ(HostPathsOfDrop(uri + "\r\n", DropText::UriList), std::vector<std::string>{path}) << uri;
    }
}

#include "lsp/uri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvar::lsp {
namespace {

struct UriCase {
  const char* uri;
  std::optional<std::string> path;
};

const UriCase URI_CASES[] = {
    {"file:///a/b.py", "/a/b.py"},
    {"file:///my%20dir/a%20b.py", "/my dir/a b.py"},
    {"file:///100%25.py", "/100%.py"},
    {"file:///caf%C3%A9/%c3%a9.py", "/caf\xC3\xA9/\xC3\xA9.py"},
    {"file:///raw/\xC3\xA9.py", "/raw/\xC3\xA9.py"},
    {"file://localhost/x", "/x"},
    {"file:///a.py?query=1", "/a.py"},
    {"file:///a.py#fragment", "/a.py"},
    {"file:///a%3F.py", "/a?.py"},
    {"file://server/share/x.py", std::nullopt},
    {"file://localhost", std::nullopt},
    {"untitled:Untitled-1", std::nullopt},
    {"https://example.com/a.py", std::nullopt},
    {"FILE:///a.py", std::nullopt},
    {"file:/a.py", std::nullopt},
    {"", std::nullopt},
    {"file:///a%G1.py", std::nullopt},
    {"file:///a%4", std::nullopt},
    {"file:///a%", std::nullopt},
    {"file:///a%00b", std::nullopt},
};

TEST(Uri, PathFromUri) {
  for (const UriCase& c : URI_CASES) {
    EXPECT_EQ(path_from_uri(c.uri), c.path) << c.uri;
  }
}

TEST(Uri, PathsRoundTrip) {
  for (const std::string path :
       {"/a/b.py", "/with space/x y.py", "/100%/%41.py", "/a#b/c?d.py",
        "/caf\xC3\xA9/\xF0\x9F\x98\x80.py", "/semi;colon/plus+/at@/equals=.py", "/"}) {
    const std::string uri = uri_from_path(path);
    EXPECT_EQ(uri.find_first_of(" #?", 7), std::string::npos) << uri;
    EXPECT_EQ(path_from_uri(uri), path) << uri;
  }
}

TEST(Uri, UriFromPathEscapesAllButUnreservedCharactersAndSlashes) {
  EXPECT_EQ(uri_from_path("/a-b_c.d~e/F9.py"), "file:///a-b_c.d~e/F9.py");
  EXPECT_EQ(uri_from_path("/a b%#?\xC3\xA9"), "file:///a%20b%25%23%3F%C3%A9");
}

}  // namespace
}  // namespace tolvar::lsp

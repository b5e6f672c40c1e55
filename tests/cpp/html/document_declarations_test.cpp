#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "html/document_declarations.h"

using vellumdex::html::DocumentDeclarations;
using vellumdex::html::read_document_declarations;

TEST(DocumentDeclarations, TitleTextAndRootLanguage) {
  struct Case {
    const char* html;
    std::optional<std::string> title;
    std::optional<std::string> lang;
  };
  const std::vector<Case> cases = {
      {"<html lang=' en-GB\n'><head><title>\n  Annual   report\t2024 </title></head><body>x</body></html>",
       "Annual report 2024", "en-GB"},
      {"<title>A &amp; B</title><title>Second</title>", "A & B", std::nullopt},
      {"<p>no head</p>", std::nullopt, std::nullopt},
      {"<html lang=''><title> \n </title>", std::nullopt, std::nullopt},
      // A drawing's title is not the document's; the HTML one after it is.
      {"<body><svg><title>Chart</title></svg><title>Late</title>", "Late", std::nullopt},
      {"<body><svg><title>Chart</title></svg>", std::nullopt, std::nullopt},
      // Only the root's language counts.
      {"<html><body><div lang=de>x</div>", std::nullopt, std::nullopt},
      // Non-ASCII white space is text.
      {"<html lang=fr><title>\xC2\xA0X</title>", "\xC2\xA0X", "fr"},
      // Title end tags that do not end the first title: the whole document decides.
      {"<html lang=en><!-- </title> --><title>Real</title><p>x", "Real", "en"},
      {"<html lang=en><script>'</TITLE>'</script><title>Real</title><p>x", "Real", "en"},
      {"<html lang=en><body><svg><title>Chart</title></svg><title>Real</title><p>x", "Real", "en"},
      {"<html lang=en><title>a</titles>b</TITLE\n><p>x", "a</titles>b", "en"},
      {"<html lang=en><title>Cut", "Cut", "en"},
      // A root without a language may get one from a later html start tag.
      {"<title>T</title><p>x</p><html lang=de>", "T", "de"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_document_declarations(c.html), (DocumentDeclarations{c.title, c.lang})) << c.html;
  }
}

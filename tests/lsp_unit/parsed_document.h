// An open document with its tree parsed, for the tests of the server's parts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lsp/document.h"

namespace tolvar::lsp {

inline Document parsed_document(const std::string& text) {
  Document document;
  document.uri = "file:///w/pkg/module.py";
  document.file = SourceFile{"pkg/module.py", text};
  EXPECT_TRUE(update_tree(document));
  return document;
}

}  // namespace tolvar::lsp

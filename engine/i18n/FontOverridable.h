#pragma once
// A node whose text font can be replaced, so a language switch can give a whole menu a
// font that has its script (Japanese) and later hand every node its own font back.
// The font is named by its file path; the empty path means "the theme's font".
#include <string>

namespace engine {

class FontOverridable {
 public:
  virtual ~FontOverridable() = default;
  virtual std::string fontOverride() const = 0;
  virtual void setFontOverride(const std::string& fontPath) = 0;
};

}  // namespace engine

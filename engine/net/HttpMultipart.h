#pragma once
// A multipart/form-data body: text fields and file parts in the order given, each
// "--BOUNDARY" CRLF, the disposition (and type) lines, a blank line, the bytes, CRLF;
// then "--BOUNDARY--" CRLF.
#include <string>
#include <vector>

namespace engine {

struct HttpFormPart {
  std::string name;
  std::string value;        // text, or the file's bytes
  std::string filename;     // non-empty: a file part
  std::string contentType;  // file parts; "application/octet-stream" writes no type line
};

std::string buildMultipart(const std::vector<HttpFormPart>& parts, const std::string& boundary);
// The request header that goes with it.
std::string multipartContentType(const std::string& boundary);

}  // namespace engine

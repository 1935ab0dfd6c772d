/*
 * Builds the body of a form upload as one string, and the header value that names its boundary.
 * Both functions must be given the same boundary, or the receiver cannot find the parts.
 */
#include "engine/net/HttpMultipart.h"

namespace engine {

namespace {
// Part headers are plain ASCII lines: a quote or a line break in a name would end them.
std::string headerSafe(const std::string& s) {
  std::string out;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    // One underscore per byte, so a two-byte UTF-8 letter becomes two.
    if (c == '"' || c == '\r' || c == '\n' || u < 0x20 || u >= 0x7f) out += '_';
    else out += c;
  }
  return out;
}
}  // namespace

std::string buildMultipart(const std::vector<HttpFormPart>& parts, const std::string& boundary) {
  std::string body;
  for (const HttpFormPart& p : parts) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + headerSafe(p.name) + "\"";
    if (!p.filename.empty()) {
      body += "; filename=\"" + headerSafe(p.filename) + "\"";
      if (!p.contentType.empty() && p.contentType != "application/octet-stream")
        body += "\r\nContent-Type: " + headerSafe(p.contentType);
    }
    body += "\r\n\r\n";
    // Written as it stands, so the boundary must not occur in the value.
    body += p.value;
    body += "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

std::string multipartContentType(const std::string& boundary) {
  return "multipart/form-data; boundary=" + boundary;
}

}  // namespace engine

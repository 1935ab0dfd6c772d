/*
 * Checks URL splitting and multipart bodies as plain functions, then the client against a small
 * local server. A request goes out with send(), runs in the background, and its callback is made
 * from poll(). Failures arrive through that same callback as an error kind, next to whatever
 * status was received. A server is declared before the request that uses it and stays up until the
 * answer is in or the client is gone.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include "engine/net/HttpMultipart.h"
#include "engine/net/HttpUrl.h"
#include "support/HttpTestServer.h"

using namespace engine;
using testsupport::HttpTestServer;

namespace {
// Turns the asynchronous call into a blocking one: waitIdle() lets the transfer end and poll()
// delivers the callback. The callback writes to locals by reference, so it has to run before this
// function returns.
HttpResponse postAndWait(HttpClient& client, HttpRequest r) {
  HttpResponse got;
  bool called = false;
  client.send(std::move(r), [&](const HttpResponse& resp) {
    got = resp;
    called = true;
  });
  client.waitIdle();
  client.poll();
  EXPECT_TRUE(called);
  EXPECT_FALSE(client.busy());
  return got;
}
}  // namespace

TEST(HttpUrlParse, SplitsSchemeHostPortAndPath) {
  // A missing scheme means http, and a missing port follows the scheme, 443 or 80. IPv6 hosts keep
  // their brackets, and 99999 fails because a port ends at 65535.
  struct Case {
    const char* url;
    bool ok;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"https://reports.example.org/api/card", true, "https", "reports.example.org", 443, "/api/card"},
      {"http://127.0.0.1:8080", true, "http", "127.0.0.1", 8080, ""},
      {"example.org/x?y=1", true, "http", "example.org", 80, "/x?y=1"},
      {"https://[::1]:9000/p", true, "https", "[::1]", 9000, "/p"},
      {"", false, "", "", 0, ""},
      {"https://", false, "", "", 0, ""},
      {"http://host:", false, "", "", 0, ""},
      {"http://host:99999/", false, "", "", 0, ""},
      {"http://host:12ab", false, "", "", 0, ""},
      {"http://[zz]/", false, "", "", 0, ""},
      {"ftp://host/", false, "", "", 0, ""},  // "ftp" is a host, then ":" wants a port
      {"http://a b/", false, "", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto u = parseHttpUrl(c.url);
    ASSERT_EQ(u.has_value(), c.ok);
    // A rejected URL yields no parts, so there is nothing further to compare.
    if (!c.ok) continue;
    EXPECT_EQ(u->scheme, c.scheme);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->path, c.path);
  }
}

TEST(HttpMultipartBody, WritesTextAndFilePartsInOrder) {
  // The length 6 is given because the data holds a zero byte; without it the string would end
  // after four bytes. A part with no file name is written as a plain field, and the generic
  // octet-stream type gets no Content-Type line.
  const std::string body = buildMultipart(
      {{"name", "Hi", "", ""}, {"f[0]", std::string("\x89PNG\0x", 6), "shot.png", "image/png"},
       {"raw", "b", "raw.bin", "application/octet-stream"}},
      "BND");
  EXPECT_EQ(body,
            "--BND\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nHi\r\n"
            "--BND\r\nContent-Disposition: form-data; name=\"f[0]\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\n" +
                std::string("\x89PNG\0x", 6) +
                "\r\n"
                "--BND\r\nContent-Disposition: form-data; name=\"raw\"; filename=\"raw.bin\"\r\n\r\nb\r\n"
                "--BND--\r\n");
}

TEST(HttpClientPost, AnswerArrivesThroughPollWithStatusAndBody) {
  for (int status : {200, 201, 500}) {
    HttpTestServer server(HttpTestServer::Mode::Answer, status, "said " + std::to_string(status));
    HttpClient client;
    HttpRequest r;
    r.method = "POST";
    r.url = server.url("/cards");
    r.headers = {"Content-Type: text/plain"};
    r.body = "hello";
    HttpResponse got = postAndWait(client, r);
    // A 500 is still a complete answer, so error stays None and it is ok() that turns false.
    EXPECT_EQ(got.error, HttpError::None);
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(got.body, "said " + std::to_string(status));
    EXPECT_EQ(got.ok(), status < 300);
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    // rfind() with position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(reqs[0].rfind("POST /cards HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(reqs[0].find("Content-Type: text/plain\r\n"), std::string::npos);
    EXPECT_EQ(reqs[0].substr(reqs[0].size() - 5), "hello");
  }
}

TEST(HttpClientPost, FailuresAreToldApart) {
  HttpClient client;
  HttpRequest r;
  r.method = "POST";
  r.body = "x";
  // Short limits let the two timeout cases below end soon.
  r.answerTimeout = 1;
  r.bodyTimeout = 1;

  // Nothing listens on this port, so the connection itself fails.
  r.url = "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/";
  HttpResponse refused = postAndWait(client, r);
  EXPECT_EQ(refused.error, HttpError::Connect);
  EXPECT_FALSE(refused.ok());

  r.url = "not a url";
  EXPECT_EQ(postAndWait(client, r).error, HttpError::BadUrl);

  {
    HttpTestServer silent(HttpTestServer::Mode::Silent);
    r.url = silent.url();
    HttpResponse got = postAndWait(client, r);
    EXPECT_EQ(got.error, HttpError::AnswerTimeout);
    // The server sent no headers, so there is no status to report.
    EXPECT_EQ(got.status, 0);
  }
  {
    HttpTestServer stalled(HttpTestServer::Mode::HeadersOnly, 500);
    r.url = stalled.url();
    HttpResponse got = postAndWait(client, r);
    EXPECT_EQ(got.error, HttpError::BodyTimeout);
    // The headers did arrive before the body stalled, so their status is kept beside the error.
    EXPECT_EQ(got.status, 500);
  }
}

TEST(HttpClientLifetime, DestroyingWhileARequestWaitsCallsNothing) {
  HttpTestServer silent(HttpTestServer::Mode::Silent);
  bool called = false;
  {
    HttpClient client;
    HttpRequest r;
    r.url = silent.url();
    client.send(r, [&](const HttpResponse&) { called = true; });
    // The request is still open when the scope ends. The client's destructor has to abandon it and
    // drop the callback; called lives outside the scope, so a late call would show.
    EXPECT_TRUE(client.busy());
  }
  EXPECT_FALSE(called);
}

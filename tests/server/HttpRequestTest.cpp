// The request-head parser on its own: what a peer may send, whole, cut short or malformed.
#include <gtest/gtest.h>

#include "HttpRequest.h"

namespace {

using gyrolume_server::HttpRequest;
using gyrolume_server::parseRequest;
using gyrolume_server::ParseResult;
using Kind = ParseResult::Kind;

TEST(HttpRequestParse, ReadsTheFieldsTheServerUses) {
    struct Case {
        const char* name;
        std::string input;
        std::string path;
        std::string query;
        std::string host;
        bool keepAlive, hasBody, headOnly;
    };
    const Case cases[] = {
        {"plain", "GET /a HTTP/1.1\r\nHost: h:1\r\n\r\n", "/a", "", "h:1", true, false, false},
        {"query apart, path %XX decoded", "GET /a%2e%2E/b%zz%4?x=%41?y HTTP/1.1\r\n\r\n", "/a../b%zz%4", "x=%41?y", "",
         true, false, false},
        {"close among tokens", "GET / HTTP/1.1\r\nconnection: Upgrade, CLOSE\r\n\r\n", "/", "", "", false, false,
         false},
        {"1.0 closes", "GET / HTTP/1.0\r\n\r\n", "/", "", "", false, false, false},
        {"1.0 kept alive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "/", "", "", true, false, false},
        {"zero length is no body", "GET / HTTP/1.1\r\nContent-Length: 000\r\n\r\n", "/", "", "", true, false, false},
        {"a length is a body", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde", "/", "", "", true, true, false},
        {"chunked is a body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "/", "", "", true, true, false},
        {"head", "HEAD /x HTTP/1.1\r\nHost:  spaced \t\r\n\r\n", "/x", "", "spaced", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        ParseResult result = parseRequest(c.input, request);
        ASSERT_EQ(result.kind, Kind::Complete);
        EXPECT_EQ(result.consumed, c.input.find("\r\n\r\n") + 4);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query, c.query);
        EXPECT_EQ(request.host, c.host);
        EXPECT_EQ(request.keepAlive, c.keepAlive);
        EXPECT_EQ(request.hasBody, c.hasBody);
        EXPECT_EQ(request.headOnly, c.headOnly);
    }
}

// The first two heads are 21 bytes each, so the third call starts at offset 42 and sees only "GET
// /thr".
TEST(HttpRequestParse, PipelinedRequestsAreTakenOneHeadAtATime) {
    std::string input = "GET /one HTTP/1.1\r\n\r\nGET /two HTTP/1.1\r\n\r\nGET /thr";
    HttpRequest request;
    ParseResult first = parseRequest(input, request);
    ASSERT_EQ(first.kind, Kind::Complete);
    EXPECT_EQ(request.path, "/one");
    // The consumed count is relative to the view passed in, hence the sum of both counts below.
    // The same request object is reused, so a second parse must replace the old path.
    ParseResult second = parseRequest(std::string_view(input).substr(first.consumed), request);
    ASSERT_EQ(second.kind, Kind::Complete);
    EXPECT_EQ(request.path, "/two");
    EXPECT_EQ(parseRequest(std::string_view(input).substr(first.consumed + second.consumed), request).kind,
              Kind::Incomplete);
}

TEST(HttpRequestParse, RefusesMalformedAndOversizedHeads) {
    struct Case {
        const char* name;
        std::string input;
        Kind kind;
        int status;
    };
    // The five bytes of "GET /" come on top of the limit, so the line is too long whatever the
    // limit's value.
    const std::string longLine = "GET /" + std::string(gyrolume_server::kMaxRequestLine, 'a');
    // The NUL row passes its length of 21, since a string built from the bare literal would end
    // after "GET /a". The unfinished rows have no line end or blank line: a parser that waited for
    // one before checking sizes would go on asking for more bytes.
    const Case cases[] = {
        {"no method", "GARBAGE\r\n\r\n", Kind::Failed, 400},
        {"no target", "GET\r\n\r\n", Kind::Failed, 400},
        {"extra words", "GET / HTTP/1.1 extra\r\n\r\n", Kind::Failed, 400},
        {"lower-case method", "get / HTTP/1.1\r\n\r\n", Kind::Failed, 400},
        {"unknown version", "GET / HTTP/9.9\r\n\r\n", Kind::Failed, 400},
        {"absolute form", "GET http://x/ HTTP/1.1\r\n\r\n", Kind::Failed, 400},
        {"NUL in target", std::string("GET /a\0b HTTP/1.1\r\n\r\n", 21), Kind::Failed, 400},
        {"header without colon", "GET / HTTP/1.1\r\nNo colon\r\n\r\n", Kind::Failed, 400},
        {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", Kind::Failed, 400},
        {"bad length", "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Kind::Failed, 400},
        {"line too long, even unfinished", longLine, Kind::Failed, 414},
        {"line too long", longLine + " HTTP/1.1\r\n\r\n", Kind::Failed, 414},
        {"head too long, even unfinished", "GET / HTTP/1.1\r\nX: " + std::string(gyrolume_server::kMaxRequestHead, 'x'),
         Kind::Failed, 431},
        {"cut in the line", "GET /a HT", Kind::Incomplete, 0},
        {"cut in the headers", "GET /a HTTP/1.1\r\nHost: x\r\n", Kind::Incomplete, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        ParseResult result = parseRequest(c.input, request);
        EXPECT_EQ(result.kind, c.kind);
        // An incomplete head carries status 0, as there is nothing to answer yet.
        EXPECT_EQ(result.status, c.status);
    }
}

}  // namespace

// Request heads: the request line "METHOD SP TARGET SP HTTP/1.x", then "Name: value" lines, each
// ending in CRLF, then an empty line. Anything else is a 400.
#include "HttpRequest.h"

#include <cctype>

namespace gyrolume_server {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// Bytes go through unsigned char because tolower is undefined for negative values, which bytes
// from 0x80 up are where char is signed.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isMethod(std::string_view method) {
    if (method.empty() || method.size() > 16) return false;
    for (char c : method) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

// Printable ASCII without spaces: what a request target may hold before decoding.
bool isTarget(std::string_view target) {
    if (target.empty() || target.front() != '/') return false;
    for (char c : target) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7f) return false;
    }
    return true;
}

bool isHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        // A space is refused here too, so "Host : a" fails, and so does a continuation line, which
        // starts with a space or a tab.
        if (byte <= ' ' || byte >= 0x7f || c == ':') return false;
    }
    return true;
}

// Looks for the token in a comma-separated list, ignoring case and the blanks around each element:
// "Upgrade, Close" holds "close", but "closed" does not.
bool hasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        if (equalsNoCase(trimmed(list.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool parseRequestLine(std::string_view line, HttpRequest& request) {
    std::size_t firstSpace = line.find(' ');
    if (firstSpace == std::string_view::npos) return false;
    std::size_t secondSpace = line.find(' ', firstSpace + 1);
    // Exactly two spaces may stand in the line, so "GET  / HTTP/1.1", which has three, is refused.
    if (secondSpace == std::string_view::npos || line.find(' ', secondSpace + 1) != std::string_view::npos)
        return false;
    std::string_view method = line.substr(0, firstSpace);
    std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string_view version = line.substr(secondSpace + 1);
    if (!isMethod(method)) return false;
    request.method = method;
    if (!isTarget(target)) return false;
    if (version == "HTTP/1.0") {
        // Set before the header lines are read, so that "Connection: keep-alive" can still turn it
        // back on.
        request.keepAlive = false;
    } else if (version != "HTTP/1.1") {
        return false;
    }
    // Split before decoding, so an encoded question mark stays in the path: "/a%3Fb?x=1" gives the
    // path "/a?b" and the query "x=1". Decoding can bring in bytes isTarget refuses, such as the
    // space of %20.
    std::size_t queryMark = target.find('?');
    request.path = percentDecoded(target.substr(0, queryMark));
    if (queryMark != std::string_view::npos) request.query = target.substr(queryMark + 1);
    request.headOnly = method == "HEAD";
    return true;
}

bool parseHeader(std::string_view line, HttpRequest& request) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !isHeaderName(line.substr(0, colon))) return false;
    std::string_view name = line.substr(0, colon);
    std::string_view value = trimmed(line.substr(colon + 1));
    for (char c : value) {
        // The line was cut at a CR LF pair, so a lone CR or LF can still be inside it.
        if (c == '\0' || c == '\r' || c == '\n') return false;
    }
    if (equalsNoCase(name, "Host")) {
        request.host = value;
    } else if (equalsNoCase(name, "Connection")) {
        if (hasToken(value, "close")) request.keepAlive = false;
        if (hasToken(value, "keep-alive")) request.keepAlive = true;
    } else if (equalsNoCase(name, "Content-Length")) {
        // The digits are never turned into a number, so no length can overflow: "000" means no
        // body, and a non-zero digit anywhere marks one. A later "0" does not clear the mark.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return false;
        if (value.find_first_not_of('0') != std::string_view::npos) request.hasBody = true;
    } else if (equalsNoCase(name, "Transfer-Encoding")) {
        request.hasBody = true;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ParseResult failed(int status) { return {ParseResult::Kind::Failed, 0, status}; }

}  // namespace

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second digit must lie inside the text: "%41" becomes 'A' (4 * 16 + 1 = 65), while
        // "%4" stays as it is. Decoded bytes are not looked at again, so "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

ParseResult parseRequest(std::string_view input, HttpRequest& request) {
    // Nothing of an earlier request or attempt may stay behind, such as its host or hasBody. An
    // incomplete head is parsed again from its first byte once more input is there.
    request = HttpRequest{};
    std::size_t lineEnd = input.find(kLineEnd);
    if (lineEnd == std::string_view::npos) {
        return input.size() > kMaxRequestLine ? failed(414) : ParseResult{};
    }
    if (lineEnd > kMaxRequestLine) return failed(414);
    // The search starts at the end of the request line, not after it, so that a head without
    // headers is found: in "GET / HTTP/1.1\r\n\r\n" both positions are 14, the loop below does not
    // run and 18 bytes are consumed.
    std::size_t headEnd = input.find(kHeadEnd, lineEnd);
    if (headEnd == std::string_view::npos) {
        return input.size() > kMaxRequestHead ? failed(431) : ParseResult{};
    }
    if (headEnd + kHeadEnd.size() > kMaxRequestHead) return failed(431);
    // Syntax is checked only once the head is whole and within its limits, so an oversized head
    // gets 414 or 431 even when it is also malformed.
    if (!parseRequestLine(input.substr(0, lineEnd), request)) return failed(400);
    for (std::size_t at = lineEnd + kLineEnd.size(); at < headEnd + kLineEnd.size();) {
        // This always finds an end: the last header's CRLF is the first half of kHeadEnd, which
        // the loop's bound takes in.
        std::size_t end = input.find(kLineEnd, at);
        if (!parseHeader(input.substr(at, end - at), request)) return failed(400);
        at = end + kLineEnd.size();
    }
    return {ParseResult::Kind::Complete, headEnd + kHeadEnd.size(), 0};
}

}  // namespace gyrolume_server
